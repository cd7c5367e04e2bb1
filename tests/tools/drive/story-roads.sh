#!/bin/sh
# The sample story under drive, by taps and drags alone, in a 4:3 and a 20:9 window: read from its menu to its last
# page by the HUD's next button; a sound switch that holds across a page turn; a thumbnail of the pages drawer that
# jumps to its page; the flower's letter scrolled in its window and cut at the window's edge; the card of cloud facts
# opened large by its button, scrolled by its thumb and by drag, cut at the edge of its text area, and closed again.
# Pictures are checked by counting the pixels of a colour in a part of a shot: the words' ink, the cards' cream, the
# sound button's purple, and the page camera's pale blue, which shows only where no page art reaches.
# Usage: story-roads.sh DRIVE SHOT_PROBE SAMPLE_BOOK
set -eu
. "$(dirname "$0")/shot-kit.sh"
sample=$3

INK='#3b4a6b'
CREAM='#fffaf0'
PURPLE='#b197fc'
GREY='#ced4da'
PALE='#d8f0ff'
HONEY='#f59f00'

fail() { echo "$1"; exit 1; }
none() { [ "$(count "$@")" -eq 0 ] || fail "$1: $(count "$@") pixels of $6 in $2 $3 $4 $5, where none belong"; }
some() { [ "$(count "$@")" -gt 0 ] || fail "$1: no pixel of $6 in $2 $3 $4 $5"; }
run() { # NAME SIZE LOCALE, then the script on standard input
    "$drive" --book "$sample" --size "$2" --locale "$3" >"$work/$1.out" 2>"$work/$1.err" || {
        echo "road '$1' failed:"; tail -n 25 "$work/$1.err"; exit 1; }
}

# In the 4:3 window a point (X, Y) of the page, in scene units from its centre, is at 0.5 + X / 38.67 across and
# 0.5 - Y / 29 down. The letter's window spans x -12.6 to -2.2 and y -8.4 to 5.2, its paper reaching y 7; the facts
# card opens over x -11.5 to 11.5, its text area from y 7.6 down, its card's rim to y 9.1.
# The lines that open the pages drawer and jump by a scene's thumbnail to its page, and wait for it to settle.
drawer_to() { # SCENE PAGE
    printf 'tap pages\nwait 1\ntap Scene-%s\nuntil page %s\nuntil idle true\n' "$1" "$2"
}
letter_page='{"name":"letter","scroll":"top","moving":false},{"name":"facts","expanded":false,"scroll":"top","moving":false}'
run reading 480x360 en <<EOF
until screen "book"
until idle true
expect scene 7
tap read-to-me
until page 0
until idle true
tap next
until page 1
until idle true
shot $work/words.png
tap sounds
expect audio {"SoundFX":false,"music":false,"narration":true,"tips":false}
tap next
until page 2
until idle true
expect audio {"SoundFX":false,"music":false,"narration":true,"tips":false}
shot $work/switched.png
tap next
until page 3
until idle true
tap next
until page 4
until idle true
tap next
until page 5
until idle true
expect texts [$letter_page]
$(drawer_to 3 2)
expect audio {"SoundFX":false,"music":false,"narration":true,"tips":false}
$(drawer_to 9 5)
expect texts [$letter_page]
shot $work/letter-top.png
drag 0.293 0.707 0.293 0.431 0.293 0.431 1
until texts [{"name":"letter","scroll":"between","moving":false},{"name":"facts","expanded":false,"scroll":"top","moving":false}]
shot $work/letter-scrolled.png
tap facts-more
until texts [{"name":"letter","scroll":"between","moving":false},{"name":"facts","expanded":true,"scroll":"top","moving":false}]
shot $work/facts-open.png
drag 0.779 0.4 0.779 0.95 0.779 0.95 1
until texts [{"name":"letter","scroll":"between","moving":false},{"name":"facts","expanded":true,"scroll":"end","moving":false}]
drag 0.45 0.3 0.45 0.5 0.45 0.5 1
until texts [{"name":"letter","scroll":"between","moving":false},{"name":"facts","expanded":true,"scroll":"between","moving":false}]
shot $work/facts-scrolled.png
tap facts-close
until texts [{"name":"letter","scroll":"between","moving":false},{"name":"facts","expanded":false,"scroll":"between","moving":false}]
expect page 5
$(drawer_to 3 2)
$(drawer_to 9 5)
expect texts [$letter_page]
shot $work/letter-again.png
expect errors []
EOF

# The words' card fits the 4:3 window: cream just inside its left edge, none at the edge itself.
none words 0 0.8 0.012 0.86 "$CREAM" 40
some words 0.03 0.8 0.06 0.86 "$CREAM" 40
# The sound switch shows off, on the next page too.
none switched 0.875 0.034 0.978 0.172 "$PURPLE" 40
some switched 0.875 0.034 0.978 0.172 "$GREY" 30
# The letter at its start shows its first lines at the top of its window; scrolled, its words run on to the
# window's top edge and not beyond it onto the paper.
letter_in_window() { # SHOT
    some "$1" 0.18 0.33 0.44 0.39 "$INK" 40
    none "$1" 0.18 0.27 0.44 0.31 "$INK" 40
}
letter_in_window letter-top
letter_in_window letter-scrolled
# The opened card covers the letter, whose thumb showed beside it; scrolled, the card's words reach the top of its
# text area and stop there, under the card's rim, as they stop at its bottom.
some letter-scrolled 0.44 0.3 0.464 0.78 "$HONEY" 30
none facts-open 0.44 0.3 0.464 0.78 "$HONEY" 30
some facts-scrolled 0.25 0.27 0.7 0.31 "$INK" 40
none facts-scrolled 0.25 0.2 0.7 0.23 "$INK" 40
none facts-scrolled 0.25 0.87 0.7 0.89 "$INK" 40
# Back on the page, the letter shows its start again with its thumb at the top of the track.
some letter-again 0.18 0.33 0.44 0.39 "$INK" 40
some letter-again 0.44 0.3 0.464 0.42 "$HONEY" 30
none letter-again 0.44 0.5 0.464 0.78 "$HONEY" 30

# 20:9: every page's art reaches both sides of the window, behind the HUD's buttons; nowhere does the camera's pale
# blue show beside it. The pages are read in Russian, from the menu's other button.
wide_page() { # N
    printf 'tap next\nuntil page %s\nuntil idle true\nshot %s/wide-%s.png\n' "$1" "$work" "$1"
}
{
    printf 'until screen "book"\nuntil idle true\nshot %s/wide-menu.png\n' "$work"
    printf 'tap read-myself\nuntil page 0\nuntil idle true\n'
    printf 'shot %s/wide-0.png\n' "$work"
    for page in 1 2 3 4 5; do wide_page "$page"; done
    printf 'expect errors []\n'
} | run wide 640x288 ru
for page in menu 0 1 2 3 4 5; do
    none "wide-$page" 0 0.2 0.03 0.3 "$PALE" 12
    none "wide-$page" 0.97 0.2 1 0.3 "$PALE" 12
done

#!/bin/sh
# The little cloud's hint on its flower page, in Russian, at 4:3, 16:9, 20:9 and in portrait: it shows in the book's
# ink on a light bubble (not on the dark one, which that ink does not read on), and the HUD's home and sound
# buttons beside it stay uncovered, their white icons whole. Pictures are checked by counting pixels of a colour.
# Usage: hint-road.sh DRIVE SHOT_PROBE SAMPLE_BOOK
set -eu
. "$(dirname "$0")/shot-kit.sh"
book=$3

INK='#3b4a6b'
DARK_BUBBLE='#633d21'
WHITE='#ffffff'

for size in 512x384 640x360 600x270 384x512; do
    printf 'until screen "book"\nuntil idle true\npage 2\nuntil page 2\nuntil idle true\nwait 7\nshot %s\nexpect errors []\n' \
        "$work/hint.png" | "$drive" --book "$book" --locale ru --size "$size" >/dev/null 2>"$work/err" || {
        echo "the hint at $size:"; tail -n 20 "$work/err"; exit 1; }
    ink=$(count hint 0.2 0 0.8 0.35 "$INK" 24)
    [ "$ink" -gt 0 ] || { echo "$size: no hint in the book's ink at the top"; exit 1; }
    dark=$(count hint 0 0 1 0.35 "$DARK_BUBBLE" 16)
    [ "$dark" -eq 0 ] || { echo "$size: $dark pixels of the dark bubble under the book's dark ink"; exit 1; }
    home=$(count hint 0 0 0.14 0.22 "$WHITE" 6)
    sound=$(count hint 0.86 0 1 0.22 "$WHITE" 6)
    [ "$home" -gt 100 ] && [ "$sound" -gt 100 ] || {
        echo "$size: the HUD's buttons are covered (white icon pixels: home $home, sound $sound)"; exit 1; }
done

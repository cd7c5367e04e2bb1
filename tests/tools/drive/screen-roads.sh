#!/bin/sh
# The store's screens under drive against a local store, by taps only: at 4:3, 16:9, 20:9 and in portrait no
# window, popup, button or book leaves the screen; the quit question closes when a download in the popup ends and
# opens its book; a download's ring fills on its cover as it runs and holds a play sign while it is paused, also
# on a dark cover; the popup's cross stops a download and offers it again at once; offline, the popup of a book whose
# screenshots never came says that a connection is needed instead of waiting for ever; every button of the
# settings is reached at every shape, by a drag that may start on the account panel. Pictures are checked by pixel
# probes of the shots.
# Usage: screen-roads.sh DRIVE LOCAL_STORE SAMPLES SHOT_PROBE TRANSLATIONS [ROAD]: ROAD is one of those below
# (shapes-SIZE, turned, question, rings, cancel, offline); without it, all run.
set -eu
. "$(dirname "$0")/road-kit.sh"
samples=$3
probe=$4
digits="$work/digits"
gate_words "$5"
only=${6:-}
case $only in
'' | shapes-320x240 | shapes-384x216 | shapes-400x180 | shapes-240x320 | turned | question | rings | cancel | offline) ;;
*) echo "no road '$only'"; exit 2 ;;
esac
# Whether the road is to run: every road without a choice, else only the one chosen.
wanted() { [ -z "$only" ] || [ "$only" = "$1" ]; }

export STORYSHELF_STORE=roads STORYSHELF_ACCESS_KEY=q8Lr2Vx7Nw3Kp5Tz STORYSHELF_SUPPORT_MAIL=help@example.org
cp -r "$samples/store" "$work/store"
# Slow enough that a download of the lantern book (two chunks) runs for half a minute.
serve "$work/store" --rate 40000

# Each road on a new device.
start() { # NAME SIZE
    home="$work/$1"
    size=$2
    mkdir -p "$home"
    begin "$1"
}
first_shelf() {
    say 'until screen "store" 60'
    say 'until idle true'
    say 'tap privacy-accept'
    say 'until windows []'
    say 'until idle true'
}
# Pixels of a shot within the tolerance of a colour, in a rectangle given in fractions of the picture.
count() { # SHOT X1 Y1 X2 Y2 COLOUR TOLERANCE
    "$probe" "$work/$1.png" "$2" "$3" "$4" "$5" "$6" "$7" | cut -d' ' -f1
}
# Waits for the shot to be written: drive answers a state line only after the lines before it.
shot() { # NAME
    say "shot $work/$1.png"
    look
}

for shape in 320x240 384x216 400x180 240x320; do
    wanted "shapes-$shape" || continue
    start "shapes-$shape" "$shape"
    say 'until screen "store" 60'
    say 'until windows ["privacy-alert"]'
    say 'until idle true'
    expect_value offscreen '[]'
    say 'tap privacy-accept'
    say 'until windows []'
    say 'until idle true'
    expect_value offscreen '[]'
    say 'tap book-hedgehog-garden'
    say 'until windows ["book-popup"]'
    say 'until idle true'
    expect_value offscreen '[]'
    say 'tap book-popup-close'
    say 'until windows []'
    say 'until idle true'
    say 'tap settings'
    say 'until windows ["parent-gate"]'
    say 'until idle true'
    expect_value offscreen '[]'
    # The settings' last buttons lie below the fold in landscape: a drag up from the account panel's title brings
    # them up (in portrait it finds nothing to scroll).
    pass_gate
    say 'until windows []'
    say 'until idle true'
    say 'drag 0.5 0.5 0.5 0.47 0.5 0.1 0.5'
    say 'wait 1'
    say 'tap settings-privacy'
    say 'until windows ["policy-view"] 5'
    say 'until idle true'
    say 'tap policy-view-close'
    say 'until windows []'
    say 'until idle true'
    say 'tap settings-mail'
    say 'wait 0.5'
    case $(value opened) in '["mailto:'"$STORYSHELF_SUPPORT_MAIL"'?'*) ;; *) fail "no mail at $shape: $(value opened)" ;; esac
    finish
done

# The story turns a portrait screen to landscape, and the screen stays turned when the child is back: the shelf is
# drawn over all of it, with nothing left undrawn (black) at its side.
if wanted turned; then
    start turned 240x320
    first_shelf
    say 'tap book-little-cloud'
    say 'until screen "book" 60'
    say 'until idle true'
    say 'back'
    say 'until screen "store" 30'
    say 'until idle true'
    expect_value offscreen '[]'
    shot turned
    blank=$(count turned 0.8 0 1 1 '#000000' 8)
    [ "$blank" -lt 100 ] || fail "the turned screen is blank at its side: $blank pixels"
    finish
fi

# The back key asks whether to leave while a download runs in the popup; the download ends, its book opens, and the
# question has gone with the store.
if wanted question; then
    start question 320x240
    first_shelf
    say 'tap book-hedgehog-lantern'
    say 'until windows ["book-popup"]'
    say 'until idle true'
    say 'tap download'
    say 'wait 1'
    say 'back'
    say 'until windows ["book-popup","alert-question"]'
    say 'until screen "book" 90'
    say 'until idle true'
    expect_value windows '[]'
    finish
fi

# The ring on the dark cover of the lantern book: it fills as the book arrives, and holds a play sign while the
# download is paused. The ring stands on the third cover of the row, the same place at every 4:3 size. The store is
# slow here, and the shots are taken until the ring shows and then until it has grown, so that a busy machine, whose
# frames fall behind the server's clock, does not end the download first.
if wanted rings; then
    serve "$work/store" --rate 25000
    start rings 640x480
    first_shelf
    ring='0.45 0.46 0.55 0.60'
    shot before
    say 'tap book-hedgehog-lantern'
    say 'until windows ["book-popup"]'
    say 'until idle true'
    say 'tap download'
    say 'until popupControls ["progress"] 30'
    say 'tap book-popup-close'
    say 'until windows []'
    say 'until idle true'
    # Leaf green of the ring's arc, cream of its disc.
    arc() { count "$1" $ring '#35A391' 40; }
    arc_before=$(arc before)
    [ "$arc_before" -lt 5 ] || fail "a ring shows before the download: $arc_before"
    arc_early=0
    for _ in $(seq 60); do
        say 'wait 1'
        shot early
        arc_early=$(arc early)
        [ "$arc_early" -gt 10 ] && break
    done
    [ "$arc_early" -gt 10 ] || fail "no arc on the downloading cover: $arc_early"
    disc=$(count early $ring '#FFFCF5' 12)
    [ "$disc" -gt 200 ] || fail "no disc on the downloading cover: $disc"
    arc_later=$arc_early
    for _ in $(seq 60); do
        say 'wait 1'
        shot later
        arc_later=$(arc later)
        [ "$arc_later" -gt $((arc_early + 10)) ] && break
    done
    [ "$arc_later" -gt $((arc_early + 10)) ] || fail "the arc does not grow: $arc_early, then $arc_later"
    say 'tap book-hedgehog-lantern'
    say 'until windows ["book-popup"]'
    say 'until idle true'
    say 'tap pause'
    say 'until idle true'
    say 'tap book-popup-close'
    say 'until windows []'
    say 'until idle true'
    shot paused
    say 'wait 2'
    shot still
    # Honey of the play sign in the ring's middle; the arc stays where it stopped.
    sign=$(count paused 0.48 0.49 0.52 0.57 '#FFD36B' 30)
    arc_paused=$(arc paused)
    arc_still=$(arc still)
    [ "$sign" -gt 30 ] || fail "no play sign on the paused cover: $sign"
    [ "$arc_paused" -gt 10 ] || fail "the paused cover lost its ring: $arc_paused"
    [ "$arc_still" -eq "$arc_paused" ] || fail "the paused ring moves: $arc_paused, then $arc_still"
    finish
    serve "$work/store" --rate 40000
fi

# The cross stops the download and the popup offers it again at once; it downloads and opens.
if wanted cancel; then
    start cancel 320x240
    first_shelf
    say 'tap book-hedgehog-lantern'
    say 'until windows ["book-popup"]'
    say 'until idle true'
    say 'tap download'
    say 'until popupControls ["progress"] 30'
    say 'wait 1'
    say 'tap remove'
    expect_value popupControls '["download"]'
    say 'tap download'
    say 'until popupControls ["progress"] 30'
    say 'tap pause'
    expect_value popupControls '["continue"]'
    say 'tap continue'
    say 'until screen "book" 90'
    say 'until idle true'
    finish
fi

# Offline, on a device that registered when it was online, with no screenshot of the garden book kept: the wait
# over its strip gives way to the word that a connection is needed.
if wanted offline; then
    start offline 320x240
    first_shelf
    finish
    server_address=$STORYSHELF_SERVER
    unset STORYSHELF_SERVER
    begin offline-again
    say 'until screen "store" 60'
    say 'until idle true'
    say 'tap book-hedgehog-garden'
    say 'until windows ["book-popup"]'
    say 'until idle true'
    say 'wait 1'
    expect_value popupNote '"Чтобы скачать книгу, подключитесь к интернету."'
    # At a reading size, in two lines across the middle of the strip: its ink stays out of the band above them, where
    # the sentence once grew to the size of the wait's one word.
    shot offline
    ink=$(count offline 0.2 0.40 0.8 0.50 '#3B2414' 60)
    above=$(count offline 0.2 0.28 0.8 0.38 '#3B2414' 60)
    [ "$ink" -gt 100 ] || fail "the sentence does not show: $ink pixels"
    [ "$above" -eq 0 ] || fail "the sentence is larger than a reading size: $above pixels above its lines"
    finish
    export STORYSHELF_SERVER="$server_address"
fi

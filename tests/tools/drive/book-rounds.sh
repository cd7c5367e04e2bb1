#!/bin/sh
# Every book of the sample store opened from the shelf and left by the back key, round after round, in one run of the
# whole app under drive. Each book is downloaded and read once first, and the reminders that meet the child on the
# way back are answered, so that the shelf settles; from then on the live counts on the shelf (objects, textures,
# meshes, materials, sounds, tweens) must be the same after every book left as before it was opened, and the app's
# resident memory after the last round must be within 5% of that after the fifth (after the first, in a run of five
# rounds or fewer). Under AddressSanitizer, whose quarantine holds freed memory back up to its cap, only the live
# counts are checked.
# Prints one summary line on standard output.
# Usage: book-rounds.sh DRIVE LOCAL_STORE SAMPLES [ROUNDS]; ROUNDS, else $STORYSHELF_ROUNDS, else 3.
set -eu
. "$(dirname "$0")/road-kit.sh"
samples=$3
rounds=${4:-${STORYSHELF_ROUNDS:-3}}

export STORYSHELF_STORE=rounds STORYSHELF_ACCESS_KEY=m4Xc9Rb2Tv7Qn5Hs
serve "$samples/store"

size=320x240
home="$work/home"
digits="$work/digits"
mkdir -p "$home"

# The part of the state line that holds the live counts.
live() {
    value live
}
# The app's resident memory in KiB.
resident() {
    awk '/^VmRSS:/ { print $2 }' "/proc/$app/status"
}
# Back on the shelf from a book: the login reminder and the rate prompt are put away as a child would, by their
# cancel and close buttons, until the shelf is at rest with no window open.
settle() {
    say 'until screen "store" 30'
    say 'until idle true 30'
    # The books' pictures are drawn again once they hold still, and those no longer drawn go soon after.
    say 'wait 1'
    for _ in 1 2 3; do
        windows=$(value windows)
        case $windows in
        '[]') return ;;
        *alert-login*) say 'tap alert-cancel' ;;
        *rate-popup*) say 'tap rate-close' ;;
        *) fail "on the shelf with the windows $windows" ;;
        esac
        say 'until idle true 30'
    done
    fail "the shelf keeps the windows $(value windows)"
}
open_book() { # KEY
    say "tap book-$1"
    say 'until screen "book" 60'
    say 'until idle true 60'
    say 'expect loadError null'
}
leave_book() {
    say 'back'
    settle
}

begin rounds
say 'until screen "store" 60'
say 'until idle true'
say 'tap privacy-accept'
say 'until windows []'
say 'until idle true'
books=$(value shelf | tr -d '[]"' | tr ',' ' ')
[ -n "$books" ] || fail "the shelf is empty"
for book in $books; do
    case $(value downloaded) in
    *"\"$book\""*) ;;
    *)
        say "tap book-$book"
        say 'until windows ["book-popup"]'
        say 'until idle true'
        say 'tap download'
        ;;
    esac
    open_book "$book"
    leave_book
done
expect_value downloaded "$(value shelf)"
before=$(live)

reference=$((rounds > 5 ? 5 : 1))
round=1
while [ "$round" -le "$rounds" ]; do
    for book in $books; do
        open_book "$book"
        [ "$(live)" != "$before" ] || fail "round $round of $book: the book took nothing from the engine"
        leave_book
        after=$(live)
        [ "$after" = "$before" ] || fail "round $round of $book: the shelf had $before before the book, $after after it"
    done
    [ "$round" -eq "$reference" ] && early=$(resident)
    round=$((round + 1))
done
late=$(resident)
finish

echo "book rounds in the app: $rounds of $books; live $before after each; resident $early KiB after round" \
    "$reference, $late KiB after round $rounds"
if [ -n "${ASAN_OPTIONS:-}" ]; then
    echo "resident memory not bounded under AddressSanitizer"
    exit 0
fi
awk -v early="$early" -v late="$late" 'BEGIN { exit !(late <= early * 1.05) }' ||
    { echo "resident memory grew by more than 5%"; exit 1; }

#!/bin/sh
# The paint pots of the sample garden book's colouring page, in a 4:3 and a 20:9 window: the pot in use is marked
# by a honey ring behind it, the red one at first, and the mark goes to the pot that a child taps.
# Usage: paint-pots-road.sh DRIVE SHOT_PROBE SAMPLE_BOOK
set -eu
. "$(dirname "$0")/shot-kit.sh"
book=$3

RING='#f2b83e'
# The pots stand at x = -6 (red) and 3.6 (blue) scene units, y = 10.6, 3.2 units apart; the page camera shows 29
# units of height. The ring reaches 2.2 units from a pot's centre: its top shows above the pot, y 12.3 to 12.8.
box() { # SHOT ASPECT X: the ring's pixels above the pot at X
    awk -v a="$2" -v x="$3" 'BEGIN { w = 29 * a; printf "%.4f 0.045 %.4f 0.075\n", 0.5 + (x - 1.2) / w, 0.5 + (x + 1.2) / w }' |
        { read -r x1 y1 x2 y2; count "$1" "$x1" "$y1" "$x2" "$y2" "$RING" 16; }
}
for shape in 512x384:1.3333 600x270:2.2222; do
    size=${shape%:*}
    aspect=${shape#*:}
    printf 'until screen "book"\nuntil idle true\npage 6\nuntil page 6\nuntil idle true\nshot %s/first.png\ntap pot-blue\nwait 1\nshot %s/blue.png\nexpect errors []\n' \
        "$work" "$work" | "$drive" --book "$book" --size "$size" >/dev/null 2>"$work/err" || {
        echo "the pots at $size:"; tail -n 20 "$work/err"; exit 1; }
    [ "$(box first "$aspect" -6)" -gt 4 ] || { echo "$size: the red pot is not marked at first"; exit 1; }
    [ "$(box first "$aspect" 3.6)" -eq 0 ] || { echo "$size: the blue pot is marked before it is chosen"; exit 1; }
    [ "$(box blue "$aspect" 3.6)" -gt 4 ] || { echo "$size: the blue pot is not marked once tapped"; exit 1; }
    [ "$(box blue "$aspect" -6)" -eq 0 ] || { echo "$size: the red pot keeps its mark"; exit 1; }
done

#!/bin/sh
# The four games of the sample garden book under drive, in a 4:3 and a 20:9 window: each opens from its page by a tap on the
# page's picture, is played to its win by taps and drags alone, marks its HUD button and closes; the tiles are also
# closed by their close button before they are won, and the cards open again after their win. The colouring page
# is visited on the way, and the HUD's arrows turn the first page on and back. In 4:3, 16:9, 20:9 and portrait
# windows every page goes on by a swipe to the left and back by one to the right, and a quick stroke of the finger
# brush across the butterfly paints it and leaves the page where it is.
#
# The scripts play blind, so that they win whatever the seed deals: every card pair is tried in turn, every tile is
# tapped four times (a tile locks once upright), every jigsaw piece is tried on every place (a miss goes back), and
# the hedgehog is led along the maze's one way home.
#
# The jigsaw's panel of pieces lies whole inside its popup's frame at 4:3, 16:9, 20:9 and in portrait: the frame's
# border runs unbroken under the panel, checked by pixel probes of shots.
# Usage: sample-games.sh DRIVE SHOT_PROBE SAMPLE_BOOK [ROAD]: ROAD is 4:3 or 20:9 (the games at that shape), swipes
# or jigsaw; without it, all run.
set -eu
. "$(dirname "$0")/shot-kit.sh"
book=$3
road=${4:-}
case $road in '' | 4:3 | 20:9 | swipes | jigsaw) ;; *) echo "no road '$road'"; exit 2 ;; esac
runs() { [ -z "$road" ] || [ "$road" = "$1" ]; }

# Points are fractions of the window, from its top left. The popup canvas has 1536 units to the window's height, so
# a board unit is 1/1536 of the height and 1/(1536 x ASPECT) of the width.
games() {
awk -v aspect="$1" '
# A point given in board units from the middle of the window, across and up.
function point(x, y) { return sprintf("%.4f %.4f", 0.5 + x / (1536 * aspect), 0.5 - y / 1536) }
function open(page, popup) {
    print "page " page; print "until page " page; print "until idle true"
    print "tap opener"; print "until popup " popup; print "until idle true"
}
# The HUD marks the button of a won game until the page changes.
function won(popup) {
    print "until popup null 20"; print "until idle true"; print "expect passed [" popup "]"
}
BEGIN {
    # Blind drags go on after a game is won, over the page: they take longer than a swipe, so as not to turn it.
    slow = 1.1
    print "until screen \"book\""; print "until idle true"; print "expect loadError null"

    # The arrows of the HUD turn the pages: on from the cover and back to it.
    print "expect page 0"; print "tap next"; print "until page 1"; print "until idle true"
    print "tap previous"; print "until page 0"; print "until idle true"

    # The jigsaw in its panel: 3 x 2 pieces, places 341 units apart across and 384 up, the board raised 93 units.
    # The first slot of the panel (narrowed to six pieces) is at -460, -494 on the board; a miss is taken back at
    # once, while it is still on top, and dropped at the panel'"'"'s left end, where it becomes the first slot again.
    open(1, 11)
    print "wait 0.5"
    for (round = 0; round < 6; round++)
        for (i = 0; i < 6; i++) {
            tx = (i % 3 - 1) * 341; ty = (i < 3 ? -192 : 192) + 93
            print "drag " point(-460, -401) " " point(-460, -305) " " point(tx, ty) " " slow
            print "drag " point(tx, ty) " " point(tx, ty) " " point(-560, -401) " " slow
            print "wait 0.4"
        }
    won(11)

    # Pairs: eight cards in 4 x 2 cells of 358.4 x 537.6 units. Trying every pair in order wins every deal.
    open(2, 12)
    print "wait 3"
    for (i = 0; i < 8; i++)
        for (j = i + 1; j < 8; j++) {
            print "tap " point((i % 4 - 1.5) * 358.4, (int(i / 4) - 0.5) * 537.6)
            print "wait 1.5"
            print "tap " point((j % 4 - 1.5) * 358.4, (int(j / 4) - 0.5) * 537.6)
            print "wait 1.5"
        }
    won(12)

    # Tiles: 4 x 3 of 256 units on a board drawn 1.4 times larger. First closed by the close button, then won.
    open(3, 13)
    print "tap close"; print "until popup null"; print "until idle true"; print "expect passed []"
    print "tap opener"; print "until popup 13"; print "until idle true"
    print "wait 3"
    for (i = 0; i < 12; i++)
        for (k = 0; k < 4; k++) {
            print "tap " point((i % 4 - 1.5) * 358.4, (int(i / 4) - 1) * 358.4)
            print "wait 0.35"
        }
    won(13)

    # The maze: 15 x 11 cells over 38.912 x 29.184 scene units, 43.6 board units a scene unit. The hedgehog is
    # grabbed where it starts and led cell by cell along the way home.
    open(4, 14)
    print "wait 0.5"
    n = split("1,10 2,10 3,10 4,10 4,9 4,8 5,8 6,8 6,9 6,10 7,10 8,10 9,10 10,10 10,9 10,8 9,8 8,8 8,7 8,6 8,5 8,4 8,3 8,2 9,2 10,2 11,2 12,2 13,2 13,1 13,0 14,0", way, " ")
    line = "drag"
    for (i = 1; i <= n; i++) {
        split(way[i], cell, ",")
        wx = (cell[1] + 0.5) * 38.912 / 15 - 19.456; wy = (cell[2] + 0.5) * 29.184 / 11 - 14.592
        line = line " " point(wx * 43.58, wy * 43.58)
    }
    print line " 14"
    won(14)

    # The jigsaw round its board: 4 x 2 pieces, two to a side at 224 units either side of the middle, 475.67 units
    # out. Every piece is tried on every place; a miss flies back to its own.
    open(5, 15)
    print "wait 0.5"
    for (s = 0; s < 8; s++) {
        side = int(s / 2); along = s % 2 ? 224 : -224
        if (side == 0) { bx = along; by = -475.67 } else if (side == 1) { bx = 603.67; by = along }
        else if (side == 2) { bx = along; by = 475.67 } else { bx = -603.67; by = along }
        for (i = 0; i < 8; i++) {
            print "drag " point(bx, by) " " point((i % 4 - 1.5) * 256, i < 4 ? -192 : 192) " " slow
            print "wait 0.4"
        }
    }
    won(15)

    # The colouring page takes a fill and a stroke of a finger.
    print "page 6"; print "until page 6"; print "until idle true"
    print "tap pot-blue"; print "tap pot"; print "tap pot-pink"
    print "drag " point(300, 150) " " point(420, 60) " " point(520, 150) " 0.4"
    print "wait 0.5"; print "expect errors []"

    # The cards play again, and close by their button.
    open(2, 12)
    print "tap close"; print "until popup null"; print "until idle true"
    print "expect passed []"
    print "expect errors []"
}'
}

# A 4:3 window and a 20:9 one.
if runs 4:3; then
    games 1.3333 | "$drive" --book "$book" --size 320x240 >/dev/null || { echo "the sample games failed at 4:3"; exit 1; }
fi
if runs 20:9; then
    games 2.2222 | "$drive" --book "$book" --size 400x180 >/dev/null || { echo "the sample games failed at 20:9"; exit 1; }
fi

# Swipes: on from the cover to the last page and back again; on the colouring page (6) a stroke as quick and long as
# a swipe, begun on the butterfly, stays a stroke.
swipes() {
    echo 'until screen "book"'; echo 'until idle true'; echo 'expect page 0'
    page=1
    while [ $page -le 7 ]; do
        echo 'drag 0.85 0.88 0.15 0.88 0.3'; echo "until page $page"; echo 'until idle true'
        if [ $page -eq 6 ]; then
            echo 'drag 0.66 0.45 0.95 0.45 0.3'; echo 'wait 1'; echo 'expect page 6'
        fi
        page=$((page + 1))
    done
    page=6
    while [ $page -ge 0 ]; do
        echo 'drag 0.15 0.88 0.85 0.88 0.3'; echo "until page $page"; echo 'until idle true'
        page=$((page - 1))
    done
    echo 'expect errors []'
}
for size in 512x384 640x360 600x270 384x512; do
    runs swipes || break
    swipes | "$drive" --book "$book" --size $size >/dev/null || { echo "the swipes failed at $size"; exit 1; }
done

# The jigsaw's panel inside its frame. The frame is 28.95 of the popup camera's 35.245 scene units of height, and its
# border is the band of its picture from 744 to 762 of 768: from 0.885 to 0.904 of the window's height. Under the
# panel, 400 units either side of the middle, the middle of that band is the border's own colour, not the panel's
# pale veil over it nor the page beyond.
BORDER='#b97a45'
for shape in 512x384:1.3333 640x360:1.7778 600x270:2.2222 384x512:1.3333; do
    runs jigsaw || break
    size=${shape%:*}
    aspect=${shape#*:}
    printf 'until screen "book"\nuntil idle true\npage 1\nuntil page 1\nuntil idle true\ntap opener\nuntil popup 11\nuntil idle true\nwait 0.5\nshot %s/jigsaw.png\nexpect errors []\n' \
        "$work" | "$drive" --book "$book" --size "$size" >/dev/null 2>"$work/err" || {
        echo "the jigsaw at $size:"; tail -n 20 "$work/err"; exit 1; }
    x=$(awk -v a="$aspect" 'BEGIN { printf "%.4f %.4f", 0.5 - 400 / (1536 * a), 0.5 + 400 / (1536 * a) }')
    # A portrait window turns to the book's landscape, so its shot is 4:3.
    set -- $x
    all=$("$probe" "$work/jigsaw.png" "$1" 0.892 "$2" 0.898 "$BORDER" 24)
    [ "${all%% *}" -eq "${all#* }" ] || { echo "$size: the jigsaw's panel covers its frame's border ($all)"; exit 1; }
done

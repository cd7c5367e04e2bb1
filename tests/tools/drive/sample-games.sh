#!/bin/sh
# The four games of the sample garden book under drive, in a 4:3 window: each opens from its page by a tap on the
# page's picture, is played to its win by taps and drags alone, marks its HUD button and closes; the tiles are also
# closed by their close button before they are won, and the cards open again after their win.
#
# The scripts play blind, so that they win whatever the seed deals: every card pair is tried in turn, every tile is
# tapped four times (a tile locks once upright), every jigsaw piece is tried on every place (a miss goes back), and
# the hedgehog is led along the maze's one way home.
# Usage: sample-games.sh DRIVE SAMPLE_BOOK
set -eu
drive=$1
book=$2

# Points are fractions of the window, from its top left. In a 4:3 window the popup canvas has 1536 units to the
# height, so a board unit is 1/2048 of the width and 1/1536 of the height.
script=$(awk '
function point(x, y) { return sprintf("%.4f %.4f", x, y) }
function open(page, popup) {
    print "page " page; print "until page " page; print "until idle true"
    print "tap opener"; print "until popup " popup; print "until idle true"
}
# The HUD marks the button of a won game until the page changes.
function won(popup) {
    print "until popup null 20"; print "until idle true"; print "expect passed [" popup "]"
}
BEGIN {
    print "until screen \"book\""; print "until idle true"; print "expect loadError null"

    # The jigsaw in its panel: 3 x 2 pieces, places 341 units apart across and 384 up, the board raised 93 units.
    # The first slot of the panel (narrowed to six pieces) is at -460, -619 on the board; a miss is taken back at
    # once, while it is still on top, and dropped at the panel'"'"'s left end, where it becomes the first slot again.
    open(1, 11)
    print "wait 0.5"
    sx = 0.5 - 460 / 2048; sy = 0.5 + 526 / 1536
    for (round = 0; round < 6; round++)
        for (i = 0; i < 6; i++) {
            tx = 0.5 + (i % 3 - 1) * 341 / 2048; ty = 0.5 - ((i < 3 ? -192 : 192) + 93) / 1536
            print "drag " point(sx, sy) " " point(sx, sy - 0.06) " " point(tx, ty) " 0.3"
            print "drag " point(tx, ty) " " point(tx, ty) " " point(0.5 - 560 / 2048, sy) " 0.6"
            print "wait 0.4"
        }
    won(11)

    # Pairs: eight cards in 4 x 2 cells of 358.4 x 537.6 units. Trying every pair in order wins every deal.
    open(2, 12)
    print "wait 3"
    for (i = 0; i < 8; i++)
        for (j = i + 1; j < 8; j++) {
            print "tap " point(0.5 + (i % 4 - 1.5) * 358.4 / 2048, 0.5 + (int(i / 4) - 0.5) * 537.6 / 1536)
            print "wait 1.5"
            print "tap " point(0.5 + (j % 4 - 1.5) * 358.4 / 2048, 0.5 + (int(j / 4) - 0.5) * 537.6 / 1536)
            print "wait 1.5"
        }
    won(12)

    # Tiles: 4 x 3 on a board that shows 0.7 of the window height. First closed by the close button, then won.
    open(3, 13)
    print "tap close"; print "until popup null"; print "until idle true"; print "expect passed []"
    print "tap opener"; print "until popup 13"; print "until idle true"
    print "wait 3"
    for (i = 0; i < 12; i++)
        for (k = 0; k < 4; k++) {
            print "tap " point(0.5 + (i % 4 - 1.5) * 0.175, 0.5 - (int(i / 4) - 1) * 0.2333)
            print "wait 0.35"
        }
    won(13)

    # The maze: 15 x 11 cells over 38.912 x 29.184 scene units, 0.0284 of the window height a unit. The hedgehog
    # is grabbed where it starts and led cell by cell along the way home.
    open(4, 14)
    print "wait 0.5"
    n = split("1,10 2,10 3,10 4,10 4,9 4,8 5,8 6,8 6,9 6,10 7,10 8,10 9,10 10,10 10,9 10,8 9,8 8,8 8,7 8,6 8,5 8,4 8,3 8,2 9,2 10,2 11,2 12,2 13,2 13,1 13,0 14,0", way, " ")
    line = "drag"
    for (i = 1; i <= n; i++) {
        split(way[i], cell, ",")
        wx = (cell[1] + 0.5) * 38.912 / 15 - 19.456; wy = (cell[2] + 0.5) * 29.184 / 11 - 14.592
        line = line " " point(0.5 + wx * 13.62 / 640, 0.5 - wy * 13.62 / 480)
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
            tx = 0.5 + (i % 4 - 1.5) * 256 / 2048; ty = 0.5 - (i < 4 ? -192 : 192) / 1536
            print "drag " point(0.5 + bx / 2048, 0.5 - by / 1536) " " point(tx, ty) " 0.3"
            print "wait 0.4"
        }
    }
    won(15)

    # The cards play again, and close by their button.
    open(2, 12)
    print "tap close"; print "until popup null"; print "until idle true"
    print "expect passed []"
    print "expect errors []"
}')

printf '%s\n' "$script" | "$drive" --book "$book" --size 320x240 >/dev/null || { echo "the sample games under drive failed"; exit 1; }

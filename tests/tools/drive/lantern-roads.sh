#!/bin/sh
# The sample 3D pop-up book read by a child's gestures and buttons alone, in 4:3, 16:9, 20:9 and portrait windows:
# every page, the pop-up ones included, goes on by a swipe and by the HUD's next arrow and back by a swipe and by the
# previous arrow; every page reads itself aloud with its words highlighted, and the highlight ends when the voice is
# switched off. In the app, the HUD's home button takes the child back to the shelf from a pop-up page.
# Usage: lantern-roads.sh DRIVE LOCAL_STORE SAMPLES [ROAD]: ROAD is one window size, or "home"; without it, all run.
set -eu
. "$(dirname "$0")/road-kit.sh"
samples=$3
only=${4:-}
case $only in '' | 512x384 | 640x360 | 600x270 | 384x512 | home) ;; *) echo "no road '$only'"; exit 2 ;; esac
book=$samples/books/hedgehog-lantern

# The last page index, and the pop-up pages among them: their camera looks from the front, where no finger turns
# the book's pages, so only the book's own swipes and the HUD go on from there.
LAST=6
readalong() { # a word of the page's text well into its reading, highlighted as it is read aloud
    echo 'until readAlong [[6,7]] 20'
}
step() { # HOW PAGE: HOW is "next", "previous", "on" (a swipe to the left) or "back" (a swipe to the right)
    case $1 in
    on) echo 'drag 0.85 0.55 0.15 0.55 0.3' ;;
    back) echo 'drag 0.15 0.55 0.85 0.55 0.3' ;;
    *) echo "tap $1" ;;
    esac
    echo "until page $2"
    echo 'until idle true'
}

road() { # SIZE
    {
        echo 'until screen "book"'
        echo 'until idle true'
        echo 'expect page 0'
        readalong
        # On by swipes, each page read; the voice off and on again on the first pop-up page.
        page=1
        while [ $page -le $LAST ]; do
            step on $page
            readalong
            if [ $page -eq 1 ]; then
                echo 'expect book {"cover":"open","view":"front","tilted":false,"turning":false}'
                echo 'tap voice'
                echo 'wait 0.3'
                echo 'expect readAlong [[0,0]]'
                echo 'wait 1'
                echo 'expect readAlong [[0,0]]'
                echo 'tap voice'
                echo 'until readAlong [[7,8]] 10'
            fi
            page=$((page + 1))
        done
        # Back by the previous arrow, on again by the next one, and back to the first page by swipes.
        page=$((LAST - 1))
        while [ $page -ge 0 ]; do
            step previous $page
            page=$((page - 1))
        done
        page=1
        while [ $page -le $LAST ]; do
            step next $page
            page=$((page + 1))
        done
        page=$((LAST - 1))
        while [ $page -ge 0 ]; do
            step back $page
            page=$((page - 1))
        done
        echo 'expect errors []'
    } >"$work/road.txt"
    "$drive" --book "$book" --size "$1" "$work/road.txt" >"$work/out" 2>"$work/err" || {
        echo "the road at $1 failed:"
        tail -n 20 "$work/err"
        exit 1
    }
}

# Whether the road is to run: every road without a choice, else only the one chosen.
wanted() { [ -z "$only" ] || [ "$only" = "$1" ]; }

for size in 512x384 640x360 600x270 384x512; do if wanted $size; then road $size; fi; done
wanted home || exit 0

# Home from a pop-up page, in the app: the book is downloaded from the shelf, opened, turned to its first pop-up
# page by the next arrow, and left by the home button.
export STORYSHELF_STORE=lantern STORYSHELF_ACCESS_KEY=m4Xc9Rb2Tv7Qn5Hs
serve "$samples/store"
home="$work/home"
mkdir -p "$home"
size=512x384
begin home
say 'until screen "store" 60'
say 'until idle true'
say 'tap privacy-accept'
say 'until windows []'
say 'until idle true'
say 'tap book-hedgehog-lantern'
say 'until windows ["book-popup"]'
say 'until idle true'
say 'tap download'
say 'until screen "book" 60'
say 'until idle true 60'
say 'tap next'
say 'until page 1'
say 'until idle true'
say 'tap exit'
say 'until screen "store" 30'
finish

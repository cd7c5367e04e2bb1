#!/bin/sh
# The screen's turns between the store and books on a portrait screen, under drive against a local store, by taps
# and the back key: a book that asks for landscape turns the screen to landscape and one that asks for portrait to
# portrait, whatever came before it; back from either, the store keeps landscape, as a tablet would. Both orders are
# taken: store, landscape book, store, portrait book, store; and store, portrait book, store, landscape book, store.
# The portrait book is the sample story with every page's camera asking for portrait, served as the garden book.
# Usage: turn-roads.sh DRIVE LOCAL_STORE SAMPLES BOOK_BUILDER STORE_BUILDER STORY_SOURCE
set -eu
drive=$1
localstore=$2
samples=$3
bookbuilder=$4
storebuilder=$5
story=$6
work=$(mktemp -d)
. "$(dirname "$0")/road-kit.sh"
trap 'stop_all; rm -rf "$work"' EXIT

cp -r "$story" "$work/portrait-source"
sed -i 's/"camera": {$/"camera": {"orientation": "portrait",/; s/"camera": {}/"camera": {"orientation": "portrait"}/' \
    "$work/portrait-source/book.json"
"$bookbuilder" "$work/portrait-source" "$work/portrait" >/dev/null
cp -r "$samples/store" "$work/store"
"$storebuilder" archive "$work/portrait" "$work/store/books/hedgehog-garden/android-ru-lowres.zip"
export STORYSHELF_STORE=turns STORYSHELF_ACCESS_KEY=Zt5Kq9Wm3Rx7Np2L
serve "$work/store"
size=240x320

# The width and height of a shot, as "WxH".
shape() { # NAME
    say "shot $work/$1.png"
    look
    od -An -tu1 -j16 -N8 "$work/$1.png" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
expect_shape() { # NAME WxH
    got=$(shape "$1")
    [ "$got" = "$2" ] || fail "$1: the screen is $got, not $2"
}
# Opens a book from the shelf, downloading it first when it is not on the device.
read_book() { # KEY
    say "tap book-$1"
    if [ "$1" != little-cloud ]; then
        say 'until windows ["book-popup"]'
        say 'until idle true'
        say 'tap download'
    fi
    say 'until screen "book" 90'
    say 'until idle true'
}
# Back to the shelf, past the questions that may greet the child there.
back_to_store() {
    say 'back'
    say 'until screen "store" 30'
    for _ in 1 2 3 4; do
        say 'wait 2'
        say 'until idle true'
        look
        case "$state" in
        *'"windows":["alert-'*) say 'tap alert-cancel' ;;
        *'"windows":["rate-popup'*) say 'tap rate-close' ;;
        *) break ;;
        esac
    done
}
road() { # NAME FIRST SECOND: the books in the order read
    home="$work/$1"
    mkdir -p "$home"
    begin "$1"
    say 'until screen "store" 60'
    say 'until idle true'
    say 'tap privacy-accept'
    say 'until windows []'
    say 'until idle true'
    expect_shape "$1-store" 240x320
    n=1
    for book in "$2" "$3"; do
        read_book "$book"
        case $book in little-cloud) expect_shape "$1-book-$n" 320x240 ;; *) expect_shape "$1-book-$n" 240x320 ;; esac
        back_to_store
        expect_shape "$1-store-$n" 320x240
        expect_value offscreen '[]'
        n=$((n + 1))
    done
    finish
}

road landscape-first little-cloud hedgehog-garden
road portrait-first hedgehog-garden little-cloud

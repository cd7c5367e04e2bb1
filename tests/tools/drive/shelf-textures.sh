#!/bin/sh
# A shelf of 300 books with covers of 1024 x 768, dragged by the pointer from its top to its bottom and back, in the
# whole app under drive. Only the rows near the view show covers, each reduced to the pixels it is drawn at, and
# the cover cache keeps at most its budget of the others, in bytes and in covers: at the top, at the bottom and back
# at the top no more covers are shown than the rows the view can cut at once and one row on either side hold, the
# others are within the budget; the books' pictures, and the textures that hold them, are no more than the books near
# the view; and no other texture comes or goes.
# Prints one summary line on standard output.
# Usage: shelf-textures.sh DRIVE LOCAL_STORE STORE_BUILDER SAMPLES
set -eu
. "$(dirname "$0")/road-kit.sh"
storebuilder=$3
samples=$4
books=300

# The catalogue of the store, and every cover a link to one sample picture of 1024 x 768.
store="$work/store"
mkdir -p "$store/covers/ru"
{
    printf '{"locales":{"ru":{"books":['
    i=0
    while [ "$i" -lt "$books" ]; do
        [ "$i" -gt 0 ] && printf ','
        printf '{"key":"shelf%d","title":"Книга %d","version":1,"images_version":1,' "$i" "$i"
        printf '"type":"2d_book","platforms":["android","ios"]}'
        ln "$samples/store/covers/ru/little-cloud@2x.jpg" "$store/covers/ru/shelf$i@2x.jpg"
        i=$((i + 1))
    done
    printf ']}}}'
} >"$work/catalogue.json"
"$storebuilder" catalogue <"$work/catalogue.json" >"$store/data.bor"
echo 1 >"$store/data.time"

export STORYSHELF_STORE=shelf STORYSHELF_ACCESS_KEY=Hs5Qn7Tv2Rb9Xc4m
serve "$store"
size=640x400
home="$work/home"
mkdir -p "$home"

# A live count of the engine's.
live() { # KEY
    value live | sed -n "s/.*\"$1\":\([0-9]*\).*/\1/p"
}
covers() {
    value covers
}
cache() { # held|shown|textures|spareBytes|budgetBytes|budgetCovers
    look
    printf '%s\n' "$state" | sed -n "s/.*\"coverCache\":{[^}]*\"$1\":\([0-9]*\).*/\1/p"
}
# Checks that no more covers are shown than the rows near the view hold and that the others are within the budget,
# and sets $other to the live textures beside those that hold the covers and the books' pictures.
check() { # WHERE
    held=$(covers)
    # At another offset the view may cut one row more than it does now.
    near=$((($(row last) - $(row first) + 4) * 5))
    [ "$(cache shown)" -le "$near" ] || fail "$1: $(cache shown) covers shown, more than the $near near the view"
    [ "$(cache spareBytes)" -le "$(cache budgetBytes)" ] ||
        fail "$1: the covers not shown hold $(cache spareBytes) bytes, more than $(cache budgetBytes)"
    [ $((held - $(cache shown))) -le "$(cache budgetCovers)" ] ||
        fail "$1: $((held - $(cache shown))) covers not shown, more than $(cache budgetCovers)"
    # The books' pictures: one at most for each book near the view, sharing sheets (each holds one at least, or is
    # the one kept empty for its size).
    pictures=$(live pictures)
    sheets=$(live pictureTextures)
    [ "$pictures" -le "$near" ] || fail "$1: $pictures pictures of books, more than the $near near the view"
    [ "$sheets" -le "$near" ] || fail "$1: $sheets textures for $pictures pictures of books"
    other=$(($(live textures) - $(cache textures) - sheets))
}
row() { # first|last|count: of the shelf's rows in view
    look
    printf '%s\n' "$state" | sed -n "s/.*\"shelfRows\":{[^}]*\"$1\":\([0-9-]*\).*/\1/p"
}
# Drags the shelf up (to see the rows below) or down until the row in view is the given one.
drag_until() { # up|down ROW
    for _ in $(seq 200); do
        if [ "$1" = up ]; then
            [ "$(row last)" -ge "$2" ] && return
            say 'drag 0.5 0.85 0.5 0.25 0.3'
        else
            [ "$(row first)" -le "$2" ] && return
            say 'drag 0.5 0.25 0.5 0.85 0.3'
        fi
        say 'wait 0.1'
    done
    fail "the shelf did not reach row $2"
}
# The covers of the rows in view have come.
settle_covers() {
    say 'wait 1.5'
}

begin shelf
say 'until screen "store" 60'
say 'until idle true'
say 'tap privacy-accept'
say 'until windows []'
say 'until idle true'
settle_covers
rows=$(row count)
[ "$rows" -gt 50 ] || fail "the shelf has $rows rows"
check "at the top"
top=$other
first=$(covers)

drag_until up $((rows - 1))
settle_covers
check "at the bottom"
bottom=$other
say 'expect idle true'
drag_until down 0
settle_covers
check "back at the top"
back=$other
[ "$bottom" = "$top" ] && [ "$back" = "$top" ] ||
    fail "beside the covers $top textures at the top, $bottom at the bottom, $back back at the top"
last=$(covers)
finish

echo "shelf of $books books: $first covers held at the top, $last after the way to the bottom and back;" \
    "$top other textures throughout"

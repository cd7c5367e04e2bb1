#!/bin/sh
# The sample story under drive, from each place a book is read from (it opens on its menu): the packed project file, the plain one when
# the packed one is missing, and a web server; in a portrait window too. Each run opens the book, turns pages both
# ways through the fade and the page curl, opens its popup and closes it again, and logs no error.
# Usage: book-sources.sh DRIVE LOCAL_STORE SAMPLE_BOOK
set -eu
drive=$1
store=$2
sample=$3
work=$(mktemp -d)
server=
trap 'if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

script='until screen "book"
until idle true
expect loadError null
expect scene 7
page 1
until page 1
until idle true
page 2
until page 2
until idle true
page 3
until page 3
until idle true
page 2
until page 2
until idle true
page 1
until page 1
until idle true
popup 6
until popup 6
until idle true
popup close
until popup null
until idle true
expect page 1
expect errors []
'

run() {
    printf '%s' "$script" | "$drive" --book "$1" $2 >/dev/null || { echo "drive --book $1 $2 failed"; exit 1; }
}

# The packed project file, in a landscape and in a portrait window.
run "$sample" "--size 320x180"
run "$sample" "--size 180x320 --locale ru"

# The plain project file alone.
mkdir -p "$work/books"
cp -r "$sample" "$work/books/plain"
rm "$work/books/plain/out.datalzf"
run "$work/books/plain" "--size 320x180"

# Over HTTP, from a local store that serves the books folder.
cp -r "$sample" "$work/books/story"
# Its first line is its address; reading it from a pipe waits for it, or ends empty when the store quits.
mkfifo "$work/address"
"$store" --port 0 --store shelf --access-key sample "$work/books" >"$work/address" 2>"$work/store.log" &
server=$!
url=
read -r url <"$work/address" || true
[ -n "$url" ] || { echo "the local store did not start"; cat "$work/store.log"; exit 1; }
run "${url%/}/shelf/story" "--size 320x180"

#!/bin/sh
# The whole app under drive against a local store, with taps only: a first start with the privacy alert, the shelf,
# a download paused and continued, the book read and left, a restart that remembers, a start offline, an update of
# a book, a broken book that returns to the shelf, a search, and a book deleted through the parental gate. The store offers the sample store's packed book, the sample
# story again under another key (to be downloaded) and a book whose archive holds no readable project.
# Usage: app-roads.sh DRIVE LOCAL_STORE STORE_BUILDER SAMPLES TRANSLATIONS
set -eu
. "$(dirname "$0")/road-kit.sh"
builder=$3
samples=$4
translations=$5

store="$work/store"
cp -r "$samples/store" "$store"
mkdir -p "$store/books/rain-song" "$store/books/broken-book" "$work/broken"
cp "$store/books/little-cloud/android-ru-lowres.zip" "$store/books/rain-song/android-ru-lowres.zip"
printf 'not a project' >"$work/broken/out.data"
"$builder" archive "$work/broken" "$store/books/broken-book/android-ru-lowres.zip"

catalogue() { # VERSION_OF_RAIN_SONG
    cat <<EOF | "$builder" catalogue >"$store/data.bor"
{"locales": {"ru": {"books": [
  {"key": "little-cloud", "title": "Маленькое облачко", "version": 1, "type": "2d_book", "platforms": ["android"]},
  {"key": "rain-song", "title": "Песенка дождя", "version": $1, "type": "2d_book", "platforms": ["android"]},
  {"key": "broken-book", "title": "Сломанная книга", "version": 1, "type": "2d_book", "platforms": ["android"]}
]}}}
EOF
    printf 'stamp-%s' "$1" >"$store/data.time"
}

export STORYSHELF_STORE=roads STORYSHELF_ACCESS_KEY=q8Lr2Vx7Nw3Kp5Tz

home="$work/home"
mkdir -p "$home"
failed() { # NAME
    echo "road '$1' failed:"; tail -n 25 "$work/$1.err"; exit 1
}
run() { # NAME, then the script on standard input
    "$drive" --app --size 320x240 --home "$home" >"$work/$1.out" 2>"$work/$1.err" || failed "$1"
}

size=320x240
digits="$work/digits"
gate_words "$translations"

# First start: the privacy alert over the shelf, accepted; the story's popup, its download at a slow rate, paused
# and continued; the book opens when it has arrived, and is left by the back key.
catalogue 1
serve "$store" --rate 40000
run first <<'EOF'
until screen "store" 60
until idle true
expect windows ["privacy-alert"]
tap privacy-accept
until windows []
until idle true
expect shelf ["little-cloud","rain-song","broken-book"]
expect downloaded ["little-cloud"]
tap book-rain-song
until windows ["book-popup"]
until idle true
tap download
wait 2
until idle true
tap pause
wait 1
expect downloaded ["little-cloud"]
tap continue
until screen "book" 60
expect downloaded ["little-cloud","rain-song"]
until idle true
expect loadError null
expect scene 7
back
until screen "store" 30
until idle true
expect errors []
EOF

# A restart remembers the acceptance and the download; the broken book downloads, fails to open and the child is
# back on the shelf. The server is the same, and knows the device from the first start.
run restart <<'EOF'
until screen "store" 60
until idle true
expect windows []
expect downloaded ["little-cloud","rain-song"]
tap book-broken-book
until windows ["book-popup"]
until idle true
tap download
until loadError "FailedToLoad" 60
expect downloaded ["little-cloud","rain-song","broken-book"]
until screen "store" 30
until idle true
EOF

# Offline: the stored catalogue and both books on the device still work.
run offline <<'EOF'
offline
until screen "store" 60
until idle true
expect downloaded ["little-cloud","rain-song","broken-book"]
tap book-little-cloud
until screen "book" 60
until idle true
expect loadError null
EOF

# A new version of the story: it is no longer current until it is downloaded again, then it reads.
catalogue 2
run update <<'EOF'
until screen "store" 60
until idle true
expect downloaded ["little-cloud","broken-book"]
tap book-rain-song
until windows ["book-popup"]
until idle true
tap download
until screen "book" 60
expect downloaded ["little-cloud","rain-song","broken-book"]
until idle true
expect loadError null
EOF

# The search shows only the books whose titles hold what was typed.
run search <<'EOF'
until screen "store" 60
until idle true
tap search-field
type ПЕСЕН
wait 1
expect shelf ["rain-song"]
expect errors []
EOF

# A reader who types ё where the title has е, in any case, still finds the book.
run search-yo <<'EOF'
until screen "store" 60
until idle true
tap search-field
type пЕсЁнка
wait 1
expect shelf ["rain-song"]
EOF

# Settings open only through the gate; its delete mode removes the ticked book, which then waits to be downloaded.
begin delete
say 'until screen "store" 60'
say 'until idle true'
say 'tap settings'
say 'until windows ["parent-gate"] 5'
pass_gate
say 'until windows [] 5'
# Input is off while the settings slide in.
say 'until idle true'
say 'tap settings-delete'
say 'wait 1'
say 'tap delete-rain-song'
say 'tap delete-books'
say 'wait 1'
say 'expect downloaded ["little-cloud","broken-book"]'
say 'expect opened []'
finish

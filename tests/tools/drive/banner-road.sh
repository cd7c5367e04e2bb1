#!/bin/sh
# The shelf's banners under drive against the sample store, with taps only: the banner in the middle of the strip
# asks for the parental gate and hands nothing to the system; closed, it still hands nothing; answered, it hands
# over the banner's own link and nothing else. The script is fed line by line, so that the gate's question can be
# read from a state line and answered on its keypad, as a grown-up would.
# Usage: banner-road.sh DRIVE LOCAL_STORE SAMPLES TRANSLATIONS
set -eu
drive=$1
localstore=$2
samples=$3
translations=$4
work=$(mktemp -d)
server=
driver=
stop() {
    if [ -n "$driver" ]; then kill "$driver" 2>/dev/null || true; wait "$driver" 2>/dev/null || true; fi
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
}
trap 'stop; rm -rf "$work"' EXIT

export STORYSHELF_STORE=banners STORYSHELF_ACCESS_KEY=h3Tq8Wm2Zr6Yp1Lc
"$localstore" "$samples/store" >"$work/address" &
server=$!
for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.1; done
STORYSHELF_SERVER=$(head -n1 "$work/address")
export STORYSHELF_SERVER

# The digit words of the gate's question, one "word digit" pair a line.
sed -n 's/^\([0-9]\) = \(.*\)$/\2 \1/p' "$translations" >"$work/digits"

mkfifo "$work/in" "$work/out"
"$drive" --app --size 480x360 --home "$work/home" <"$work/in" >"$work/out" 2>"$work/err" &
driver=$!
exec 3>"$work/in" 4<"$work/out"
fail() {
    echo "banner road: $1"
    exec 3>&-
    wait "$driver" 2>/dev/null || true
    driver=
    tail -n 25 "$work/err"
    exit 1
}
say() { printf '%s\n' "$1" >&3; }
# One state line, as it is now.
state() {
    say state
    IFS= read -r line <&4 || fail "drive ended early"
    printf '%s' "$line"
}
# The value of a key in a state line, compact as drive writes it.
value() { printf '%s' "$1" | sed -n "s/.*\"$2\":\(\[[^]]*\]\|null\|true\|false\|\"[^\"]*\"\).*/\1/p"; }
expect() { # KEY VALUE
    got=$(value "$(state)" "$1")
    [ "$got" = "$2" ] || fail "$1 is $got, not $2"
}

say 'until screen "store" 60'
say 'until idle true'
say 'tap privacy-accept'
say 'until windows [] 10'
say 'until idle true'
expect opened '[]'
expect gate null

# The banner in the middle asks for the gate; closing it hands nothing over.
say 'tap banner-night'
say 'until windows ["parent-gate"] 10'
say 'until idle true'
expect opened '[]'
say 'tap gate-close'
say 'until windows [] 10'
say 'until idle true'
expect opened '[]'

# Answered, the banner's link leaves the app, and only it.
say 'tap banner-night'
say 'until windows ["parent-gate"] 10'
say 'until idle true'
question=$(state | sed -n 's/.*"gate":"\([^"]*\)".*/\1/p')
[ -n "$question" ] || fail "the gate asks no question"
for word in $(printf '%s\n' "$question" | tr -d ','); do
    digit=$(awk -v w="$word" '$1 == w { print $2 }' "$work/digits")
    [ -n "$digit" ] || fail "the gate asks for '$word'"
    say "tap digit-$digit"
done
say 'until windows [] 10'
say 'until idle true'
expect opened '["https://storyshelf.example/bedtime"]'
expect errors '[]'
exec 3>&-
status=0
wait "$driver" || status=$?
driver=
[ "$status" -eq 0 ] || { echo "banner road: drive exited $status"; tail -n 25 "$work/err"; exit 1; }

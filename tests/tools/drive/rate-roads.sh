#!/bin/sh
# The rate popup and the language popup under drive against a local store, by taps only. The rate prompt is due
# when the child comes back from a book; each road starts on a new device, so that the prompt is due again: a yes
# that reaches the store page once the gate is passed (a closed gate opens nothing), a no that reaches the letter to
# support the same way, and a close. The language popup opens from the settings and leaves the shelf as it was.
# The gate's digits are read from the state and typed on its keys, as a grown-up reads them.
# Usage: rate-roads.sh DRIVE LOCAL_STORE SAMPLES
set -eu
drive=$1
localstore=$2
samples=$3
work=$(mktemp -d)
server=
pid=
stop() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    pid= server=
}
trap 'stop; rm -rf "$work"' EXIT

export STORYSHELF_STORE=roads STORYSHELF_ACCESS_KEY=q8Lr2Vx7Nw3Kp5Tz
cp -r "$samples/store" "$work/store"
"$localstore" "$work/store" >"$work/address" &
server=$!
for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.1; done
STORYSHELF_SERVER=$(head -n1 "$work/address")
export STORYSHELF_SERVER
export STORYSHELF_WEBSITE=https://storyshelf.example STORYSHELF_SUPPORT_MAIL=help@storyshelf.example

# Starts drive on a new device, talking to it through two pipes.
road=
start() { # NAME
    road=$1
    rm -f "$work/in" "$work/out"
    mkfifo "$work/in" "$work/out"
    mkdir -p "$work/$road"
    "$drive" --app --size 320x240 --home "$work/$road" <"$work/in" >"$work/out" 2>"$work/$road.err" &
    pid=$!
    exec 3>"$work/in" 4<"$work/out"
}
say() { echo "$1" >&3; }
fail() { echo "road '$road': $1" >&2; tail -n 25 "$work/$road.err" >&2; exit 1; }
# One value of the state, as its JSON text.
value() { # KEY
    say state
    IFS= read -r line <&4 || fail "drive stopped"
    echo "$line" | sed -n "s/.*\"$1\":\(\[[^]]*\]\|null\|\"[^\"]*\"\|[a-z0-9]*\).*/\1/p"
}
expect_value() { # KEY JSON
    got=$(value "$1")
    [ "$got" = "$2" ] || fail "$1 is $got, not $2"
}
pass_gate() {
    say 'until idle true'
    digits=$(value gate | tr -d '[],' | sed 's/./& /g')
    [ -n "$digits" ] || fail "no gate is open"
    for digit in $digits; do say "tap digit-$digit"; done
}
finish() {
    say 'expect errors []'
    exec 3>&-
    wait "$pid" || fail "drive failed"
    exec 4<&-
    pid=
}
# A first start, a book opened from the shelf and left: the prompt is due on the way back.
to_the_prompt() {
    say 'until screen "store" 60'
    say 'until idle true'
    say 'tap privacy-accept'
    say 'until windows []'
    say 'until idle true'
    say 'tap book-little-cloud'
    say 'until screen "book" 60'
    say 'until idle true'
    say 'back'
    say 'until screen "store" 30'
    # The login reminder comes back from a book as well; the rate popup waits for it.
    say 'until windows ["alert-login"] 10'
    say 'until idle true'
    say 'tap alert-cancel'
    say 'until windows ["rate-popup"] 10'
    say 'until idle true'
    expect_value opened '[]'
}

start yes
to_the_prompt
say 'tap rate-yes'
say 'until idle true'
say 'tap rate-store-button'
say 'until windows ["rate-popup","parent-gate"]'
say 'until idle true'
expect_value opened '[]'
say 'tap gate-close'
say 'until windows ["rate-popup"]'
say 'until idle true'
expect_value opened '[]'
say 'tap rate-store-button'
say 'until windows ["rate-popup","parent-gate"]'
pass_gate
say 'until windows []'
expect_value opened '["https://storyshelf.example/s/ge3dg"]'
finish

start no
to_the_prompt
say 'tap rate-no'
say 'until idle true'
say 'tap rate-write'
say 'until windows ["rate-popup","parent-gate"]'
say 'until idle true'
expect_value opened '[]'
pass_gate
say 'until windows []'
case $(value opened) in
'["mailto:help@storyshelf.example?subject='*'&body='*'"]') ;;
*) fail "the letter to support was not opened: $(value opened)" ;;
esac
finish

start close
to_the_prompt
say 'tap rate-close'
say 'until windows []'
say 'until idle true'
expect_value opened '[]'
finish

# The language popup, from the settings behind the gate: it marks Russian, and the shelf stays as it was.
start language
say 'until screen "store" 60'
say 'until idle true'
say 'tap privacy-accept'
say 'until windows []'
say 'until idle true'
shelf=$(value shelf)
say 'tap settings'
say 'until windows ["parent-gate"]'
pass_gate
say 'until windows []'
say 'until idle true'
# The panel slides in from the side.
say 'wait 1'
say 'tap settings-language'
say 'until windows ["language-popup"]'
say 'until idle true'
say 'tap language-en'
say 'wait 1'
expect_value shelf "$shelf"
say 'tap language-close'
say 'until windows []'
expect_value opened '[]'
finish

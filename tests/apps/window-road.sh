#!/bin/sh
# The first road in a real window: the app under Xvfb against a local store with the sample library, driven by
# the X server's mouse and keyboard. It accepts the privacy policy, opens the packed book from the shelf, goes
# back with Escape and ends on the window system's quit. Each step is retried until the app's log shows it done.
# Usage: window-road.sh STORYSHELF LOCAL_STORE SAMPLES
set -eu
app=$1
localstore=$2
samples=$3
work=$(mktemp -d)
xvfb=
server=
shelf=
trap 'for p in $shelf $server $xvfb; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY

export STORYSHELF_STORE=window STORYSHELF_ACCESS_KEY=w4Nq8Tz2Lx6Rp3Vk
"$localstore" "$samples/store" >"$work/address" &
server=$!
for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.1; done
STORYSHELF_SERVER=$(head -n1 "$work/address")
export STORYSHELF_SERVER

export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
(cd "$(dirname "$app")/.." && exec "./bin/$(basename "$app")" --size 640x360) 2>"$work/app.log" &
shelf=$!

# Runs the action until the log holds the text, for at most a minute.
until_logged() { # TEXT ACTION...
    text=$1
    shift
    for _ in $(seq 300); do
        grep -q "$text" "$work/app.log" && return 0
        kill -0 "$shelf" 2>/dev/null || { echo "the app ended early:"; tail -n 20 "$work/app.log"; exit 1; }
        "$@" >/dev/null 2>&1 || true
        sleep 0.2
    done
    echo "never logged '$text':"
    tail -n 20 "$work/app.log"
    exit 1
}
window() { xdotool search --sync --name '^Storyshelf$' | head -n1; }
click() { # X Y in window pixels
    xdotool mousemove --window "$(window)" "$1" "$2" mousedown 1 sleep 0.1 mouseup 1
}
nothing() { :; }
accept_and_open() {
    click 320 257
    # The first cover on the shelf's top row, below the banners.
    click 144 190
}

until_logged "Store loaded" nothing
# The privacy alert's accept button, then the shelf's first book, until the book is open.
until_logged "Book opened: little-cloud" accept_and_open
# Escape is the back key: the store loads again.
lines=$(grep -c "Store loaded" "$work/app.log")
for _ in $(seq 300); do
    [ "$(grep -c "Store loaded" "$work/app.log")" -gt "$lines" ] && break
    xdotool key --window "$(window)" Escape >/dev/null 2>&1 || true
    sleep 1
done
[ "$(grep -c "Store loaded" "$work/app.log")" -gt "$lines" ] || { echo "Escape did not lead back"; exit 1; }
kill -TERM "$shelf"
code=0
wait "$shelf" || code=$?
shelf=
# A machine with no sound card runs the app silent, with one warning that says so.
if [ "$code" -ne 0 ] || grep "^\[error\]\|^\[warning\]" "$work/app.log" | grep -qv "no sound device"; then
    echo "the app ended with $code:"
    tail -n 20 "$work/app.log"
    exit 1
fi

# Sourced by the drive road scripts of the app, which take the drive program and the local store first. `serve`
# starts a local store; `begin` starts the app under drive and feeds it line by line, so that a road can answer what
# the app shows. Makes $work, a folder that goes, with the app and the store that run, when the script exits. For the
# app, the caller sets $home, $size and $digits (a file of "word digit" lines, made by gate_words from a translations
# file).
drive=$1
localstore=$2
work=$(mktemp -d)
trap 'stop_all; rm -rf "$work"' EXIT
road=
app=
server=

# Starts local-store on FOLDER, with any further options before it, and exports its address; a running one stops.
serve() { # FOLDER [OPTIONS]
    stop_store
    folder=$1
    shift
    rm -f "$work/address"
    "$localstore" "$@" "$folder" >"$work/address" &
    server=$!
    for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.1; done
    STORYSHELF_SERVER=$(head -n1 "$work/address")
    export STORYSHELF_SERVER
}
stop_store() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    server=
}
# Ends the app and the store that are running.
stop_all() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
    app=
    stop_store
}

begin() { # NAME
    road=$1
    rm -f "$work/in" "$work/out"
    mkfifo "$work/in" "$work/out"
    "$drive" --app --size "$size" --home "$home" <"$work/in" >"$work/out" 2>"$work/$road.err" &
    app=$!
    exec 3>"$work/in" 4<"$work/out"
}
fail() {
    echo "road '$road': $*"
    exec 3>&-
    wait "$app" 2>/dev/null || true
    app=
    tail -n 25 "$work/$road.err"
    exit 1
}
say() { printf '%s\n' "$*" >&3; }
# Reads the state line into $state.
look() {
    say state
    IFS= read -r state <&4 || fail "drive stopped"
}
finish() {
    say 'expect errors []'
    exec 3>&- 4<&-
    wait "$app" || fail "a line failed"
    app=
}
gate_words() { # TRANSLATIONS: the digit words of the gate's question, one "word digit" pair a line
    sed -n 's/^\([0-9]\) = \(.*\)$/\2 \1/p' "$1" >"$digits"
}
# One value of the state, as its JSON text (a list, an object of plain values, a string, a number, true, false or
# null).
value() { # KEY
    look
    printf '%s\n' "$state" | sed -n "s/.*\"$1\":\(\[[^]]*\]\|{[^}]*}\|null\|\"[^\"]*\"\|[a-z0-9]*\).*/\1/p"
}
expect_value() { # KEY JSON
    got=$(value "$1")
    [ "$got" = "$2" ] || fail "$1 is $got, not $2"
}
# Reads the question of the gate that is open or opening and taps the digits that it names, as a parent would.
pass_gate() {
    say 'until idle true 5'
    look
    question=$(printf '%s\n' "$state" | sed -n 's/.*"gate":"\([^"]*\)".*/\1/p')
    [ -n "$question" ] || fail "no gate question in $state"
    if [ -n "${shots:-}" ]; then say "shot $shots/gate.png"; fi
    for word in $(printf '%s\n' "$question" | tr -d ','); do
        digit=$(awk -v w="$word" '$1 == w { print $2 }' "$digits")
        [ -n "$digit" ] || fail "the gate asks for '$word'"
        say "tap digit-$digit"
    done
    say 'until idle true 5'
}

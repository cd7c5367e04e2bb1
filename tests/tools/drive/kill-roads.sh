#!/bin/sh
# The app killed (SIGKILL) at random moments of a first start, a book's download and its unpacking, and started
# again on the same device each time: every start must come up, keep the user that the device registered as (its
# user id, user key and device id, once it has them), and the book must in the end arrive whole, equal to its
# archive, and open. When a book has arrived, the device starts over with a fresh home, so that every first start
# and every phase is met again, until the kills are spent.
# Usage: kill-roads.sh DRIVE LOCAL_STORE STORE_BUILDER DATATREE SAMPLES [KILLS [SEED]]
# KILLS (default: STORYSHELF_KILLS, else 3) is how many kills land on a running app; SEED (default:
# STORYSHELF_KILL_SEED, else 1) picks the moments. Each kill waits for one phase in turn: a moment of the start,
# the archive from its creation to its last byte, an unpacking under way in that start.
set -eu
drive=$1
localstore=$2
builder=$3
datatree=$4
samples=$5
kills=${6:-${STORYSHELF_KILLS:-3}}
seed=${7:-${STORYSHELF_KILL_SEED:-1}}
work=$(mktemp -d)
server=
app=
killer=
stop_killer() {
    if [ -n "$killer" ]; then kill "$killer" 2>/dev/null || true; wait "$killer" 2>/dev/null || true; fi
    killer=
}
stop() {
    stop_killer
    if [ -n "$app" ]; then kill -9 "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
    app=
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    server=
}
trap 'stop; rm -rf "$work"' EXIT
# A conversation with an app that may be killed at any line: a write to its closed input must not end the script.
trap '' PIPE

# The store offers the sample story again under a key of its own, so that it has to be downloaded.
store="$work/store"
cp -r "$samples/store" "$store"
mkdir -p "$store/books/rain-song"
archive="$store/books/rain-song/android-ru-lowres.zip"
cp "$store/books/little-cloud/android-ru-lowres.zip" "$archive"
cat <<'EOF' | "$builder" catalogue >"$store/data.bor"
{"locales": {"ru": {"books": [
  {"key": "little-cloud", "title": "Маленькое облачко", "version": 1, "type": "2d_book", "platforms": ["android"]},
  {"key": "rain-song", "title": "Песенка дождя", "version": 1, "type": "2d_book", "platforms": ["android"]}
]}}}
EOF
printf 'stamp-1' >"$store/data.time"
mkdir -p "$work/expected"
unzip -q "$archive" -d "$work/expected"

# Slow enough that the download spans a few seconds, so that kills fall inside it.
archive_size=$(wc -c <"$archive")
rate=$((archive_size / 3 + 1))
export STORYSHELF_STORE=kills STORYSHELF_ACCESS_KEY=Wd6Hs3Jq9Mb2Xc7R
"$localstore" --rate "$rate" "$store" >"$work/address" &
server=$!
for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.1; done
STORYSHELF_SERVER=$(head -n1 "$work/address")
export STORYSHELF_SERVER

# The random moments: one fraction in [0, 1) a line, from the seed.
awk -v seed="$seed" -v n=$((kills * 4 + 10)) 'BEGIN { srand(seed); for (i = 0; i < n; i++) printf "%.3f\n", rand() }' \
    >"$work/moments"
moment=0
next_fraction() { # sets $fraction
    moment=$((moment + 1))
    fraction=$(sed -n "${moment}p" "$work/moments")
}

failed() { # ROUND REASON
    echo "round $1: $2"
    tail -n 25 "$work/round.err"
    exit 1
}

# What the device holds of its user, from the user store on the disk: "USER_ID KEY_CHECKSUM DEVICE_ID", each "-"
# while it is absent. The key itself is compared by its checksum and never printed.
user_of() { # HOME
    prefs="$1/data/prefs-user-prefs.txt"
    if [ ! -s "$prefs" ]; then echo "- - -"; return; fi
    "$datatree" binmsg json <"$prefs" >"$work/prefs.json" || { echo "unreadable"; return; }
    field() { sed -n "s/.*\"$1\":\"\([^\"]*\)\".*/\1/p" "$work/prefs.json"; }
    id=$(field user_id)
    key=$(field user_key)
    device=$(field device_id)
    sum=-
    [ -z "$key" ] || sum=$(printf '%s' "$key" | cksum | cut -d' ' -f1)
    echo "${id:--} $sum ${device:--}"
}

# Once the device holds a user, every later start must hold the same one: each of the three parts, once present,
# stays as it was.
kept_user() { # ROUND BEFORE AFTER
    set -- "$1" $2 $3
    round=$1
    shift
    for part in 1 2 3; do
        eval "held=\${$part}"
        eval "holds=\${$((part + 3))}"
        [ "$held" = "-" ] || [ "$held" = "$holds" ] || failed "$round" "the device's user changed (part $part: $held to $holds)"
    done
}

# Waits in the background for the phase, then a random part of a second more, and kills the app.
arm_killer() { # PHASE HOME FRACTION
    (
        # The app's input and output stay with the conversation, so that closing its input ends it.
        exec 3>&- 4<&-
        phase=$1 home=$2 fraction=$3
        book="$home/data/files/rain-song-ru"
        until case $phase in
            start) true ;;
            download) [ -e "$book.zip" ] ;;
            # Only while this start unpacks: neither a book in place nor a folder that an earlier kill left half
            # unpacked is a moment of its unpacking.
            unpack) [ -d "$book-tmp" ] && [ "$book-tmp" -nt "$work/started" ] ;;
        esac; do
            kill -0 "$app" 2>/dev/null || exit 0
            sleep 0.01
        done
        case $phase in
            start) sleep "$(awk -v f="$fraction" 'BEGIN { print f * 4 }')" ;;
            download) sleep "$(awk -v f="$fraction" 'BEGIN { print f * 3 }')" ;;
            unpack) sleep "$(awk -v f="$fraction" 'BEGIN { print f * 0.3 }')" ;;
        esac
        # What the disk shows at the kill, for the report: the wait says where a kill aims, this where it landed.
        if [ -d "$book-tmp" ] && [ "$book-tmp" -nt "$work/started" ]; then found="the unpacking"
        elif [ -d "$book-tmp" ]; then found="a folder left half unpacked"
        elif [ -d "$book" ]; then found="the book in place"
        elif [ -e "$book.zip" ]; then found="an archive of $(wc -c <"$book.zip") bytes"
        else found="no archive"; fi
        [ -s "$home/data/prefs-user-prefs.txt" ] || found="$found, no user store"
        printf '%s\n' "$found" >"$work/landed"
        kill -9 "$app" 2>/dev/null || true
    ) &
    killer=$!
}

say() { printf '%s\n' "$*" >&3 2>/dev/null || true; }
# Reads the state line into $state; false once the app has gone.
look() {
    say state
    IFS= read -r state <&4
}

# One start of the app on HOME: through the privacy alert, to the story's download, until it has arrived, or
# until the app is killed.
start_app() { # HOME
    rm -f "$work/in" "$work/out"
    mkfifo "$work/in" "$work/out"
    "$drive" --app --size 320x240 --home "$1" <"$work/in" >"$work/out" 2>"$work/round.err" &
    app=$!
    exec 3>"$work/in" 4<"$work/out"
}
converse() {
    say 'until screen "store" 60'
    say 'until idle true'
    look || return 0
    case "$state" in *'"windows":["privacy-alert"]'*)
        say 'tap privacy-accept'
        say 'until windows []'
        say 'until idle true'
        look || return 0 ;;
    esac
    case "$state" in *'"downloaded":["little-cloud","rain-song"]'*) return 0 ;; esac
    say 'tap book-rain-song'
    say 'until windows ["book-popup"]'
    say 'until idle true'
    say 'tap download'
    say 'until downloaded ["little-cloud","rain-song"] 120'
    say 'expect errors []'
}
end_app() { # sets $status to drive's exit status
    exec 3>&-
    status=0
    # Quietly: the shell would report the kill.
    wait "$app" 2>/dev/null || status=$?
    exec 4<&-
    app=
}

# The book arrived: the folder equals the archive, and a clean start opens it with no error.
check_book() { # ROUND HOME
    diff -r "$work/expected" "$2/data/files/rain-song-ru" >"$work/diff" || { cat "$work/diff"; failed "$1" "the book folder differs from its archive"; }
    "$drive" --app --size 320x240 --home "$2" >"$work/round.out" 2>"$work/round.err" <<'EOF' || failed "$1" "the book does not open"
until screen "store" 60
until idle true
expect downloaded ["little-cloud","rain-song"]
tap book-rain-song
until screen "book" 60
until idle true
expect loadError null
expect errors []
EOF
}

landed=0
round=0
devices=0
phases="start download unpack"
while [ "$landed" -lt "$kills" ] || [ "$devices" -eq 0 ]; do
    devices=$((devices + 1))
    home="$work/device-$devices"
    mkdir -p "$home"
    user=$(user_of "$home")
    while :; do
        round=$((round + 1))
        # A guard against a loop without end, should the kills stop landing; a kill that misses its phase is tried
        # again on a new moment.
        [ "$round" -le $((kills * 4 + 10)) ] || failed "$round" "only $landed of $kills kills landed"
        start_app "$home"
        rm -f "$work/landed"
        touch "$work/started"
        if [ "$landed" -lt "$kills" ]; then
            phase=$(echo $phases | cut -d' ' -f$((landed % 3 + 1)))
            next_fraction
            arm_killer "$phase" "$home" "$fraction"
        fi
        converse
        end_app
        stop_killer
        now=$(user_of "$home")
        [ "$now" != unreadable ] || failed "$round" "the user store does not read"
        kept_user "$round" "$user" "$now"
        user=$now
        case $status in
        0) break ;;
        137)
            landed=$((landed + 1))
            echo "round $round: killed waiting for its $phase, at $(cat "$work/landed" 2>/dev/null) ($landed of $kills);" \
                "user ${now%% *}"
            ;;
        *) failed "$round" "drive ended with $status" ;;
        esac
    done
    [ "${user%% *}" != "-" ] || failed "$round" "the device never registered"
    check_book "$round" "$home"
    echo "device $devices: the book arrived whole and opens, after round $round"
done
echo "$landed kills over $round starts on $devices devices"

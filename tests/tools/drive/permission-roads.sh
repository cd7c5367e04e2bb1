#!/bin/sh
# The start-up permission request under drive --app, by taps only: storage refused shows its explanation and keeps
# the store closed, however often the button asks again; storage refused for good leads from the explanation to the
# quit dialog, whose button closes the app; and a first start that grants sees no dialog at all.
# Usage: permission-roads.sh DRIVE LOCAL_STORE SAMPLES
set -eu
. "$(dirname "$0")/road-kit.sh"
samples=$3

export STORYSHELF_STORE=samples STORYSHELF_ACCESS_KEY=Kp5Tz8Lr2Vx7Nw3q
serve "$samples/store"

storage=android.permission.WRITE_EXTERNAL_STORAGE
run() { # NAME, further drive options, then the script on standard input
    name=$1
    shift
    "$drive" --app --size 320x240 --home "$work/$name" "$@" >"$work/$name.out" 2>"$work/$name.err"
}
failed() { # NAME
    echo "road '$1' failed:"; tail -n 25 "$work/$1.err"; exit 1
}

# Refused: the explanation; its button asks again, is refused again, and the store stays closed.
run refused --permission "$storage=refuse" <<'EOF' || failed refused
until windows ["permission-dialog"] 30
wait 1
expect screen "starting"
tap alert-ok
wait 0.5
until windows ["permission-dialog"] 30
wait 1
tap alert-ok
wait 2
expect windows ["permission-dialog"]
expect screen "starting"
expect opened []
expect errors []
EOF

# Refused for good: the explanation's button finds that the system no longer asks, and the quit dialog follows;
# its button opens the settings and the app closes, so the last line cannot run.
if run forever --permission "$storage=forever" <<'EOF'
until windows ["permission-dialog"] 30
wait 1
tap alert-ok
wait 0.5
until windows ["permission-dialog"] 30
wait 1
expect screen "starting"
expect errors []
tap alert-ok
wait 1
EOF
then
    echo "road 'forever': the app did not close from the quit dialog"; exit 1
fi
grep -q "line 10: the app has quit" "$work/forever.err" || failed forever

# Granted, as on every first start: no dialog, and the store opens.
run granted <<'EOF' || failed granted
until screen "store" 60
expect errors []
EOF
echo "permission roads: 3 passed, 0 failed"

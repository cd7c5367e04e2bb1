#!/bin/sh
# The sample 3D pop-up book under drive: its cover opens; pages turn by the player's page change, by finger,
# forward and back, and by the drawn button of a read page; a short slow drag falls back; both covers close and
# open again; pop-up figures stand up on their page and lie down before it turns away; a tilt of the device moves
# the camera of the front view. Logs no error.
# Usage: book3d.sh DRIVE SAMPLE_BOOK
set -eu
drive=$1
sample=$2

script='until book {"cover":"front","view":"top","tilted":false,"turning":false}
until book {"cover":"moving","view":"top","tilted":false,"turning":false}
until screen "book"
until idle true
expect page 0
expect book {"cover":"open","view":"top","tilted":false,"turning":false}
expect figures null
drag 0.7 0.5 0.6 0.5 4
expect book {"cover":"open","view":"top","tilted":false,"turning":true}
until idle true
expect page 0
drag 0.7 0.5 0.3 0.5 0.5
until page 1
until idle true
expect book {"cover":"open","view":"front","tilted":false,"turning":false}
expect figures {"up":4,"down":0}
page 2
until figures {"up":0,"down":4}
until page 2
until idle true
expect book {"cover":"open","view":"top","tilted":false,"turning":false}
tap 0.694 0.755
until page 3
until idle true
page 2
until page 2
until idle true
drag 0.3 0.5 0.7 0.5 0.5
until page 1
until idle true
expect figures {"up":4,"down":0}
page 0
until page 0
until idle true
drag 0.3 0.5 0.7 0.5 0.5
until book {"cover":"front","view":"top","tilted":false,"turning":false}
until idle true
expect page 0
drag 0.7 0.5 0.3 0.5 0.5
until book {"cover":"open","view":"top","tilted":false,"turning":false}
until idle true
page 6
until page 6
until idle true
drag 0.7 0.5 0.3 0.5 0.5
until book {"cover":"back","view":"top","tilted":false,"turning":false}
until idle true
drag 0.3 0.5 0.7 0.5 0.5
until book {"cover":"open","view":"top","tilted":false,"turning":false}
until idle true
expect page 6
page 5
until page 5
until idle true
expect book {"cover":"open","view":"front","tilted":false,"turning":false}
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
tilt 0.3 -0.6 -0.7
wait 0.5
expect book {"cover":"open","view":"front","tilted":true,"turning":false}
expect errors []
'

printf '%s' "$script" | "$drive" --book "$sample" --size 480x270 >/dev/null || { echo "drive --book $sample failed"; exit 1; }

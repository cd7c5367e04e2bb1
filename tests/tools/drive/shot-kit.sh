# Sourced by the drive road scripts of a book that check pictures, which take the drive program and the shot probe
# first. Makes $work, a folder that goes when the script exits, for the shots that `count` reads.
drive=$1
probe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The pixels within TOLERANCE of COLOUR in a rectangle of $work/SHOT.png, given in fractions of the picture.
count() { # SHOT X1 Y1 X2 Y2 COLOUR TOLERANCE
    "$probe" "$work/$1.png" "$2" "$3" "$4" "$5" "$6" "$7" | cut -d' ' -f1
}

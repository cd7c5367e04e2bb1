#!/usr/bin/env bash
# Builds build/PRESET (default release) and runs every test. Needs no display, GPU, sound card or network.
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-release}
scripts/install-packages.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"

#!/usr/bin/env bash
# Runs clang-tidy over every source of ours against the compile database of the given build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! git ls-files '*.cpp' | xargs -r -P "$(nproc)" -n 4 clang-tidy-19 -p "$build" --quiet >"$log" 2>&1; then
  # Progress lines and counts of suppressed warnings hide the findings.
  grep -v -e 'warnings generated' -e '^\[[0-9]*/[0-9]*\] Processing file' "$log" | head -n 200 || true
  echo "tidy: failed"
  exit 1
fi
echo "tidy: clean"

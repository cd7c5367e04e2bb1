#!/usr/bin/env bash
# Installs missing packages, builds build/release, starts a local store with the sample library, opens the app in a
# window and stops the store when the app ends. Arguments go to the app (e.g. --size 1600x900).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-packages.sh
cmake --preset release >/dev/null
cmake --build --preset release
cd build/release

# The local store's name and key are the app's settings too; a set value is kept.
export STORYSHELF_STORE=${STORYSHELF_STORE:-samples}
if [ -z "${STORYSHELF_ACCESS_KEY:-}" ]; then
  STORYSHELF_ACCESS_KEY=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  export STORYSHELF_ACCESS_KEY
fi

address=$(mktemp)
./bin/local-store samples/store >"$address" &
store=$!
trap 'kill "$store" 2>/dev/null || true; wait "$store" 2>/dev/null || true; rm -f "$address"' EXIT
for _ in $(seq 100); do
  [ -s "$address" ] && break
  kill -0 "$store" 2>/dev/null || { echo "run.sh: the local store did not start" >&2; exit 1; }
  sleep 0.1
done
STORYSHELF_SERVER=$(head -n1 "$address")
export STORYSHELF_SERVER
# The sample store's own policy page, and an address that goes nowhere, so that both settings buttons can be tried.
export STORYSHELF_PRIVACY_URL=${STORYSHELF_PRIVACY_URL:-$STORYSHELF_SERVER/$STORYSHELF_STORE/privacy.html}
export STORYSHELF_SUPPORT_MAIL=${STORYSHELF_SUPPORT_MAIL:-support@storyshelf.example}
echo "run.sh: the sample store is at $STORYSHELF_SERVER/$STORYSHELF_STORE" >&2
./bin/storyshelf "$@"

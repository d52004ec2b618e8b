#!/usr/bin/env bash
# Usage: scripts/build.sh BUILD_DIR [cmake options...]
# Configures BUILD_DIR with the options given (warnings as errors unless they
# say otherwise) and builds Sonvale in it. Every run configures again, so the
# options always hold; cmake's own errors and warnings are shown.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$root" -B "$dir" -G Ninja --log-level=WARNING -DSONVALE_WERROR=ON "$@"
cmake --build "$dir" -j "${SONVALE_JOBS:-$(nproc)}"

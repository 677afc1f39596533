#!/usr/bin/env bash
# A local folder of FILES files (default 100000) listed into the file pane, offscreen: the time,
# the peak memory and the longest time the event loop was held up, while listing and after each
# later step (sorts, view styles, selections, listing again). Beside it, in the same run, the time
# `ls -l` takes for the same folder (every entry read and stat'ed, sorted, written out).
#
#   bench/local_listing.sh [BUILD_DIR]      (default: build; FILES=100000)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
FILES="${FILES:-100000}"

cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target bench_local_listing >/dev/null

FOLDER="$(mktemp -d)"
trap 'rm -rf "$FOLDER"' EXIT
(cd "$FOLDER" && seq -f "file-%06g.dat" 0 $((FILES - 1)) | xargs touch)

ls -l "$FOLDER" >/dev/null # warm the cache for both
START=$(date +%s%N)
ls -l "$FOLDER" >/dev/null
echo "ls -l             $(( ($(date +%s%N) - START) / 1000000 )) ms"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/bench_local_listing" "$FOLDER" 2>/dev/null

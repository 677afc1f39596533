#!/usr/bin/env bash
# Terminal speed: the same seeded 50 MiB VT100 stream fed to the Telnet window's terminal and to
# libvterm (Debian's libvterm-dev, from scripts/install-deps.sh), median MB/s of each over RUNS runs.
#
#   bench/telnet_screen/telnet_screen.sh [BUILD_DIR]      (default: build; RUNS=5, SIZE_MIB=50, SEED=1)
#   COMPARE="top.raw vi.raw" bench/telnet_screen/telnet_screen.sh   final screens of captured streams
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
RUNS="${RUNS:-5}"
SIZE_MIB="${SIZE_MIB:-50}"
SEED="${SEED:-1}"

if ! pkg-config --exists vterm; then
    echo "libvterm is missing: run scripts/install-deps.sh (package libvterm-dev)" >&2
    exit 1
fi
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target telnet_engine >/dev/null
mkdir -p "$BUILD_DIR/bench"
# The engine's build flags (RelWithDebInfo: -O2) for the program too.
g++ -std=c++20 -O2 -g -DNDEBUG -fPIC -I"$ROOT/src/telnet" "$ROOT/bench/telnet_screen/telnet_screen.cpp" \
    "$BUILD_DIR/src/telnet/libtelnet_engine.a" $(pkg-config --cflags --libs Qt6Core vterm) \
    -o "$BUILD_DIR/bench/telnet_screen"
if [ -n "${COMPARE:-}" ]; then
    # shellcheck disable=SC2086 # a list of captured streams
    exec "$BUILD_DIR/bench/telnet_screen" --compare $COMPARE
fi
"$BUILD_DIR/bench/telnet_screen" "$SIZE_MIB" "$RUNS" "$SEED"

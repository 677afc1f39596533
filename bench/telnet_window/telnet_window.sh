#!/usr/bin/env bash
# Window speed: one captured terminal stream (ls -lR --color, lines ended CR LF as a pty ends them)
# sent from a loopback peer into the real Telnet window, and written into an 80x24 tmux pane, in
# the same run. Prints the median time and rate of each over RUNS runs and their ratio.
#
#   bench/telnet_window/telnet_window.sh [BUILD_DIR]      (default: build; RUNS=3, SIZE_MB=20)
#
# Without DISPLAY the window paints on the offscreen platform; with one (Xvfb) into a real X window.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
RUNS="${RUNS:-3}"
SIZE_MB="${SIZE_MB:-20}"

command -v tmux >/dev/null || { echo "tmux is missing (Debian package tmux)" >&2; exit 1; }
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target bench_telnet_window >/dev/null

WORK="$(mktemp -d)"
SOCKET="corvane-bench-$$"
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
STREAM="$WORK/stream"
while :; do ls -lR --color=always /usr /etc 2>/dev/null || break; done | head -c "$((SIZE_MB * 1000000))" \
    | sed 's/$/\r/' >"$STREAM"
BYTES=$(stat -c %s "$STREAM")

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

tmux_once() {
    # The server is up before the clock starts; the pane's program signals when cat is done.
    tmux -L "$SOCKET" -f /dev/null new-session -d -s idle -x 80 -y 24 2>/dev/null || true
    local start end
    start=$(date +%s.%N)
    tmux -L "$SOCKET" new-session -d -s run -x 80 -y 24 "cat '$STREAM'; tmux -L '$SOCKET' wait-for -S done"
    tmux -L "$SOCKET" wait-for done
    end=$(date +%s.%N)
    tmux -L "$SOCKET" kill-session -t run 2>/dev/null || true
    echo "$end - $start" | bc -l
}

PLATFORM=()
[ -n "${DISPLAY:-}" ] || PLATFORM=(-platform offscreen)
WINDOW_TIMES=() TMUX_TIMES=() HELD=()
for ((run = 0; run < RUNS; run++)); do
    # One window run, then one tmux run: load changes during the run shift both alike.
    read -r seconds held < <("$BUILD_DIR/bin/bench_telnet_window" "$STREAM" 1 "${PLATFORM[@]}" 2>/dev/null)
    WINDOW_TIMES+=("$seconds") HELD+=("$held")
    TMUX_TIMES+=("$(tmux_once)")
done

WINDOW=$(printf '%s\n' "${WINDOW_TIMES[@]}" | median)
TMUX=$(printf '%s\n' "${TMUX_TIMES[@]}" | median)
HELD_MAX=$(printf '%s\n' "${HELD[@]}" | sort -g | tail -1)
printf 'Captured stream: %d bytes (ls -lR --color), median of %d runs, %s\n' "$BYTES" "$RUNS" \
    "$([ -n "${DISPLAY:-}" ] && echo "X display $DISPLAY" || echo "offscreen")"
printf '  Telnet window  %7.3f s  %7.1f MB/s  (event loop held at most %d ms)\n' "$WINDOW" \
    "$(echo "$BYTES / $WINDOW / 1000000" | bc -l)" "$HELD_MAX"
printf '  tmux           %7.3f s  %7.1f MB/s\n' "$TMUX" "$(echo "$BYTES / $TMUX / 1000000" | bc -l)"
printf '  window / tmux speed  %.2f\n' "$(echo "$TMUX / $WINDOW" | bc -l)"

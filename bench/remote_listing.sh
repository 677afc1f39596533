#!/usr/bin/env bash
# A server folder of FILES files (default 100000) listed by the FTP window at login, offscreen, from
# pyftpdlib and (as root) vsftpd on loopback; beside it, in the same run and round by round, curl's
# time for the same LIST in active mode. Both are timed alike, from the moment the script starts the
# program, process start included: curl until it exits, the window until its last row is shown.
# Prints each median of RUNS (default 3) and the window's ratio to curl.
#
#   bench/remote_listing.sh [BUILD_DIR]      (default: build; FILES=100000 RUNS=3)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
FILES="${FILES:-100000}"
RUNS="${RUNS:-3}"

source "$ROOT/bench/servers.sh"
bench_build bench_remote_listing
bench_work
mkdir -p "$WORK/served" "$WORK/home"
chmod 755 "$WORK/served"
(cd "$WORK/served" && seq -f "file-%06g.dat" 0 $((FILES - 1)) | xargs touch)

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

measure() { # NAME ADDRESS PORT
    local curl_ms=() window_ms=() line=""
    for _ in $(seq "$RUNS"); do
        local start
        start=$(date +%s%N)
        curl -s -P - --disable-eprt "ftp://$2:$3/" -o /dev/null
        curl_ms+=($(( ($(date +%s%N) - start) / 1000000 )))
        line=$(BENCH_LAUNCHED_NS=$(date +%s%N) CORVANE_HOME="$WORK/home" QT_QPA_PLATFORM=offscreen \
            "$BUILD_DIR/bin/bench_remote_listing" "$2" "$3" 2>/dev/null)
        window_ms+=($(echo "$line" | awk '{print $2}'))
    done
    local curl_median window_median
    curl_median=$(printf '%s\n' "${curl_ms[@]}" | median)
    window_median=$(printf '%s\n' "${window_ms[@]}" | median)
    echo "$1: curl ${curl_median} ms, $line (median ${window_median} ms), ratio $(awk "BEGIN {printf \"%.2f\", $window_median / ($curl_median > 0 ? $curl_median : 1)}")"
}

start_pyftpdlib PYFTPDLIB_PORT "$WORK/served"
measure pyftpdlib 127.0.0.1 "$PYFTPDLIB_PORT"

if start_vsftpd VSFTPD_PORT 127.0.0.1 "$WORK/served"; then
    measure vsftpd 127.0.0.1 "$VSFTPD_PORT"
fi

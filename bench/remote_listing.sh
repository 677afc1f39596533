#!/usr/bin/env bash
# A server folder of FILES files (default 100000) listed by the FTP window at login, offscreen, from
# pyftpdlib and (as root) vsftpd on loopback; beside it, in the same run, curl's time for the same
# LIST in active mode. Prints each median of RUNS (default 3) and the window's ratio to curl.
#
#   bench/remote_listing.sh [BUILD_DIR]      (default: build; FILES=100000 RUNS=3)
set -euo pipefail
. "$(dirname "$0")/vsftpd_conf.sh"

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
FILES="${FILES:-100000}"
RUNS="${RUNS:-3}"

cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target bench_remote_listing >/dev/null

WORK="$(mktemp -d)"
SERVER_PID=""
cleanup() {
    [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/served" "$WORK/home" "$WORK/empty"
chmod 755 "$WORK" "$WORK/served"
(cd "$WORK/served" && seq -f "file-%06g.dat" 0 $((FILES - 1)) | xargs touch)

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; return 1; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

measure() { # NAME PORT
    local curl_ms=() window_ms=() line=""
    for _ in $(seq "$RUNS"); do
        local start=$(date +%s%N)
        curl -s -P - --disable-eprt "ftp://127.0.0.1:$2/" -o /dev/null
        curl_ms+=($(( ($(date +%s%N) - start) / 1000000 )))
        line=$(CORVANE_HOME="$WORK/home" QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/bench_remote_listing" 127.0.0.1 "$2" 2>/dev/null)
        window_ms+=($(echo "$line" | awk '{print $2}'))
    done
    local curl_median=$(printf '%s\n' "${curl_ms[@]}" | median)
    local window_median=$(printf '%s\n' "${window_ms[@]}" | median)
    echo "$1: curl ${curl_median} ms, $line (median ${window_median} ms), ratio $(awk "BEGIN {printf \"%.2f\", $window_median / ($curl_median > 0 ? $curl_median : 1)}")"
}

PORT=$(free_port)
/usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$PORT" -d "$WORK/served" >/dev/null 2>&1 &
SERVER_PID=$!
wait_port "$PORT"
measure pyftpdlib "$PORT"
kill "$SERVER_PID"; SERVER_PID=""

if [ "$(id -u)" -eq 0 ] && [ -x /usr/sbin/vsftpd ]; then
    PORT=$(free_port)
    write_vsftpd_conf "$WORK/vsftpd.conf" 127.0.0.1 "$PORT" "$WORK/served" "$WORK/empty"
    /usr/sbin/vsftpd "$WORK/vsftpd.conf" >/dev/null 2>&1 &
    SERVER_PID=$!
    wait_port "$PORT"
    measure vsftpd "$PORT"
fi

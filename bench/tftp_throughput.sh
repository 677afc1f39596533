#!/usr/bin/env bash
# TFTP throughput on loopback: the same 40 MiB get and put between the real programs (tftp-hpa and
# atftp against tftpd-hpa and atftpd) and between this suite's engines and them, at 512, 1428 and
# 8192-byte blocks. The "ours" client runs as the TFTP client window runs it: on the engine's worker
# thread, its progress queued to an event loop. Prints, per block size and direction, a client-by-server table of the median
# throughput in MB/s (10^6 bytes a second) over RUNS runs; every run is checked with cmp.
#
#   bench/tftp_throughput.sh [BUILD_DIR]      (default: build; RUNS=3, SIZE_MIB=40, BLOCK_SIZES="512 1428 8192")
#
# tftp-hpa asks for no options, so it appears at 512 only. tftpd-hpa changes its root folder,
# which needs root; without root its column reads "-".
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
RUNS="${RUNS:-3}"
SIZE_MIB="${SIZE_MIB:-40}"
BLOCK_SIZES="${BLOCK_SIZES:-512 1428 8192}"

source "$ROOT/bench/servers.sh"
bench_build corvane_tftp
OURS="$BUILD_DIR/bin/corvane_tftp"

TFTPD_HPA=""
for candidate in "${CORVANE_TFTPD_HPA:-}" /usr/sbin/in.tftpd /opt/corvane-peers/tftpd-hpa/in.tftpd; do
    if [ -n "$candidate" ] && [ -x "$candidate" ] && "$candidate" -V 2>&1 | grep -q tftp-hpa; then
        TFTPD_HPA="$candidate"
        break
    fi
done
[ "$(id -u)" -eq 0 ] || TFTPD_HPA=""
ATFTPD=""
for candidate in "$(command -v atftpd || true)" /usr/sbin/atftpd /opt/corvane-peers/atftpd/atftpd; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
        ATFTPD="$candidate"
        break
    fi
done

bench_work

mkdir -p "$WORK/served" "$WORK/local"
head -c $((SIZE_MIB * 1024 * 1024)) /dev/urandom >"$WORK/served/big.bin"
cp "$WORK/served/big.bin" "$WORK/source.bin"
BYTES=$((SIZE_MIB * 1024 * 1024))

declare -A PORT
[ -n "$TFTPD_HPA" ] && start_tftpd_hpa "PORT[tftpd-hpa]" "$TFTPD_HPA" "$WORK/served"
[ -n "$ATFTPD" ] && start_atftpd "PORT[atftpd]" "$ATFTPD" "$WORK/served"
start_corvane_tftp "PORT[ours]" "$OURS" "$WORK/served"

SERVERS=(tftpd-hpa atftpd ours)
CLIENTS=(tftp-hpa atftp ours)

# One transfer; prints its seconds, or "fail".
transfer() { # client direction port blocksize remote-name
    local client=$1 direction=$2 port=$3 block=$4 remote=$5 local_file="$WORK/local/got.bin" started ended ok=1
    rm -f "$local_file"
    started=$(date +%s.%N)
    case "$client/$direction" in
    tftp-hpa/get) tftp -m binary 127.0.0.1 "$port" -c get big.bin "$local_file" >"$WORK/out" 2>&1 || ok=0 ;;
    tftp-hpa/put) tftp -m binary 127.0.0.1 "$port" -c put "$WORK/source.bin" "$remote" >"$WORK/out" 2>&1 || ok=0 ;;
    atftp/get) atftp --option "blksize $block" -g -r big.bin -l "$local_file" 127.0.0.1 "$port" >"$WORK/out" 2>&1 || ok=0 ;;
    atftp/put) atftp --option "blksize $block" -p -r "$remote" -l "$WORK/source.bin" 127.0.0.1 "$port" >"$WORK/out" 2>&1 || ok=0 ;;
    ours/get) "$OURS" get "$port" big.bin "$local_file" "$block" >"$WORK/out" 2>&1 || ok=0 ;;
    ours/put) "$OURS" put "$port" "$WORK/source.bin" "$remote" "$block" >"$WORK/out" 2>&1 || ok=0 ;;
    esac
    ended=$(date +%s.%N)
    if [ "$direction" = put ]; then local_file="$WORK/served/$remote"; fi
    checked_seconds "$started" "$ended" "$ok" "$local_file"
}

echo "TFTP throughput on loopback, $SIZE_MIB MiB, median of $RUNS runs, MB/s (10^6 bytes a second)"
echo "$(uname -sr), $(nproc) processors"
for block in $BLOCK_SIZES; do
    shown=()
    for client in "${CLIENTS[@]}"; do
        [ "$client" = tftp-hpa ] && [ "$block" != 512 ] && continue
        shown+=("$client")
    done
    for direction in get put; do
        # Round by round, every pairing once per round: a machine whose load changes meanwhile
        # shifts every cell alike, so the cells of one table compare.
        declare -A TIMES=()
        for run in $(seq 1 "$RUNS"); do
            for client in "${shown[@]}"; do
                for server in "${SERVERS[@]}"; do
                    [ -z "${PORT[$server]:-}" ] && continue
                    TIMES[$client/$server]+=" $(transfer "$client" "$direction" "${PORT[$server]}" "$block" "up-$client-$run.bin")"
                done
            done
        done
        rate_table "blksize $block, $direction" "$BYTES" "${shown[@]}"
        unset TIMES
    done
done

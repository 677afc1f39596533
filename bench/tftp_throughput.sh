#!/usr/bin/env bash
# TFTP throughput and processor time on loopback: the same file got and put between the real programs
# (clients tftp-hpa and atftp, servers tftpd-hpa and atftpd) and this suite's engines, at each block
# size, and CONCURRENT gets at once from each server. The "ours" client runs as the TFTP client window
# runs it: on the engine's worker thread, its progress queued to an event loop. Per block size and
# direction it prints client-by-server tables of the median throughput in MB/s (10^6 bytes a second)
# and of the median processor time per MiB of the client and of the server; every run is checked with
# cmp. LOAD busy loops run beside it all (the loaded case).
#
#   bench/tftp_throughput.sh [BUILD_DIR]      (default: build; RUNS=3, SIZE_MIB=40,
#                                              BLOCK_SIZES="512 1428 8192 65464", CONCURRENT=10, LOAD=0)
#
# tftp-hpa asks for no options, so it appears at 512 only. tftpd-hpa changes its root folder,
# which needs root; without root its column reads "-".
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
RUNS="${RUNS:-3}"
SIZE_MIB="${SIZE_MIB:-40}"
BLOCK_SIZES="${BLOCK_SIZES:-512 1428 8192 65464}"
CONCURRENT="${CONCURRENT:-10}"
LOAD="${LOAD:-0}"
SAMPLER="$ROOT/bench/cpu_sampler.py"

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

declare -A PORT SERVER_PID
if [ -n "$TFTPD_HPA" ]; then
    start_tftpd_hpa "PORT[tftpd-hpa]" "$TFTPD_HPA" "$WORK/served"
    SERVER_PID[tftpd-hpa]=${BENCH_PIDS[-1]}
fi
if [ -n "$ATFTPD" ]; then
    start_atftpd "PORT[atftpd]" "$ATFTPD" "$WORK/served"
    SERVER_PID[atftpd]=${BENCH_PIDS[-1]}
fi
start_corvane_tftp "PORT[ours]" "$OURS" "$WORK/served"
SERVER_PID[ours]=${BENCH_PIDS[-1]}

# The loaded case: busy loops on as many processors as asked, for the whole run.
for _ in $(seq 1 "$LOAD"); do
    bash -c 'while :; do :; done' &
    BENCH_PIDS+=($!)
done

SERVERS=(tftpd-hpa atftpd ours)
CLIENTS=(tftp-hpa atftp ours)

# Runs a command with the server's processor time sampled around it. Prints "seconds client-ms
# server-ms" (client: the command and everything it waited for), or "fail".
measured() { # server command...
    local server=$1 sampler_out="$WORK/sampler" times="$WORK/times" server_ms ok=1
    shift
    /usr/bin/python3 "$SAMPLER" "${SERVER_PID[$server]}" >"$sampler_out" &
    local sampler=$!
    until [ -s "$sampler_out" ]; do sleep 0.01; done
    TIMEFORMAT='%3R %3U %3S'
    { time "$@" >"$WORK/out" 2>&1; } 2>"$times" || ok=0
    kill -TERM "$sampler"
    wait "$sampler" || true
    server_ms=$(sed -n 2p "$sampler_out")
    if [ $ok -eq 1 ]; then
        awk -v s="$server_ms" '{ printf "%s %.1f %s\n", $1, ($2 + $3) * 1000, s }' "$times"
    else
        echo fail
    fi
}

client_command() { # client direction port blocksize remote-name local-file
    local client=$1 direction=$2 port=$3 block=$4 remote=$5 local_file=$6
    case "$client/$direction" in
    tftp-hpa/get) echo tftp -m binary 127.0.0.1 "$port" -c get big.bin "$local_file" ;;
    tftp-hpa/put) echo tftp -m binary 127.0.0.1 "$port" -c put "$WORK/source.bin" "$remote" ;;
    atftp/get) echo atftp --option "'blksize $block'" -g -r big.bin -l "$local_file" 127.0.0.1 "$port" ;;
    atftp/put) echo atftp --option "'blksize $block'" -p -r "$remote" -l "$WORK/source.bin" 127.0.0.1 "$port" ;;
    ours/get) echo "$OURS" get "$port" big.bin "$local_file" "$block" ;;
    ours/put) echo "$OURS" put "$port" "$WORK/source.bin" "$remote" "$block" ;;
    esac
}

# One transfer; prints "seconds client-ms server-ms", or "fail".
transfer() { # client direction server blocksize remote-name
    local client=$1 direction=$2 server=$3 block=$4 remote=$5 local_file="$WORK/local/got.bin" result
    rm -f "$local_file"
    result=$(measured "$server" bash -c "$(client_command "$client" "$direction" "${PORT[$server]}" "$block" "$remote" "$local_file")")
    if [ "$direction" = get ]; then
        cmp -s "$WORK/source.bin" "$local_file" || result=fail
    else
        cmp -s "$WORK/source.bin" "$WORK/served/$remote" || result=fail
        rm -f "$WORK/served/$remote"
    fi
    echo "$result"
}

# CONCURRENT gets of the file at once by one client; prints "seconds client-ms server-ms" for all.
concurrent_gets() { # client server blocksize
    local client=$1 server=$2 block=$3 script="" result i
    for i in $(seq 1 "$CONCURRENT"); do
        rm -f "$WORK/local/got-$i.bin"
        script+="$(client_command "$client" get "${PORT[$server]}" "$block" - "$WORK/local/got-$i.bin") & "
    done
    result=$(measured "$server" bash -c "${script}wait")
    for i in $(seq 1 "$CONCURRENT"); do
        cmp -s "$WORK/source.bin" "$WORK/local/got-$i.bin" || result=fail
    done
    echo "$result"
}

# The median of one field (1 seconds, 2 client ms, 3 server ms) of the results, as MB/s or ms per MiB.
median_of() { # field mib-per-result results...
    local field=$1 mib=$2
    shift 2
    local values=("$@")
    for v in "${values[@]}"; do [ "$v" = fail ] && { echo fail; return; }; done
    printf '%s\n' "${values[@]}" | tr '_' ' ' |
        awk -v f="$field" -v mib="$mib" '{ printf (f == 1 ? "%.1f\n" : "%.2f\n"), (f == 1) ? mib * 1048576 / $1 / 1e6 : $f / mib }' |
        sort -g | sed -n "$(((${#values[@]} + 1) / 2))p"
}

table() { # title field mib-per-result rows-array-name
    local title=$1 field=$2 mib=$3
    echo
    echo "$title      (rows: client, columns: server)"
    printf '%-10s' ""
    for server in "${SERVERS[@]}"; do printf '%12s' "$server"; done
    echo
    for client in "${CLIENTS[@]}"; do
        [ -z "${TIMES[$client/ours]:-}" ] && continue
        printf '%-10s' "$client"
        for server in "${SERVERS[@]}"; do
            if [ -z "${PORT[$server]:-}" ]; then printf '%12s' "-"; continue; fi
            # shellcheck disable=SC2086 # the results are words
            printf '%12s' "$(median_of "$field" "$mib" ${TIMES[$client/$server]})"
        done
        echo
    done
}

tables() { # heading mib-per-result
    table "$1, MB/s" 1 "$2"
    table "$1, client processor ms per MiB" 2 "$2"
    table "$1, server processor ms per MiB" 3 "$2"
}

echo "TFTP on loopback, $SIZE_MIB MiB, median of $RUNS runs, MB/s (10^6 bytes a second) and processor"
echo "milliseconds per MiB (user + system); $LOAD busy loops beside it; $(uname -sr), $(nproc) processors"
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
                    TIMES[$client/$server]+=" $(transfer "$client" "$direction" "$server" "$block" "up-$client-$run.bin" | tr ' ' '_')"
                done
            done
        done
        tables "blksize $block, $direction" "$SIZE_MIB"
        unset TIMES
    done
    declare -A TIMES=()
    for run in $(seq 1 "$RUNS"); do
        for client in atftp ours; do
            for server in "${SERVERS[@]}"; do
                [ -z "${PORT[$server]:-}" ] && continue
                TIMES[$client/$server]+=" $(concurrent_gets "$client" "$server" "$block" | tr ' ' '_')"
            done
        done
    done
    tables "blksize $block, $CONCURRENT gets at once (MB/s of all together)" $((SIZE_MIB * CONCURRENT))
    unset TIMES
done

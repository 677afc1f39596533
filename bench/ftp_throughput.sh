#!/usr/bin/env bash
# FTP throughput on loopback: the same 256 MiB binary file fetched (get) and sent (put) in active
# mode by this suite's engine (corvane_ftp, at the default PacketLength), curl and lftp, against
# pyftpdlib and vsftpd started in this run. Prints, per direction, a client-by-server table of the
# median throughput in MB/s (10^6 bytes a second) over RUNS runs, process start and login included;
# every copy is checked with cmp.
#
#   bench/ftp_throughput.sh [BUILD_DIR]      (default: build; RUNS=3, SIZE_MIB=256)
#
# vsftpd needs root; without it its column reads "-".
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
RUNS="${RUNS:-3}"
SIZE_MIB="${SIZE_MIB:-256}"
BYTES=$((SIZE_MIB * 1024 * 1024))
VSFTPD_ADDRESS=127.0.0.5

source "$ROOT/bench/servers.sh"
bench_build corvane_ftp
OURS="$BUILD_DIR/bin/corvane_ftp"

bench_work

# The served folder: root-owned and not writable by others (vsftpd insists), uploads go to up/.
mkdir -p "$WORK/served/up" "$WORK/local" "$WORK/home"
chmod 0755 "$WORK/served"
chmod 0777 "$WORK/served/up"
head -c "$BYTES" /dev/urandom >"$WORK/served/big.bin"
chmod 0644 "$WORK/served/big.bin"
cp "$WORK/served/big.bin" "$WORK/source.bin"
export CORVANE_HOME="$WORK/home" # corvane_ftp's settings: the defaults

declare -A PORT ADDRESS USER PASSWORD
start_pyftpdlib "PORT[pyftpdlib]" "$WORK/served" -w -u bench -P bench
ADDRESS[pyftpdlib]=127.0.0.1
USER[pyftpdlib]=bench
PASSWORD[pyftpdlib]=bench
if start_vsftpd "PORT[vsftpd]" "$VSFTPD_ADDRESS" "$WORK/served" writable; then
    ADDRESS[vsftpd]=$VSFTPD_ADDRESS
    USER[vsftpd]=anonymous
    PASSWORD[vsftpd]=bench
else
    unset 'PORT[vsftpd]'
fi

SERVERS=(pyftpdlib vsftpd)
CLIENTS=(corvane_ftp curl lftp)

# One transfer; prints its seconds, or "fail".
transfer() { # client direction server run
    local client=$1 direction=$2 server=$3 run=$4
    local address=${ADDRESS[$server]} port=${PORT[$server]} user=${USER[$server]} password=${PASSWORD[$server]}
    local url="ftp://$user:$password@$address:$port" remote="up/put-$client-$run.bin" got="$WORK/local/got.bin"
    local started ended ok=1
    rm -f "$got"
    started=$(date +%s.%N)
    case "$client/$direction" in
    corvane_ftp/get) "$OURS" "$url/" get big.bin "$got" >"$WORK/out" 2>&1 || ok=0 ;;
    corvane_ftp/put) "$OURS" "$url/" put "$WORK/source.bin" "$remote" >"$WORK/out" 2>&1 || ok=0 ;;
    curl/get) curl -sS --ftp-port - -o "$got" "$url/big.bin" >"$WORK/out" 2>&1 || ok=0 ;;
    curl/put) curl -sS --ftp-port - -T "$WORK/source.bin" "$url/$remote" >"$WORK/out" 2>&1 || ok=0 ;;
    lftp/get | lftp/put)
        local command="get big.bin -o $got"
        [ "$direction" = put ] && command="put $WORK/source.bin -o $remote"
        lftp -c "set ftp:passive-mode off; set net:max-retries 1; set xfer:clobber on; set cmd:fail-exit yes;
                 open -u $user,$password -p $port $address; $command" >"$WORK/out" 2>&1 || ok=0 ;;
    esac
    ended=$(date +%s.%N)
    if [ "$direction" = put ]; then got="$WORK/served/$remote"; fi
    checked_seconds "$started" "$ended" "$ok" "$got"
}

echo "FTP throughput on loopback, active mode, $SIZE_MIB MiB, median of $RUNS runs, MB/s (10^6 bytes a second)"
echo "$(uname -sr), $(nproc) processors; corvane_ftp at the default PacketLength (4096)"
for direction in get put; do
    # Round by round, every pairing once per round: a machine whose load changes meanwhile shifts
    # every cell alike, so the cells of one table compare.
    declare -A TIMES=()
    for run in $(seq 1 "$RUNS"); do
        for client in "${CLIENTS[@]}"; do
            for server in "${SERVERS[@]}"; do
                [ -z "${PORT[$server]:-}" ] && continue
                TIMES[$client/$server]+=" $(transfer "$client" "$direction" "$server" "$run")"
            done
        done
    done
    rate_table "$direction" "$BYTES" "${CLIENTS[@]}"
    unset TIMES
done

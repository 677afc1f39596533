#!/usr/bin/env bash
# Folder trees on loopback: one tree (FILES files of FILE_KIB KiB in FOLDERS folders, plus one file of
# BIG_MIB MiB) copied local to server, server to local and server to server, moved local to server,
# and deleted recursively on the server, by this suite's engine (corvane_ftp cp, mv, rmtree: the FTP
# window's copy and delete routines) and by lftp (mirror, mirror -R --Remove-source-files, rm -r,
# one connection, active mode, no FXP), against pyftpdlib and vsftpd started in this run. Prints
# seconds, the ratio corvane_ftp / lftp (below 1: faster) and each client's peak memory; every
# copy is checked with diff -r.
#
#   bench/ftp_tree.sh [BUILD_DIR]      (default: build; FILES=10000 FOLDERS=100 FILE_KIB=4 BIG_MIB=1024)
#
# vsftpd needs root; without it only pyftpdlib is measured and the server-to-server row is left out.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
FILES="${FILES:-10000}"
FOLDERS="${FOLDERS:-100}"
FILE_KIB="${FILE_KIB:-4}"
BIG_MIB="${BIG_MIB:-1024}"
VSFTPD_ADDRESS=127.0.0.5

source "$ROOT/bench/servers.sh"
bench_build corvane_ftp
OURS="$BUILD_DIR/bin/corvane_ftp"

bench_work

# The tree: FOLDERS folders holding FILES files between them, and the big file at its top.
make_tree() { # folder
    /usr/bin/python3 - "$1" "$FILES" "$FOLDERS" "$FILE_KIB" <<'EOF'
import os, sys
root, files, folders, kib = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
block = os.urandom(kib * 1024)
for f in range(folders):
    os.makedirs(os.path.join(root, "d%03d" % f), exist_ok=True)
for i in range(files):
    with open(os.path.join(root, "d%03d" % (i % folders), "f%05d.bin" % i), "wb") as out:
        out.write(block[i % 97:] + block[:i % 97])
EOF
    head -c "$((BIG_MIB * 1024 * 1024))" /dev/urandom >"$1/big.bin"
}

mkdir -p "$WORK/tree" "$WORK/home"
make_tree "$WORK/tree"
export CORVANE_HOME="$WORK/home" # corvane_ftp's settings: the defaults

declare -A PORT ADDRESS USER PASSWORD SERVED
# Both servers serve a root-owned folder not writable by others (vsftpd insists); work goes in up/.
for server in pyftpdlib vsftpd; do
    SERVED[$server]="$WORK/served-$server"
    mkdir -p "${SERVED[$server]}/up"
    chmod 0755 "${SERVED[$server]}"
    chmod 0777 "${SERVED[$server]}/up"
done
start_pyftpdlib "PORT[pyftpdlib]" "${SERVED[pyftpdlib]}" -w -u bench -P bench
ADDRESS[pyftpdlib]=127.0.0.1
USER[pyftpdlib]=bench
PASSWORD[pyftpdlib]=bench

SERVERS=(pyftpdlib)
if start_vsftpd "PORT[vsftpd]" "$VSFTPD_ADDRESS" "${SERVED[vsftpd]}" writable; then
    ADDRESS[vsftpd]=$VSFTPD_ADDRESS
    USER[vsftpd]=anonymous
    PASSWORD[vsftpd]=bench
    SERVERS+=(vsftpd)
fi

url() { # server
    echo "ftp://${USER[$1]}:${PASSWORD[$1]}@${ADDRESS[$1]}:${PORT[$1]}"
}

LFTP_SETTINGS="set ftp:passive-mode off; set ftp:use-fxp no; set net:max-retries 1; set cmd:fail-exit yes;
               set mirror:parallel-transfer-count 1; set xfer:clobber on"

# Each file goes over a data connection of its own, and each connection leaves a socket in
# TIME_WAIT for a minute: tens of thousands of them crowd the ephemeral ports and slow whatever runs
# next. Waits (up to 75 s) until few are left.
wait_ports_quiet() {
    for _ in $(seq 1 75); do
        [ "$(ss -tan state time-wait | wc -l)" -lt 2000 ] && return 0
        sleep 1
    done
}

# Runs one command; prints "seconds peak-KiB", or "fail". What the last one wrote is on the disk
# first, so no command pays for the writeback of another's gigabyte, nor for its sockets.
measure() { # command...
    local started ended
    sync
    wait_ports_quiet
    started=$(date +%s.%N)
    if /usr/bin/time -f %M -o "$WORK/rss" "$@" >"$WORK/out" 2>&1; then
        ended=$(date +%s.%N)
        awk -v a="$started" -v b="$ended" -v rss="$(tail -1 "$WORK/rss")" 'BEGIN { printf "%.2f %d\n", b - a, rss }'
    else
        echo fail
    fi
}

same_tree() { # a b
    diff -r "$1" "$2" >/dev/null
}

row() { # label ours lftp
    local label=$1 ours=$2 theirs=$3
    if [ "$ours" = fail ] || [ "$theirs" = fail ]; then
        printf '%-34s %10s %10s %8s\n' "$label" "${ours%% *}" "${theirs%% *}" "-"
        return
    fi
    printf '%-34s %10s %10s %8s %9s %9s\n' "$label" "${ours%% *}" "${theirs%% *}" \
        "$(awk -v a="${ours%% *}" -v b="${theirs%% *}" 'BEGIN { printf "%.2f", a / b }')" \
        "$((${ours##* } / 1024))" "$((${theirs##* } / 1024))"
}

lftp_at() { # server commands: the script lftp -c runs
    echo "$LFTP_SETTINGS; open -u ${USER[$1]},${PASSWORD[$1]} -p ${PORT[$1]} ${ADDRESS[$1]}; $2"
}

echo "Folder trees on loopback, active mode: $FILES files of $FILE_KIB KiB in $FOLDERS folders and one of $BIG_MIB MiB"
echo "$(uname -sr), $(nproc) processors; seconds, process start and login included; memory is the peak RSS in MiB"
for server in "${SERVERS[@]}"; do
    served=${SERVED[$server]}
    echo
    printf '%-34s %10s %10s %8s %9s %9s\n' "$server" corvane lftp ratio "MiB ours" "MiB lftp"
    # local to server
    ours=$(measure "$OURS" -y cp "$WORK/tree/" "$(url "$server")/up/")
    same_tree "$WORK/tree" "$served/up/tree" || ours=fail
    theirs=$(measure lftp -c "$(lftp_at "$server" "mirror -R $WORK/tree up/lftp")")
    same_tree "$WORK/tree" "$served/up/lftp" || theirs=fail
    row "copy local to server" "$ours" "$theirs"
    # server to local
    mkdir -p "$WORK/down-ours" "$WORK/down-lftp"
    ours=$(measure "$OURS" -y cp "$(url "$server")/up/tree/" "$WORK/down-ours/")
    same_tree "$WORK/tree" "$WORK/down-ours/tree" || ours=fail
    theirs=$(measure lftp -c "$(lftp_at "$server" "mirror up/lftp $WORK/down-lftp/tree")")
    same_tree "$WORK/tree" "$WORK/down-lftp/tree" || theirs=fail
    row "copy server to local" "$ours" "$theirs"
    rm -rf "$WORK/down-ours" "$WORK/down-lftp"
    # move local to server (of a copy of the tree)
    cp -a "$WORK/tree" "$WORK/move-ours"
    cp -a "$WORK/tree" "$WORK/move-lftp"
    ours=$(measure "$OURS" -y mv "$WORK/move-ours/" "$(url "$server")/up/")
    { same_tree "$WORK/tree" "$served/up/move-ours" && [ ! -e "$WORK/move-ours" ]; } || ours=fail
    theirs=$(measure lftp -c "$(lftp_at "$server" "mirror -R --Remove-source-files $WORK/move-lftp up/move-lftp")")
    same_tree "$WORK/tree" "$served/up/move-lftp" || theirs=fail
    row "move local to server" "$ours" "$theirs"
    rm -rf "$WORK/move-ours" "$WORK/move-lftp"
    # recursive delete on the server
    ours=$(measure "$OURS" rmtree "$(url "$server")/up/move-ours/")
    [ ! -e "$served/up/move-ours" ] || ours=fail
    theirs=$(measure lftp -c "$(lftp_at "$server" "rm -r up/move-lftp")")
    [ ! -e "$served/up/move-lftp" ] || theirs=fail
    row "delete recursively on the server" "$ours" "$theirs"
done

if [ ${#SERVERS[@]} -eq 2 ]; then
    echo
    printf '%-34s %10s %10s %8s %9s %9s\n' "server to server" corvane lftp ratio "MiB ours" "MiB lftp"
    rm -rf "${SERVED[vsftpd]}/up/tree"
    ours=$(measure "$OURS" -y cp "$(url pyftpdlib)/up/tree/" "$(url vsftpd)/up/")
    same_tree "$WORK/tree" "${SERVED[vsftpd]}/up/tree" || ours=fail
    theirs=$(measure lftp -c "$LFTP_SETTINGS; mirror $(url pyftpdlib)/up/lftp $(url vsftpd)/up/s2s-lftp")
    same_tree "$WORK/tree" "${SERVED[vsftpd]}/up/s2s-lftp" || theirs=fail
    row "pyftpdlib to vsftpd" "$ours" "$theirs"
fi

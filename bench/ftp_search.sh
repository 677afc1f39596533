#!/usr/bin/env bash
# The file search of the FTP window (corvane_ftp find, the same walk) over a tree of FOLDERS folders
# (default 1000) holding FILES files in all (default 100000): on pyftpdlib and (as root) vsftpd on
# loopback beside `lftp -c find` (active mode, as ours) in the same run, and on the local disk beside
# `find -iname`. Prints each median of RUNS (default 3) and our ratio to the other program.
#
#   bench/ftp_search.sh [BUILD_DIR]      (default: build; FOLDERS=1000 FILES=100000 RUNS=3)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
FOLDERS="${FOLDERS:-1000}"
FILES="${FILES:-100000}"
RUNS="${RUNS:-3}"
VSFTPD_ADDRESS=127.0.0.6

source "$ROOT/bench/servers.sh"
bench_build corvane_ftp
OURS="$BUILD_DIR/bin/corvane_ftp"

bench_work
mkdir -p "$WORK/served" "$WORK/home"
chmod 755 "$WORK/served"
export CORVANE_HOME="$WORK/home"

# Ten top folders, the rest spread below them; every folder gets its share of the files, and one
# in a hundred folders a "Target.TXT" to find.
/usr/bin/python3 - "$WORK/served" "$FOLDERS" "$FILES" <<'PY'
import os, sys
root, folders, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
tops = [os.path.join(root, "top-%02d" % t) for t in range(10)]
paths = list(tops) + [os.path.join(tops[i % 10], "folder-%04d" % i) for i in range(folders - 10)]
for p in paths:
    os.makedirs(p)
for i in range(files):
    open(os.path.join(paths[i % len(paths)], "file-%06d.dat" % i), "w").close()
for i, p in enumerate(paths):
    if i % 100 == 7:
        open(os.path.join(p, "Target.TXT"), "w").close()
PY
EXPECTED=$(find "$WORK/served" -iname target.txt | wc -l)

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Runs a command RUNS times; prints the median milliseconds, or "fail" when a run found other than
# EXPECTED hits.
timed() { # command...
    local times=() start hits
    for _ in $(seq "$RUNS"); do
        start=$(now_ms)
        hits=$("$@" 2>/dev/null | grep -ci '/target\.txt$' || true)
        times+=($(( $(now_ms) - start )))
        [ "$hits" -eq "$EXPECTED" ] || { echo fail; return; }
    done
    printf '%s\n' "${times[@]}" | median
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "fail" || b == "fail") print "-"; else printf "%.2f", a / (b > 0 ? b : 1) }'; }

lftp_find() { # address port user password
    lftp -c "set ftp:passive-mode off; set net:max-retries 1; open -u $3,$4 -p $2 $1; find /"
}

remote() { # name address port user password
    local ours lftp
    ours=$(timed "$OURS" find "ftp://$4:$5@$2:$3/" target.txt)
    lftp=$(timed lftp_find "$2" "$3" "$4" "$5")
    echo "$1: corvane_ftp find ${ours} ms, lftp find ${lftp} ms, ratio $(ratio "$ours" "$lftp")"
}

echo "tree: $FOLDERS folders, $FILES files, $EXPECTED hits; median of $RUNS runs"

start_pyftpdlib PORT "$WORK/served" -u bench -P bench
remote pyftpdlib 127.0.0.1 "$PORT" bench bench

if start_vsftpd PORT "$VSFTPD_ADDRESS" "$WORK/served"; then
    remote vsftpd "$VSFTPD_ADDRESS" "$PORT" anonymous bench
else
    echo "vsftpd: - (needs root)"
fi

find "$WORK/served" >/dev/null # a warm cache for both
ours=$(timed "$OURS" find "$WORK/served/" target.txt)
theirs=$(timed find "$WORK/served" -iname target.txt)
echo "local: corvane_ftp find ${ours} ms, find -iname ${theirs} ms, ratio $(ratio "$ours" "$theirs")"

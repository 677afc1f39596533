#!/usr/bin/env bash
# The multi-host upload on loopback: the same FILES files of SIZE_MIB MiB stored on three servers at
# once (pyftpdlib on 127.0.0.1 and 127.0.0.2, vsftpd on 127.0.0.3; pyftpdlib there too without root),
# in active mode, by
#   corvane_ftp multiput   the upload workers on the command line, one per host;
#   bench_multi_upload     the dialog itself, offscreen, its hosts added through the site manager;
#   curl -T                three curl processes started together, one per host, each sending the
#                          files one after the other over one connection;
# all in the same run, in turn, RUNS times. Prints the median wall time of each and its ratio to
# curl's, process start and logins included, and the dialog's longest event-loop block. Every stored
# copy is compared with cmp; a run that fails or differs shows as "fail".
#
#   bench/multi_upload.sh [BUILD_DIR]      (default: build; RUNS=3, FILES=10, SIZE_MIB=64)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
RUNS="${RUNS:-3}"
FILES="${FILES:-10}"
SIZE_MIB="${SIZE_MIB:-64}"

source "$ROOT/bench/servers.sh"
bench_build corvane_ftp bench_multi_upload
OURS="$BUILD_DIR/bin/corvane_ftp"
DIALOG="$BUILD_DIR/bench/bench_multi_upload"
[ -x "$DIALOG" ] || DIALOG="$(find "$BUILD_DIR" -name bench_multi_upload -type f -perm -u+x | head -1)"
bench_work

mkdir -p "$WORK/local" "$WORK/home"
LOCAL_FILES=()
for i in $(seq 1 "$FILES"); do
    head -c $((SIZE_MIB * 1024 * 1024)) /dev/urandom >"$WORK/local/file$i.bin"
    LOCAL_FILES+=("$WORK/local/file$i.bin")
done
export CORVANE_HOME="$WORK/home"

ADDRESSES=(127.0.0.1 127.0.0.2 127.0.0.3)
declare -a URLS SERVED KINDS
for i in 0 1 2; do
    address=${ADDRESSES[$i]}
    served="$WORK/served$i"
    mkdir -p "$served/up"
    chmod 0755 "$served"
    chmod 0777 "$served/up"
    SERVED[$i]="$served"
    if [ "$i" -eq 2 ] && start_vsftpd port "$address" "$served" writable; then
        URLS[$i]="ftp://anonymous:bench@$address:$port"
        KINDS[$i]=vsftpd
    else
        start_pyftpdlib_at port "$address" "$served" -w -u bench -P bench
        URLS[$i]="ftp://bench:bench@$address:$port"
        KINDS[$i]=pyftpdlib
    fi
done

# A fresh folder on every server for one tool's run; its URLs.
prepare() { # tool run
    local urls=()
    for i in 0 1 2; do
        mkdir -p "${SERVED[$i]}/up/$1-$2"
        chmod 0777 "${SERVED[$i]}/up/$1-$2"
        urls+=("${URLS[$i]}/up/$1-$2/")
    done
    echo "${urls[@]}"
}

# Every copy byte for byte, then removed.
verify() { # folder-name
    local ok=1
    for i in 0 1 2; do
        for f in "${LOCAL_FILES[@]}"; do
            cmp -s "$f" "${SERVED[$i]}/up/$1/$(basename "$f")" || ok=0
        done
        rm -rf "${SERVED[$i]:?}/up/$1"
    done
    echo $ok
}

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", b - a }'; }

run_curl() { # run
    local urls started ok=1 list
    read -ra urls <<<"$(prepare curl "$1")"
    list=$(IFS=,; echo "${LOCAL_FILES[*]}")
    local pids=()
    started=$(now)
    for url in "${urls[@]}"; do
        curl -sS --ftp-port - -T "{$list}" "$url" >>"$WORK/curl.out" 2>&1 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || ok=0; done
    local ended; ended=$(now)
    [ "$(verify "curl-$1")" = 1 ] || ok=0
    if [ $ok -eq 1 ]; then seconds "$started" "$ended"; else echo fail; fi
}

run_ours() { # run
    local urls started ended ok=1
    read -ra urls <<<"$(prepare ours "$1")"
    started=$(now)
    "$OURS" multiput "${LOCAL_FILES[@]}" -- "${urls[@]}" >"$WORK/ours.out" 2>&1 || ok=0
    ended=$(now)
    [ "$(verify "ours-$1")" = 1 ] || ok=0
    if [ $ok -eq 1 ]; then seconds "$started" "$ended"; else echo fail; fi
}

DIALOG_BLOCKS=()
run_dialog() { # run
    local urls started ended ok=1
    read -ra urls <<<"$(prepare dialog "$1")"
    started=$(now)
    "$DIALOG" "${LOCAL_FILES[@]}" -- "${urls[@]}" >"$WORK/dialog.out" 2>"$WORK/dialog.err" || ok=0
    ended=$(now)
    [ "$(verify "dialog-$1")" = 1 ] || ok=0
    sed -n 's/.*longest block \([0-9]*\) ms.*/\1/p' "$WORK/dialog.out" >>"$WORK/blocks"
    if [ $ok -eq 1 ]; then seconds "$started" "$ended"; else echo fail; fi
}

median() {
    local values=("$@")
    for v in "${values[@]}"; do [ "$v" = fail ] && { echo fail; return; }; done
    printf '%s\n' "${values[@]}" | sort -g | sed -n "$(((${#values[@]} + 1) / 2))p"
}

declare -a CURL OURS_T DIALOG_T
: >"$WORK/blocks"
for run in $(seq 1 "$RUNS"); do
    CURL+=("$(run_curl "$run")")
    OURS_T+=("$(run_ours "$run")")
    DIALOG_T+=("$(run_dialog "$run")")
done

curl_median=$(median "${CURL[@]}")
ratio() { # seconds
    if [ "$1" = fail ] || [ "$curl_median" = fail ]; then echo "-"; else awk -v a="$1" -v b="$curl_median" 'BEGIN { printf "%.2f", a / b }'; fi
}
mb_s() { # seconds
    if [ "$1" = fail ]; then echo "-"; else awk -v s="$1" -v n="$FILES" -v m="$SIZE_MIB" 'BEGIN { printf "%.0f", 3 * n * m * 1048576 / s / 1000000 }'; fi
}
echo "Multi-host upload on loopback, active mode: $FILES files of $SIZE_MIB MiB to 3 hosts (${KINDS[*]}), median of $RUNS runs"
echo "$(uname -sr), $(nproc) processors"
printf '%-22s %10s %10s %12s   %s\n' "" "seconds" "MB/s" "vs curl" "each run"
for row in "curl -T (3 at once):${CURL[*]}" "corvane_ftp multiput:${OURS_T[*]}" "dialog:${DIALOG_T[*]}"; do
    name=${row%%:*}
    read -ra runs <<<"${row#*:}"
    value=$(median "${runs[@]}")
    printf '%-22s %10s %10s %12s   %s\n' "$name" "$value" "$(mb_s "$value")" "$(ratio "$value")" "${runs[*]}"
done
echo "dialog's longest event-loop block: $(sort -g "$WORK/blocks" | tail -1) ms (each run: $(tr '\n' ' ' <"$WORK/blocks"))"

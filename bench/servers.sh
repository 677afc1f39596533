# Sourced by the benchmarks: the build of what they run, a work folder removed at exit, free ports,
# and the peers (pyftpdlib, vsftpd, tftpd-hpa, atftpd, corvane_tftp) started on loopback and stopped
# at exit by their process ids; for the throughput benchmarks, checked copies timed and their
# tables. Each start_* sets the port it chose in the variable named by its first argument.
#
#   source "$ROOT/bench/servers.sh"
#   bench_build corvane_ftp                       # into BUILD_DIR, from the tree at ROOT
#   bench_work                                    # WORK: a fresh folder
#   start_pyftpdlib PORT "$WORK/served" -w -u bench -P bench
#   start_vsftpd VSFTPD_PORT 127.0.0.5 "$WORK/served" writable || echo "vsftpd: needs root"
#   echo "$PORT"

BENCH_PIDS=()
WORK=""

bench_build() { # TARGET...: RelWithDebInfo, at most JOBS (default 4) compilers at once
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD_DIR" --parallel "${JOBS:-4}" --target "$@" >/dev/null
}

bench_cleanup() {
    local pid
    for pid in "${BENCH_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${BENCH_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    [ -n "$WORK" ] && rm -rf "$WORK"
    return 0
}

bench_work() {
    WORK="$(mktemp -d)"
    chmod 0755 "$WORK"
    trap bench_cleanup EXIT
}

free_port() { # [tcp|udp]
    local kind=SOCK_STREAM
    [ "${1:-tcp}" = udp ] && kind=SOCK_DGRAM
    /usr/bin/python3 -c "import socket; s=socket.socket(socket.AF_INET, socket.$kind); s.bind(('127.0.0.1', 0)); print(s.getsockname()[1])"
}

wait_listening() { # tcp|udp ADDRESS PORT
    local table=/proc/net/tcp state=" 0A " hex_port hex_address
    [ "$1" = udp ] && { table=/proc/net/udp; state=" 07 "; }
    hex_port=$(printf '%04X' "$3")
    hex_address=$(/usr/bin/python3 -c "import socket,struct; print('%08X' % struct.unpack('<I', socket.inet_aton('$2'))[0])")
    for _ in $(seq 1 400); do
        grep -E "(${hex_address}|00000000):${hex_port} 00000000:0000${state}" "$table" >/dev/null && return 0
        sleep 0.05
    done
    echo "nothing listens on $1 $2:$3" >&2
    return 1
}

# start_pyftpdlib VAR FOLDER [pyftpdlib options...]: on 127.0.0.1.
start_pyftpdlib() {
    start_pyftpdlib_at "$1" 127.0.0.1 "${@:2}"
}

# start_pyftpdlib_at VAR ADDRESS FOLDER [pyftpdlib options...]: on another loopback address.
start_pyftpdlib_at() {
    local -n port_of=$1
    local address=$2 folder=$3 log
    shift 3
    port_of=$(free_port)
    log="$WORK/pyftpdlib-$address-$port_of.log"
    /usr/bin/python3 -m pyftpdlib -i "$address" -p "$port_of" -d "$folder" "$@" >"$log" 2>&1 &
    BENCH_PIDS+=($!)
    wait_listening tcp "$address" "$port_of" || { tail -5 "$log" >&2; return 1; }
}

# start_vsftpd VAR ADDRESS FOLDER [writable]: anonymous, active mode only, as tests/peers starts it;
# writable lets anonymous users upload and make folders. Each instance has a configuration folder of
# its own, so several may run at once. Needs root (the served folder root-owned and not writable by
# others); returns 1 without it.
start_vsftpd() {
    local -n port_of=$1
    local address=$2 folder=$3 writable=${4:-} config
    [ "$(id -u)" -eq 0 ] && [ -x /usr/sbin/vsftpd ] || return 1
    port_of=$(free_port)
    config="$WORK/vsftpd-$address-$port_of"
    mkdir -p "$config/empty"
    cat >"$config/vsftpd.conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=$address
listen_port=$port_of
background=NO
anonymous_enable=YES
no_anon_password=YES
anon_root=$folder
local_enable=NO
pasv_enable=NO
port_enable=YES
connect_from_port_20=NO
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
secure_chroot_dir=$config/empty
xferlog_enable=NO
syslog_enable=NO
dirmessage_enable=NO
ftpd_banner=Corvane bench server
EOF
    if [ -n "$writable" ]; then
        printf '%s\n' write_enable=YES anon_upload_enable=YES anon_mkdir_write_enable=YES \
            anon_other_write_enable=YES anon_umask=022 >>"$config/vsftpd.conf"
    else
        echo write_enable=NO >>"$config/vsftpd.conf"
    fi
    /usr/sbin/vsftpd "$config/vsftpd.conf" >"$config/vsftpd.log" 2>&1 &
    BENCH_PIDS+=($!)
    wait_listening tcp "$address" "$port_of" || { tail -5 "$config/vsftpd.log" >&2; return 1; }
}

# start_tftpd_hpa VAR PROGRAM FOLDER: needs root (it changes its root folder).
start_tftpd_hpa() {
    local -n port_of=$1
    port_of=$(free_port udp)
    "$2" -L -a "127.0.0.1:$port_of" -c -p -u "$(id -un)" -s "$3" &
    BENCH_PIDS+=($!)
    wait_listening udp 127.0.0.1 "$port_of"
}

# start_atftpd VAR PROGRAM FOLDER
start_atftpd() {
    local -n port_of=$1
    port_of=$(free_port udp)
    "$2" --daemon --no-fork --port "$port_of" --bind-address 127.0.0.1 \
        --user "$(id -un)" --group "$(id -gn)" --logfile /dev/null "$3" &
    BENCH_PIDS+=($!)
    wait_listening udp 127.0.0.1 "$port_of"
}

# start_corvane_tftp VAR PROGRAM FOLDER: this suite's TFTP server engine.
start_corvane_tftp() {
    local -n port_of=$1
    port_of=$(free_port udp)
    "$2" serve "$port_of" "$3" &
    BENCH_PIDS+=($!)
    wait_listening udp 127.0.0.1 "$port_of"
}

# The throughput benchmarks: each copy of $WORK/source.bin timed and checked, and their tables.

# checked_seconds STARTED ENDED OK COPY: ENDED - STARTED, or "fail" unless OK is 1 and COPY holds
# the bytes of $WORK/source.bin; COPY is removed.
checked_seconds() {
    local ok=$3
    cmp -s "$WORK/source.bin" "$4" || ok=0
    rm -f "$4"
    if [ "$ok" -eq 1 ]; then awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", b - a }'; else echo fail; fi
}

# median_rate BYTES SECONDS...: the median run's MB/s (10^6 bytes a second), or "fail".
median_rate() {
    local bytes=$1 value middle
    shift
    for value in "$@"; do [ "$value" = fail ] && { echo fail; return; }; done
    middle=$(printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p")
    awk -v bytes="$bytes" -v seconds="$middle" 'BEGIN { printf "%.1f", bytes / seconds / 1000000 }'
}

# rate_table TITLE BYTES CLIENT...: rows the clients, columns the SERVERS, each cell the median rate
# of the seconds in TIMES[client/server]; "-" for a server that has no PORT.
rate_table() {
    local title=$1 bytes=$2 client server
    shift 2
    echo
    echo "$title      (rows: client, columns: server)"
    printf '%-12s' ""
    for server in "${SERVERS[@]}"; do printf '%12s' "$server"; done
    echo
    for client in "$@"; do
        printf '%-12s' "$client"
        for server in "${SERVERS[@]}"; do
            if [ -z "${PORT[$server]:-}" ]; then printf '%12s' "-"; continue; fi
            # shellcheck disable=SC2086 # the times are words
            printf '%12s' "$(median_rate "$bytes" ${TIMES[$client/$server]})"
        done
        echo
    done
}

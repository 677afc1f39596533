# Sourced by the FTP benchmarks: builds corvane_ftp into BUILD_DIR, makes the work folder WORK
# (removed on exit with every server started), and starts the servers on loopback.
#   ROOT and BUILD_DIR must be set; OURS is the corvane_ftp to run.

cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target corvane_ftp >/dev/null
OURS="$BUILD_DIR/bin/corvane_ftp"

WORK="$(mktemp -d)"
chmod 0755 "$WORK"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

free_port() {
    /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

wait_listening() { # address port
    local hex_port hex_address
    hex_port=$(printf '%04X' "$2")
    hex_address=$(/usr/bin/python3 -c "import socket,struct; print('%08X' % struct.unpack('<I', socket.inet_aton('$1'))[0])")
    for _ in $(seq 1 200); do
        grep -qE "(${hex_address}|00000000):${hex_port} 00000000:0000 0A" /proc/net/tcp && return 0
        sleep 0.05
    done
    echo "nothing listens on $1:$2" >&2
    return 1
}

# pyftpdlib on 127.0.0.1, user bench with password bench, serving a folder writable.
start_pyftpdlib() { # folder port
    /usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$2" -d "$1" -w -u bench -P bench >"$WORK/pyftpdlib.log" 2>&1 &
    PIDS+=($!)
    wait_listening 127.0.0.1 "$2"
}

# True when vsftpd can run here (it needs root).
have_vsftpd() {
    [ "$(id -u)" -eq 0 ] && [ -x /usr/sbin/vsftpd ]
}

# vsftpd as tests/peers/FtpPeers.cpp starts it, writable for anonymous: it serves a folder owned by
# root and not writable by others (vsftpd insists); uploads go to folders the ftp user may write.
start_vsftpd() { # address port folder
    mkdir -p "$WORK/vsftpd/empty"
    cat >"$WORK/vsftpd/vsftpd.conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=$1
listen_port=$2
background=NO
anonymous_enable=YES
no_anon_password=YES
anon_root=$3
local_enable=NO
pasv_enable=NO
port_enable=YES
connect_from_port_20=NO
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
secure_chroot_dir=$WORK/vsftpd/empty
xferlog_enable=NO
syslog_enable=NO
dirmessage_enable=NO
ftpd_banner=Corvane bench server
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
EOF
    /usr/sbin/vsftpd "$WORK/vsftpd/vsftpd.conf" >"$WORK/vsftpd.log" 2>&1 &
    PIDS+=($!)
    wait_listening "$1" "$2"
}

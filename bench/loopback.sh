# What the FTP benchmarks share, sourced by them: a work folder removed on exit with the servers
# started into PIDS, free ports, waiting for a TCP listener, and vsftpd's configuration.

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

# vsftpd as tests/peers/FtpPeers.cpp starts it, in the foreground, anonymous, active mode only, with
# writable anonymous uploads. ROOT must be root-owned and not writable by others.
vsftpd_conf() { # address port root empty-folder banner
    cat <<CONF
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
secure_chroot_dir=$4
xferlog_enable=NO
syslog_enable=NO
dirmessage_enable=NO
ftpd_banner=$5
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_umask=022
CONF
}

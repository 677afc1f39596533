# Sourced by the benchmarks: writes the configuration of a read-only anonymous vsftpd in the
# foreground, active mode only, as tests/peers starts it.
#
#   write_vsftpd_conf FILE ADDRESS PORT SERVED_FOLDER EMPTY_FOLDER
write_vsftpd_conf() {
    cat >"$1" <<CONF
listen=YES
listen_ipv6=NO
listen_address=$2
listen_port=$3
background=NO
anonymous_enable=YES
no_anon_password=YES
anon_root=$4
local_enable=NO
write_enable=NO
pasv_enable=NO
port_enable=YES
connect_from_port_20=NO
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
secure_chroot_dir=$5
xferlog_enable=NO
syslog_enable=NO
CONF
}

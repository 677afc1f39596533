#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, run and test.
# Only what is missing is installed; safe to run any number of times.
set -euo pipefail

PACKAGES=(
    # build
    cmake ninja-build make pkg-config
    clang-16 libclang-rt-16-dev # GCC 12 miscompiles coroutines; the sanitizer runtimes
    qt6-base-dev qt6-multimedia-dev libgl1-mesa-dev qcoro-qt6-dev
    libgtest-dev googletest
    # headless runs and screenshots
    xvfb xauth x11-utils fonts-dejavu-core fonts-liberation
    # opening help pages, the readme and web links through the desktop
    xdg-utils
    # real peers for the protocol tests
    python3-pyftpdlib vsftpd
    # tftpd-hpa and atftpd conflict (both ship /usr/sbin/in.tftpd): see below
    tftp-hpa atftp libwrap0
    inetutils-telnetd fingerd finger
    procps ncurses-bin # top and clear, which a Telnet test runs under telnetd
    # network namespaces for the time-exceeded and unreachable tests of Ping and Traceroute
    iproute2
    libvterm-dev # benchmark only: bench/telnet_screen measures the Telnet terminal against it
    tmux # benchmark only: bench/telnet_window runs it beside the Telnet window
    curl lftp # benchmark only: bench/ftp_throughput.sh runs them beside the FTP transfers
)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# The TFTP tests run tftpd-hpa beside atftpd. Debian lets only one of them be installed: atftpd is,
# unless tftpd-hpa already is (installing atftpd would remove it); the other one's server is
# unpacked from its package below.
if installed tftpd-hpa; then
    TFTP_UNPACK=(atftpd usr/sbin/atftpd /opt/corvane-peers/atftpd/atftpd)
else
    PACKAGES+=(atftpd)
    TFTP_UNPACK=(tftpd-hpa usr/sbin/in.tftpd /opt/corvane-peers/tftpd-hpa/in.tftpd)
fi

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    # One package at a time: a peer that will not install must not hold back the rest.
    failed=()
    for package in "${missing[@]}"; do
        $SUDO apt-get install -y -qq --no-install-recommends "$package" >/dev/null || failed+=("$package")
    done
    if [ ${#failed[@]} -gt 0 ]; then
        echo "Could not install: ${failed[*]}" >&2
        exit 1
    fi
fi

# The TFTP server Debian would not install beside the other, taken from its package into a folder
# of its own (tests/peers/TftpPeers.cpp and bench/ look there).
unpack_package=${TFTP_UNPACK[0]} unpack_member=${TFTP_UNPACK[1]} unpack_target=${TFTP_UNPACK[2]}
if [ ! -x "$unpack_target" ]; then
    unpack=$(mktemp -d)
    chmod 0755 "$unpack" # apt's download user must be able to write here
    if (cd "$unpack" && { apt-get download "$unpack_package" >/dev/null 2>&1 ||
        { $SUDO apt-get update -qq && apt-get download "$unpack_package" >/dev/null 2>&1; }; }) &&
        dpkg-deb -x "$unpack/${unpack_package}"_*.deb "$unpack/root" &&
        $SUDO install -D -m 0755 "$unpack/root/$unpack_member" "$unpack_target"; then
        echo "Unpacked $unpack_package into $(dirname "$unpack_target")"
        rm -rf "$unpack"
    else
        rm -rf "$unpack"
        echo "Could not unpack $unpack_package into $(dirname "$unpack_target")" >&2
        exit 1
    fi
fi

#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, run and test.
# Only what is missing is installed; safe to run any number of times.
set -euo pipefail

PACKAGES=(
    # build
    cmake ninja-build g++ make pkg-config
    qt6-base-dev qt6-multimedia-dev libgl1-mesa-dev
    libgtest-dev googletest
    # headless runs and screenshots
    xvfb xauth x11-utils fonts-dejavu-core
    # real peers for the protocol tests
    python3-pyftpdlib vsftpd
    # tftpd-hpa conflicts with atftpd (both ship /usr/sbin/in.tftpd): its server is unpacked below
    tftp-hpa atftpd atftp libwrap0
    inetutils-telnetd fingerd
)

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

# The TFTP tests run tftpd-hpa beside atftpd. Debian lets only one of them be installed, so the
# tftpd-hpa server is taken from its package into a folder of its own (tests/peers/TftpPeers.cpp).
TFTPD_HPA=/opt/corvane-peers/tftpd-hpa/in.tftpd
if [ ! -x "$TFTPD_HPA" ]; then
    unpack=$(mktemp -d)
    chmod 0755 "$unpack"
    if (cd "$unpack" && apt-get download tftpd-hpa >/dev/null 2>&1 ||
        { $SUDO apt-get update -qq && apt-get download tftpd-hpa >/dev/null 2>&1; }) &&
        dpkg-deb -x "$unpack"/tftpd-hpa_*.deb "$unpack/root" &&
        $SUDO install -D -m 0755 "$unpack/root/usr/sbin/in.tftpd" "$TFTPD_HPA"; then
        echo "Unpacked tftpd-hpa into $(dirname "$TFTPD_HPA")"
    else
        echo "Could not unpack tftpd-hpa; the tests that need it will be skipped" >&2
    fi
    rm -rf "$unpack"
fi

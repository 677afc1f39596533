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
    tftpd-hpa tftp-hpa atftpd atftp
    inetutils-telnetd fingerd
)

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# One package at a time: a peer that will not install must not hold back the rest.
for package in "${missing[@]}"; do
    $SUDO apt-get install -y -qq --no-install-recommends "$package" >/dev/null || {
        echo "Could not install $package" >&2
        exit 1
    }
done

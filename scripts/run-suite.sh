#!/usr/bin/env bash
# Starts the suite when there is a desktop to show it on.
set -euo pipefail
program="$1"
shift
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Start the suite from a desktop session, or under Xvfb: xvfb-run $program" >&2
    exit 1
fi
exec "$program" "$@"

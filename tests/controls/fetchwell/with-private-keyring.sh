#!/bin/sh
# Runs a test program inside a private D-Bus session with a private, unlocked GNOME Keyring,
# so the real secret store can be tested without touching the user's own. Without the tools
# the program runs as it is and its keyring test skips, saying so.
set -u
if [ "${SV_IN_PRIVATE_SESSION:-}" != 1 ]; then
    if command -v dbus-run-session >/dev/null 2>&1 && command -v gnome-keyring-daemon >/dev/null 2>&1; then
        SV_IN_PRIVATE_SESSION=1 exec dbus-run-session -- "$0" "$@"
    fi
    echo "with-private-keyring.sh: dbus-run-session or gnome-keyring-daemon missing" >&2
    exec "$@"
fi
home=$(mktemp -d "${TMPDIR:-/tmp}/sv-keyring-XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data" "$home/run"
chmod 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run"
printf 'private-test-keyring' | gnome-keyring-daemon --unlock --components=secrets --replace >/dev/null 2>&1
SV_PRIVATE_KEYRING=1 "$@"

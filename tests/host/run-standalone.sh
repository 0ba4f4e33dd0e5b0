#!/usr/bin/env bash
# Starts the Standalone app under Xvfb with a private home folder, lets it run for a few
# seconds and fails if it exits early or prints anything on stderr.
set -u
app="$1"
seconds="${2:-5}"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
errors="$home/stderr.txt"

HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a timeout "$seconds" "$app" 2>"$errors" >/dev/null
status=$?

if [ "$status" -ne 124 ]; then
    echo "Standalone app exited early with status $status"
    cat "$errors"
    exit 1
fi
if [ -s "$errors" ]; then
    echo "Standalone app wrote to stderr:"
    cat "$errors"
    exit 1
fi
echo "Standalone app ran ${seconds}s without errors"

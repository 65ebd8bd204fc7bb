#!/bin/sh
# The server's systemd unit as systemd reads it: no fault or unknown setting (systemd-analyze
# verify only warns about those, so any word from it fails), and a sandbox rated "OK" or better
# by systemd-analyze security (an exposure of at most 2.0 of 10).
# Usage: check-unit.sh UNIT_FILE. Exit code 77 (skipped) when systemd-analyze is not installed.
unit="$1"
if ! command -v systemd-analyze >/dev/null 2>&1; then
    echo "systemd-analyze is not installed: the unit file is not checked"
    exit 77
fi
if ! out=$(systemd-analyze verify "$unit" 2>&1) || [ -n "$out" ]; then
    printf '%s\n' "$out"
    echo "systemd-analyze verify finds faults in $unit"
    exit 1
fi
if ! out=$(systemd-analyze security --offline=yes --threshold=20 "$unit" 2>&1); then
    printf '%s\n' "$out"
    echo "the sandbox of $unit is weaker than it should be"
    exit 1
fi
printf '%s\n' "$out" | tail -n 1

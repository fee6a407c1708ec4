#!/usr/bin/env bash
# Replays one regression input on its fuzz target (the test suite's "Fuzz.<name>.regression.*").
#   replay.sh FUZZER CASE PENDING_LIST
# An input named in the pending list is one whose fix has not landed yet: it is expected to
# fail still, and the test fails once it passes, so the list is emptied as the fixes come in.
set -uo pipefail
fuzzer=$1 case=$2 pending=$3
rel="$(basename "$(dirname "$case")")/$(basename "$case")"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:print_stacktrace=1:halt_on_error=1"
"$fuzzer" -timeout=60 -rss_limit_mb=2048 "$case"
status=$?
if grep -q "^$rel\b" "$pending" 2>/dev/null; then
  if [ "$status" -eq 0 ]; then
    echo "$rel passes now: take it off $(basename "$pending")" >&2
    exit 1
  fi
  echo "$rel still fails, as listed in $(basename "$pending") (status $status)"
  exit 0
fi
exit "$status"

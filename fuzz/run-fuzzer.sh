#!/usr/bin/env bash
# One bounded libFuzzer run of a target from its seeds (the test suite's "Fuzz.<name>.run").
#   run-fuzzer.sh FUZZER NAME SOURCE_DIR BUILD_DIR SECONDS SEED
# New inputs go to BUILD_DIR/work/NAME (kept between runs), crashes to BUILD_DIR/findings/NAME/.
set -euo pipefail
fuzzer=$1 name=$2 src=$3 bin=$4 seconds=$5 seed=$6
work="$bin/work/$name"
findings="$bin/findings/$name"
mkdir -p "$work" "$findings"
dict=()
[ -f "$src/dict/$name.dict" ] && dict=(-dict="$src/dict/$name.dict")
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:print_stacktrace=1:halt_on_error=1"
status=0
"$fuzzer" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$work" "$src/corpus/$name" || status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz_$name found a problem; the input is in $findings/ (replay: $fuzzer FILE)" >&2
fi
exit "$status"

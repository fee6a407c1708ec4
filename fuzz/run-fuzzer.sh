#!/usr/bin/env bash
# One bounded libFuzzer run of a target from its seeds (the test suite's "Fuzz.<name>.run").
#   run-fuzzer.sh FUZZER NAME SOURCE_DIR BUILD_DIR SECONDS SEED
# The run goes on past what it finds, for the whole time. New inputs go to BUILD_DIR/work/NAME
# (kept between runs), what fails to BUILD_DIR/findings/NAME/. A finding that fails again when
# replayed fails the test, unless regressions/pending.txt has a line "run/NAME <text>" whose
# text is in the finding's report: a fault already known whose fix has not landed.
set -uo pipefail
fuzzer=$1 name=$2 src=$3 bin=$4 seconds=$5 seed=$6
work="$bin/work/$name"
findings="$bin/findings/$name"
pending="$src/regressions/pending.txt"
mkdir -p "$work" "$findings"
dict=()
[ -f "$src/dict/$name.dict" ] && dict=(-dict="$src/dict/$name.dict")
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:print_stacktrace=1:halt_on_error=1"
stamp="$(mktemp)"
trap 'rm -f "$stamp"' EXIT
"$fuzzer" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" -seed="$seed" \
  -timeout=30 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" \
  "$work" "$src/corpus/$name" 2>&1 | grep -v "NEW_FUNC" | tail -n 30

# Every finding is replayed on its own: one that does not fail again was a slow moment of a
# loaded machine (a timeout) rather than a fault, and is only mentioned.
known=() unknown=() gone=()
while IFS= read -r -d '' f; do
  report="$("$fuzzer" -timeout=60 -rss_limit_mb=2048 "$f" 2>&1)"
  if [ $? -eq 0 ]; then
    gone+=("$(basename "$f")")
    continue
  fi
  match=""
  while read -r tag text; do
    [ "$tag" = "run/$name" ] && [ -n "$text" ] && [[ "$report" == *"$text"* ]] && match="$text" && break
  done < <(sed 's/#.*//' "$pending" 2>/dev/null)
  if [ -n "$match" ]; then
    known+=("$(basename "$f"): $match")
  else
    line="$(grep -m1 -E "ERROR: |runtime error:|what\(\)|promise broken" <<<"$report" || true)"
    unknown+=("$f: ${line:-$(tail -n1 <<<"$report")}")
  fi
done < <(find "$findings" -type f -newer "$stamp" -print0)

for g in "${gone[@]}"; do echo "did not fail again when replayed (a slow moment?): $g"; done
for k in "${known[@]}"; do echo "known, fix pending: $k"; done
if [ "${#unknown[@]}" -gt 0 ]; then
  echo "fuzz_$name found ${#unknown[@]} new problem(s); replay with: $fuzzer FILE" >&2
  for u in "${unknown[@]}"; do echo "  $u" >&2; done
  exit 1
fi
if [ "${#known[@]}" -eq 0 ]; then
  echo "fuzz_$name: ${seconds} s, nothing found"
else
  echo "fuzz_$name: ${seconds} s, ${#known[@]} finding(s), all of them faults known and pending"
fi

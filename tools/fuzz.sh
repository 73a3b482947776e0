#!/usr/bin/env bash
# Runs each libFuzzer program of a fuzzing build (FITREX_FUZZ, as tools/test.sh --sanitize
# makes it) for a bounded time, starting from its seeds in fuzz/corpus/<target>/. New inputs
# go into BUILD_DIR/fuzz-work/<target>/, never into the source tree. An input that breaks an
# invariant (a crash, a sanitizer's report, an invariant of the target) is copied into
# fuzz/regressions/<target>/, where the test fuzz_regressions replays it in every build: commit
# it with the fix. Exits non-zero when any target found one.
# Usage: tools/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET]   (12 seconds each unless given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "$1" && pwd)
seconds=${2:-12}
targets=(number_text text_lines data_file data_file_report csv_table batch comparison_plots table_paste)

export QT_QPA_PLATFORM=offscreen
found=()
for target in "${targets[@]}"; do
  work="$dir/fuzz-work/$target"
  crashes="$dir/fuzz-crashes/$target"
  log="$dir/fuzz-$target.log"
  rm -rf "$crashes"
  mkdir -p "$work" "$crashes"
  # A target's dictionary (fuzz/<target>.dict) gives the fuzzer the tokens its input is made of.
  dictionary=()
  [[ -f "$root/fuzz/$target.dict" ]] && dictionary=(-dict="$root/fuzz/$target.dict")
  if "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 "${dictionary[@]}" \
       -artifact_prefix="$crashes/" "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$target: ${runs:-?} inputs in ${seconds} s, no fault"
  else
    found+=("$target")
    echo "fuzz_$target: FAULT FOUND (log: $log)"
    tail -n 40 "$log"
    for input in "$crashes"/*; do
      [[ -f "$input" ]] || continue
      cp "$input" "$root/fuzz/regressions/$target/"
      echo "  kept as fuzz/regressions/$target/$(basename "$input")"
    done
  fi
done
if [[ ${#found[@]} -gt 0 ]]; then
  echo "The fuzzers found faults in: ${found[*]}. The inputs are kept under fuzz/regressions/;" \
       "replay one with $dir/fuzz/fuzz_regressions <target> <file>." >&2
  exit 1
fi

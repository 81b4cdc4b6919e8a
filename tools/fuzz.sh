#!/usr/bin/env bash
# Runs the fuzz targets (see fuzz/CMakeLists.txt).
#   tools/fuzz.sh corpus        each target over its seed corpus in fuzz/corpus/<target>/ once (`make test`), with
#                               the replaying targets of the sanitizer build (build-sanitize/)
#   tools/fuzz.sh run SECONDS   each target of build-fuzz/ under libFuzzer for SECONDS, starting from its seed corpus
#                               (`make fuzz`); new inputs go to build-fuzz/corpus/<target>/, failing ones to
#                               build-fuzz/findings/<target>/
# FUZZ_TARGETS="json_body query_log" limits either to some targets; FUZZ_BIN picks another directory of targets
# (e.g. FUZZ_BIN=build-fuzz/fuzz tools/fuzz.sh corpus replays the corpora under libFuzzer).
set -uo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
seconds=${2:-60}
targets=${FUZZ_TARGETS:-$(ls fuzz/targets | sed -n 's/\.cpp$//p')}
# The sanitizers stop at the first report; leaks are looked for while fuzzing, not in the process's end,
# where the in-process server of api_service still holds its connections.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

case $mode in
  corpus | run) ;;
  *)
    echo "usage: tools/fuzz.sh corpus | run SECONDS" >&2
    exit 2
    ;;
esac

if [ "$mode" = corpus ]; then
  bin=${FUZZ_BIN:-build-sanitize/fuzz}
  build_hint="make sanitize"
else
  bin=${FUZZ_BIN:-build-fuzz/fuzz}
  build_hint="make fuzz-build"
fi

# Targets the clang build leaves out (see fuzz/CMakeLists.txt): they only replay their corpus.
REPLAY_ONLY="api_service market_bars"

failed=()
for t in $targets; do
  exe=$bin/fuzz_$t
  if [ "$mode" = run ] && [[ " $REPLAY_ONLY " == *" $t "* ]] && [ ! -x "$exe" ]; then
    echo "fuzz: $t only replays its corpus (make test); the libFuzzer build leaves it out" >&2
    continue
  fi
  if [ ! -x "$exe" ]; then
    echo "fuzz: $exe is missing ($build_hint builds it)" >&2
    failed+=("$t")
    continue
  fi
  seeds=fuzz/corpus/$t
  log=$(mktemp)
  started=$SECONDS
  if [ "$mode" = corpus ]; then
    "$exe" -runs=0 -close_fd_mask=2 "$seeds" >"$log" 2>&1
    status=$?
    summary=$(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -1)
  else
    work=build-fuzz/corpus/$t findings=build-fuzz/findings/$t
    mkdir -p "$work" "$findings"
    # Inputs up to 64 KiB: deep JSON, long paths and whole archives need room.
    "$exe" -max_total_time="$seconds" -max_len=65536 -timeout=30 -rss_limit_mb=4096 -close_fd_mask=2 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds" >"$log" 2>&1
    status=$?
    summary=$(grep -E '^stat::number_of_executed_runs|^#[0-9]+.*(DONE|cov:)' "$log" | tail -2 | tr '\n' ' ')
  fi
  if [ $status -eq 0 ]; then
    echo "fuzz: $t passed ($((SECONDS - started)) s) $summary"
  else
    echo "fuzz: $t FAILED ($((SECONDS - started)) s); its output:"
    tail -60 "$log"
    failed+=("$t")
  fi
  rm -f "$log"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi

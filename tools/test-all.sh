#!/usr/bin/env bash
# Runs every tier of tests, keeps going after a failure, and ends with a one-line summary.
set -uo pipefail
cd "$(dirname "$0")/.."

passed=0
failed=0
failed_tiers=()
failure_logs=()
# Each tier's output is kept so the summary can repeat what failed: a long run is often read from its end only.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
tier() {
  local name=$1
  shift
  echo
  echo "=== $name"
  local started=$SECONDS
  local log="$logs/$((passed + failed)).log"
  if "$@" 2>&1 | tee "$log"; then
    passed=$((passed + 1))
    echo "=== $name: passed ($((SECONDS - started)) s)"
  else
    failed=$((failed + 1))
    failed_tiers+=("$name")
    failure_logs+=("$log")
    echo "=== $name: FAILED ($((SECONDS - started)) s)"
  fi
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=$(nproc)

# The optimised build has tests only when it was configured with them (make RELEASE_TESTS=ON); the sanitizer
# build always has them.
if grep -q '^VEXA_BUILD_TESTS:BOOL=ON$' build/CMakeCache.txt 2>/dev/null; then
  tier "C++ unit and service tests" ctest --test-dir build --output-on-failure -j "$jobs"
fi
tier "C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
tier "fuzz targets over their corpus" tools/fuzz.sh corpus
tier "C++ static analysis (clang-tidy)" tools/tidy.sh --programs build
tier "client lint" bash -c 'cd client && npm run --silent lint'
tier "type checks" bash -c 'cd client && npm run --silent typecheck && cd ../e2e && npx tsc -p .'
tier "client unit tests" bash -c 'cd client && npx vitest run'
tier "browser end-to-end tests" bash -c 'cd e2e && npx playwright test --project=web'
tier "desktop end-to-end tests" \
  bash -c 'cd e2e && xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- npx playwright test --project=desktop'

echo
if [ $failed -gt 0 ]; then
  for i in "${!failed_tiers[@]}"; do
    echo "--- what failed in: ${failed_tiers[$i]}"
    # Test runners' failure lines: Playwright's crosses and "flaky", ctest's "Failed"/"***", vitest's FAIL, errors.
    grep -E '✘|FAIL|Failed|\*\*\*|[0-9]+ (failed|flaky)|error( TS[0-9]+)?:|Error:' "${failure_logs[$i]}" | tail -n 40
  done
  echo "Failed tiers: ${failed_tiers[*]}"
fi
echo "test tiers: $passed passed, $failed failed"
[ $failed -eq 0 ]

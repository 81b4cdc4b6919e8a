#!/usr/bin/env bash
# Runs every benchmark under bench/ (each bench/NAME/run prints "subject<TAB>metric<TAB>value<TAB>unit" rows)
# and prints them as one table.
set -uo pipefail
cd "$(dirname "$0")/.."

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
status=0
for runner in bench/*/run; do
  [ -x "$runner" ] || continue
  name=$(basename "$(dirname "$runner")")
  echo "bench: running $name…" >&2
  if ! "$runner" | awk -F'\t' -v b="$name" 'NF >= 4 { print b "\t" $1 "\t" $2 "\t" $3 "\t" $4 }' >>"$rows"; then
    echo "bench: $name failed" >&2
    status=1
  fi
done
echo
{ printf 'benchmark\tsubject\tmetric\tvalue\tunit\n'; cat "$rows"; } | column -t -s $'\t'
exit $status

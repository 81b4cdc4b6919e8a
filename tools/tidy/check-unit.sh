#!/usr/bin/env bash
# One check of tools/tidy.sh: clang-tidy over one source, or over one unit of several sources that share a compile
# command. A unit that does not compile as one is checked again file by file.
# Usage: tools/tidy/check-unit.sh CLANG_TIDY WORK_DIR FILE
set -uo pipefail
tidy=$1
work=$2
file=$3
# clang 14 lacks the builtin that libstdc++ 12 builds std::source_location from; the checks only need its shape.
shim="$(cd "$(dirname "$0")" && pwd)/source_location.hpp"
# Named, because a unit lives in the build directory, which may be outside the tree the file is found from.
config="$(cd "$(dirname "$0")/../.." && pwd)/.clang-tidy"

check() {
  # The compiler's note counts ("N warnings generated") are noise; findings and errors go to standard output.
  "$tidy" -p "$work" --config-file="$config" --quiet --extra-arg=-include --extra-arg="$shim" "${@:2}" "$1" 2> /dev/null
}

if [[ $file != "$work/units/"* ]]; then
  check "$file"
  exit
fi
# Merged files see each other's internal names, so a parameter in one may "shadow" a constant of another: the
# compiler's -Wshadow is the build's business, file by file, and is turned off here.
output=$(check "$file" --extra-arg=-Wno-shadow)
status=$?
if [ $status -ne 0 ] && grep -q '\[clang-diagnostic-error\]' <<< "$output"; then
  status=0
  for member in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
    check "$member" || status=1
  done
  exit $status
fi
[ -z "$output" ] || printf '%s\n' "$output"
exit $status

#!/usr/bin/env bash
# One check of tools/tidy.sh: clang-tidy over one source, or over one unit of several sources that share a compile
# command. A unit that does not compile as one is checked again in two halves, each a unit of its own, down to
# single files where needed.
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

# The unit file keeps its name (the compile command is looked up by it) while it includes fewer files.
write_unit() {
  printf '#include "%s"  // NOLINT(bugprone-suspicious-include)\n' "$@" > "$file"
}

# Checks the files as one unit; when they do not compile together (one file's internal name clashes with
# another's, or a name in one file hides a namespace another file looks into), the halves are checked apart,
# which usually separates the two files at the cost of one more parse instead of one per file.
check_together() {
  if [ $# -eq 1 ]; then
    check "$1"
    return
  fi
  write_unit "$@"
  # Merged files see each other's internal names, so a parameter in one may "shadow" a constant of another: the
  # compiler's -Wshadow is the build's business, file by file, and is turned off here.
  local output status
  output=$(check "$file" --extra-arg=-Wno-shadow)
  status=$?
  if [ $status -ne 0 ] && grep -q '\[clang-diagnostic-error\]' <<< "$output"; then
    echo "note: $# files do not compile as one unit, checked in two halves:" \
      "$(grep -m1 '\[clang-diagnostic-error\]' <<< "$output")" >&2
    local half=$((($# + 1) / 2))
    status=0
    check_together "${@:1:half}" || status=1
    check_together "${@:half+1}" || status=1
    return $status
  fi
  [ -z "$output" ] || printf '%s\n' "$output"
  return $status
}

mapfile -t members < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
check_together "${members[@]}"
status=$?
write_unit "${members[@]}"
exit $status

#!/usr/bin/env bash
# clang-tidy over the project's own C++ sources with the checks in .clang-tidy, one file per job.
# Usage: tools/tidy.sh [build-dir] [file...]   (default: build, every source of common/, server/ and host/)
# TIDY_JOBS sets how many files are checked at a time (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build}
shift || true
db="$build/compile_commands.json"
if [ ! -f "$db" ]; then
  echo "No $db: configure and build first (make build)." >&2
  exit 2
fi
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then
  echo "clang-tidy is not installed: make deps installs it." >&2
  exit 2
fi

# Our sources only: generated files (the embedded bundle and catalogue, string tables) live in the build directory
# and are left out. GCC's precompiled header cannot be read by clang, so each file is checked with the includes it
# names itself, which is also what keeps the files compilable without the precompiled header.
work="$build/tidy"
mkdir -p "$work"
jq --arg root "$root/" '[.[]
    | select(.file | startswith($root + "common/") or startswith($root + "server/") or startswith($root + "host/"))
    | .command |= sub(" -Winvalid-pch -include [^ ]*cmake_pch\\.hxx"; "")]' "$db" > "$work/compile_commands.json"

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(jq -r '.[].file' "$work/compile_commands.json" | sort)
fi
jobs=${TIDY_JOBS:-$(nproc)}
echo "clang-tidy: ${#files[@]} files, $jobs at a time"
# The compiler's note counts ("N warnings generated") are noise; findings and errors go to standard output.
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -I{} sh -c '"$0" -p "$1" --quiet --extra-arg=-include --extra-arg="$2" "$3" 2> /dev/null' \
    "$tidy" "$work" "$root/tools/tidy/source_location.hpp" {}

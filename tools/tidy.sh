#!/usr/bin/env bash
# clang-tidy over the project's own C++ sources with the checks in .clang-tidy.
# Usage: tools/tidy.sh [--programs] [build-dir] [file...]
#   no files     every source of common/, server/ and host/, tests included
#   --programs   only the programs' own sources (the src/ folders), as the tier of `make test` does
#   file...      just these files, each on its own
# TIDY_JOBS sets how many checks run at a time (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scope=all
if [ "${1:-}" = --programs ]; then
  scope=programs
  shift
fi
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
work="$(cd "$build" && pwd)/tidy"
rm -rf "$work/units"
mkdir -p "$work/units"
jq --arg root "$root/" --arg scope "$scope" '[.[]
    | select(.file | startswith($root + "common/") or startswith($root + "server/") or startswith($root + "host/"))
    | select($scope == "all" or (.file | ltrimstr($root) | test("^(common|server|host)/src/")))
    | .command |= sub(" -Winvalid-pch -include [^ ]*cmake_pch\\.hxx"; "")]' "$db" > "$work/sources.json"

jobs=${TIDY_JOBS:-$(nproc)}
if [ $# -gt 0 ]; then
  # Named files: each checked on its own, with its own compile command.
  cp "$work/sources.json" "$work/compile_commands.json"
  echo "clang-tidy: $# files, $jobs at a time"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} "$root/tools/tidy/check-unit.sh" "$tidy" "$work" {}
  exit
fi

# The whole tree: parsing the same Boost, JSON and GTK headers again for every file is most of the cost, so the
# files that share one compile command are checked together, a few at a time, through a unit that includes them
# (findings in those files are reported as in their own). A unit that does not compile as one (two files defining
# the same internal name) is checked file by file instead, so the findings are the same either way.
per_unit=${TIDY_UNIT_FILES:-12}
jq --arg units "$work/units" --argjson per "$per_unit" '
    group_by([.directory, (.command | sub(" -o [^ ]+"; "") | sub(" -c [^ ]+$"; ""))])
    | [to_entries[] | .key as $group | .value | sort_by(.file) as $files
       | range(0; $files | length; $per) as $at | $files[$at:$at + $per] as $chunk
       | {directory: $chunk[0].directory,
          file: "\($units)/\($group)-\($at / $per).cpp",
          command: ($chunk[0].command | sub(" -o [^ ]+"; "") | sub(" -c [^ ]+$"; "")
                    + " -c \($units)/\($group)-\($at / $per).cpp"),
          members: [$chunk[].file]}]' "$work/sources.json" > "$work/units.json"
jq '[.[] | del(.members)] + input' "$work/units.json" "$work/sources.json" > "$work/compile_commands.json"
jq -r '.[] | "\(.file)\t\(.members | join(" "))"' "$work/units.json" |
  while IFS=$'\t' read -r unit members; do
    printf '#include "%s"  // NOLINT(bugprone-suspicious-include)\n' $members > "$unit"
  done
echo "clang-tidy: $(jq '[.[].members[]] | length' "$work/units.json") files in $(jq length "$work/units.json") units," \
  "$jobs at a time"
# The largest units first, so that no long one starts last while the other cores are idle.
jq -r 'sort_by(-(.members | length)) | .[].file' "$work/units.json" |
  xargs -P "$jobs" -I{} "$root/tools/tidy/check-unit.sh" "$tidy" "$work" {}

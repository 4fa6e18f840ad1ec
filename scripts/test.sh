#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#
#   scripts/test.sh            the full run CI does: ci build, sanitizer build, libFuzzer runs
#   scripts/test.sh --quick    the ci build and its tests only
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1

bash scripts/setup-deps.sh

jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

run_preset() {
  local preset=$1
  echo "=== $preset: configure, build, test"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

run_preset ci
if [ $quick -eq 1 ]; then exit 0; fi
run_preset asan
run_preset fuzz

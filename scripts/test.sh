#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, and says how long each stage took.
#
#   scripts/test.sh            the full run CI does: one build of everything under AddressSanitizer
#                              and UndefinedBehaviorSanitizer (clang, the fuzz targets also
#                              libFuzzer-instrumented) and every test in it, the libFuzzer runs, then
#                              the configure step of the README's build of the fuzz targets alone,
#                              the ThreadSanitizer build of the playback path and its tests
#   scripts/test.sh --quick    the ci build (optimised, no sanitizers) and its tests only
#
# scripts/ci-budget.sh measures the same run on a cold two-core machine.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1

# nproc honours the CPU affinity, so a run under `taskset -c 0,1` builds with two jobs.
jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# CI builds a fresh clone in a new folder each time: paths relative to the clone and no working
# folder in the hash let one clone's cache serve the next.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR=1
# The test programs share a precompiled header; without these the compiler cache cannot keep what
# uses it, and a fresh clone's files all look "too new" to be cached directly.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# Depend mode keys a compilation on the headers the compiler itself says it read (-MD) instead of
# running the preprocessor first: a cold build is spared a preprocessing of every source, and the
# sources of the Qt libraries can be cached at all (their shared precompiled header names Qt Quick
# headers that some of them have no include path for, so the preprocessor alone refuses them).
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"

stages=()
started=$SECONDS
stage() {  # stage NAME COMMAND...: runs the command and records its wall time
  local name=$1; shift
  local begin=$SECONDS
  local status=0
  "$@" || status=$?
  local took=$((SECONDS - begin))
  local outcome=""
  [ $status -eq 0 ] || outcome="  (failed: $status)"
  stages+=("$(printf '%-22s %4d:%02d%s' "$name" $((took / 60)) $((took % 60)) "$outcome")")
  echo "=== $name: $((took / 60)) min $((took % 60)) s$outcome"
  return $status
}

report() {
  local total=$((SECONDS - started))
  echo "=== stage times (jobs: $jobs)"
  printf '  %s\n' "${stages[@]}"
  printf '  %-22s %4d:%02d\n' "total" $((total / 60)) $((total % 60))
  # A full run needs about 16 GB free (the sanitizer build 14 GB, the tests' files at most 2 GB at
  # once); a stage that failed on a full disk says so here.
  printf '  %-22s %s, temporary folder %s\n' "free disk" \
    "$(df -h --output=avail . | tail -1 | tr -d ' ')" "$(df -h --output=avail "${TMPDIR:-/tmp}" | tail -1 | tr -d ' ')"
}
trap report EXIT

quietly() { "$@" >/dev/null; }

# seed_test_costs <build folder>: a fresh build has no record of how long each test took, so CTest
# starts them in the order they are declared, and a long one declared late (a fuzz target's
# replay, a benchmark's run) runs alone at the end while the other cores wait. tests/ctest-costs.txt
# holds the times of a whole run on two cores; with them CTest starts the longest first. A test it
# does not list starts after those it does, unless it declares a cost of its own (COST).
seed_test_costs() {
  local folder="$1/Testing/Temporary"
  [ -f "$folder/CTestCostData.txt" ] && return 0
  mkdir -p "$folder"
  cp tests/ctest-costs.txt "$folder/CTestCostData.txt"
}

run_preset() {
  local preset=$1
  shift
  stage "$preset: configure" quietly cmake --preset "$preset" "$@"
  stage "$preset: build" cmake --build --preset "$preset" -j "$jobs"
  seed_test_costs "build/$preset"
  # Two tests more than cores: a good part of the tests' time is spent waiting on another program
  # (the helper, the workstation stand-in, a panel), which leaves a core idle. On two cores, one
  # more left them idle a tenth of the time; two more, a fiftieth.
  stage "$preset: test" ctest --preset "$preset" -j "$((jobs + 2))"
}

stage "dependencies" bash scripts/setup-deps.sh
if [ $quick -eq 1 ]; then
  run_preset ci
  exit 0
fi
# Every library, program, test and benchmark is built once, under the sanitizers, and every test
# runs there. The same build also builds the libFuzzer targets from the same objects; its test
# stage replays every seed corpus, and the fuzz stage then fuzzes each target within its bounds.
run_preset asan
stage "asan: fuzz" ctest --preset fuzz -j "$jobs"
# The README's build of the fuzz targets alone is configured (not built: the asan build has just
# built and fuzzed the same targets), so its list of what they link cannot fall behind unnoticed.
stage "fuzz-only: configure" quietly cmake --preset asan -B build/fuzz -DORVIN_FUZZ=ON
# ThreadSanitizer over the lock-free playback path and the one server test the address
# sanitizer's runtime cannot run, with just the libraries they link.
run_preset tsan

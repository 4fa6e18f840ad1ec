#!/usr/bin/env bash
# Measures what CI costs on a small machine: the committed tree cloned into a temporary folder,
# built and tested by .ci/run on two cores with an empty compiler cache ("cold"), then, with
# --warm, once more in a fresh clone at the same place that reuses the cache the first run filled
# ("warm"). The place must be the same: the unity sources CMake generates name each source by its
# absolute path, so the compiler cache serves only builds of a checkout at the same path, as a CI
# runner's workspace is.
#
#   scripts/ci-budget.sh [--warm] [--cores LIST]     (LIST as taskset takes it; default 0,1)
#
# CI's hard limit is 90 minutes; keep the cold run under 40 (a warm run saves only the compiling).
# Each run's log and stage times are kept in the temporary folder it prints.
set -euo pipefail
cd "$(dirname "$0")/.."

warm=0
cores=0,1
while [ $# -gt 0 ]; do
  case "$1" in
    --warm) warm=1 ;;
    --cores) cores=$2; shift ;;
    *) echo "usage: $0 [--warm] [--cores LIST]" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/setup-deps.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/orvin-ci-budget.XXXXXX")
export CCACHE_DIR="$work/ccache"
echo "ci-budget: working in $work (cores $cores, commit $(git rev-parse --short HEAD))"

# This machine may share its processors with others: time the host gave to someone else while a
# measured core waited ("steal") lengthens the run without saying so, so each run reports it.
cpu_ticks() {  # cpu_ticks: "<steal> <all>" summed over the measured cores, from /proc/stat
  local list
  list=$(echo "$cores" | awk -F, '{for (i = 1; i <= NF; i++) {n = split($i, r, "-"); if (n == 1) r[2] = r[1];
         for (c = r[1]; c <= r[2]; c++) printf "cpu%d ", c}}')
  awk -v list=" $list" 'index(list, " " $1 " ") {for (i = 2; i <= NF; i++) all += $i; steal += $9}
                        END {print steal + 0, all + 0}' /proc/stat
}

measure() {  # measure NAME: one .ci/run in a fresh clone, timed
  local name=$1
  git clone -q . "$work/checkout"
  local begin=$SECONDS
  local ticks_before
  ticks_before=$(cpu_ticks)
  local status=0
  (cd "$work/checkout" && unset CCACHE_BASEDIR && CI=true taskset -c "$cores" bash .ci/run) \
    >"$work/$name.log" 2>&1 || status=$?
  local took=$((SECONDS - begin))
  echo "ci-budget: $name run: $((took / 60)) min $((took % 60)) s, exit status $status"
  read -r steal_after all_after <<<"$(cpu_ticks)"
  read -r steal_before all_before <<<"$ticks_before"
  echo "ci-budget: $name run: $(awk -v s=$((steal_after - steal_before)) -v a=$((all_after - all_before)) \
    'BEGIN {printf "%.1f", a ? 100 * s / a : 0}')% of the measured cores' time was stolen by the host"
  sed -n '/^=== stage times/,$p' "$work/$name.log"
  [ $status -eq 0 ] || { echo "ci-budget: $name run failed, see $work/$name.log" >&2; return $status; }
  # The clone's build folders are large; the log, the tests' times (a record for
  # tests/ctest-costs.txt) and the cache are what is kept.
  cp "$work/checkout/build/asan/Testing/Temporary/CTestCostData.txt" "$work/$name-ctest-costs.txt" 2>/dev/null || true
  rm -rf "$work/checkout"
}

measure cold
if [ $warm -eq 1 ]; then measure warm; fi

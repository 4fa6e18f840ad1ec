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
# CI's hard limit is 90 minutes; keep the cold run well under 40 and the warm run under 10.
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

measure() {  # measure NAME: one .ci/run in a fresh clone, timed
  local name=$1
  git clone -q . "$work/checkout"
  local begin=$SECONDS
  local status=0
  (cd "$work/checkout" && unset CCACHE_BASEDIR && CI=true taskset -c "$cores" bash .ci/run) \
    >"$work/$name.log" 2>&1 || status=$?
  local took=$((SECONDS - begin))
  echo "ci-budget: $name run: $((took / 60)) min $((took % 60)) s, exit status $status"
  sed -n '/^=== stage times/,$p' "$work/$name.log"
  [ $status -eq 0 ] || { echo "ci-budget: $name run failed, see $work/$name.log" >&2; return $status; }
  # The clone's build folders are large; the log and the cache are what is kept.
  rm -rf "$work/checkout"
}

measure cold
if [ $warm -eq 1 ]; then measure warm; fi

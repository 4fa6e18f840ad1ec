#!/usr/bin/env bash
# Builds the system and runs its main job on the embedded default session.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "Orvin 2 demo: nothing to demonstrate yet."
echo "The foundation (platform layers and the coding layer) is built; the helper cannot run a job yet."
echo "Run scripts/test.sh to build it and run its tests."

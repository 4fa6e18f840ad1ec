#!/usr/bin/env bash
# Builds the system and runs its main job on the embedded default session.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "Orvin 2 demo: nothing to demonstrate yet."
echo "Built so far: the platform layers, the shared models, the panel kit and the message catalogue;"
echo "the helper program cannot run a job yet."
echo "Run scripts/test.sh to build it and run its tests."

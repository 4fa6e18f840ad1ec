#!/usr/bin/env bash
# Builds what runs today and shows it on the embedded default: the workstation stand-in serving a
# fresh demo session, read through the real scripting client by ptsl-monitor.
#
#   scripts/demo.sh [--host-version 2025.10.0|2025.6.0|2024.10|none]
set -euo pipefail
cd "$(dirname "$0")/.."

host_version="2025.10.0"
if [ "${1:-}" = "--host-version" ] && [ -n "${2:-}" ]; then host_version=$2; fi

bash scripts/setup-deps.sh >/dev/null
cmake --preset dev >/dev/null
cmake --build --preset dev --target protools-standin ptsl-monitor >/dev/null

build=build/dev
work=$(mktemp -d "${TMPDIR:-/tmp}/orvin-demo.XXXXXX")
standin_pid=""
cleanup() {
  if [ -n "$standin_pid" ]; then kill "$standin_pid" 2>/dev/null || true; wait "$standin_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A free loopback port for this run, so a real workstation on 31416 is never disturbed.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
export PTSL_PORT=$port

echo "Starting the workstation stand-in (host version $host_version) on 127.0.0.1:$port"
"$build/StandIns/ProTools/protools-standin" --port "$port" --session "$work/Demo Session" \
  --host-version "$host_version" 2>"$work/standin.log" &
standin_pid=$!

for _ in $(seq 1 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  sleep 0.1
done

echo
"$build/tools/PtslMonitor/ptsl-monitor" --port "$port" --once
echo
echo "The session lives in: $work/Demo Session (removed when the demo ends)"
echo "What the helper and the panel add on top (import, organize and export jobs) is not built yet."

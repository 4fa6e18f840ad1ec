#!/usr/bin/env bash
# Builds what runs today and shows it on the embedded default: the workstation stand-in serving a
# fresh demo session, read through the real scripting client by ptsl-monitor; its published user
# interface as the helper's accessibility layer reads it (ax-tree); its language preferences as the
# helper's English check reads them (standin-defaults, from the stand-in's bundle); then the track-name classifier
# and the sound classifier on material the demo makes itself; last, the panel in the plug-in host
# stand-in (a window with a display, a screenshot without one).
#
#   scripts/demo.sh [--host-version 2025.10.0|2025.6.0|2024.10|none]
set -euo pipefail
cd "$(dirname "$0")/.."

host_version="2025.10.0"
if [ "${1:-}" = "--host-version" ] && [ -n "${2:-}" ]; then host_version=$2; fi

bash scripts/setup-deps.sh >/dev/null
cmake --preset dev >/dev/null
cmake --build --preset dev --target protools-standin protools-standin-bundle ptsl-monitor ax-tree rename-tracks \
  classify-audio plugin-host orvin2-plugin-bundle >/dev/null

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
# The stand-in registers itself and its interface endpoint in this run's own runtime folder.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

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

echo
echo "Its user interface as the helper reads it through the accessibility endpoint (ax-tree):"
for _ in $(seq 1 50); do
  if "$build/tools/AxTree/ax-tree" >"$work/ax-tree.txt" 2>/dev/null; then break; fi
  sleep 0.1
done
echo "  menus: $(grep '^    AXMenuBarItem' "$work/ax-tree.txt" | sed 's/.*AXMenuBarItem "\(.*\)"/\1/' | paste -sd ' ')"
sed -n '/^  AXWindow/,$p' "$work/ax-tree.txt" | head -n 16

echo
echo "Its language preferences as the helper's English check reads them (standin-defaults read com.avid.ProTools AppleLanguages):"
mkdir -m 700 "$work/config"
printf '%s\n' '{"version": 1, "values": {"AppleLanguages": {"array": [{"string": "en-GB"}, {"string": "fr"}]}}}' \
  >"$work/config/com.avid.ProTools.json"
chmod 600 "$work/config/com.avid.ProTools.json"
XDG_CONFIG_HOME="$work/config" "$build/bundle/Pro Tools.app/Contents/MacOS/standin-defaults" \
  read com.avid.ProTools AppleLanguages | sed 's/^/  /'

echo
echo "Stem names as engineers write them, classified and renamed (category, confidence, new name):"
XDG_CACHE_HOME="$work/cache" "$build/tools/RenameTracks/rename-tracks" \
  "Kick In 01" "SN_top.wav" "OH L" "LD VOX comp_final" "bv harm 2" "Gtr DI L" "Rhodes" "Str Section" "Riser FX"

echo
echo "A one-second 220 Hz tone and a noise burst, named by the helper's sound model:"
python3 - "$work" <<'PY'
import math, random, struct, sys, wave
def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(32000)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, x)) * 32767)) for x in samples))
write(sys.argv[1] + "/tone.wav", [0.5 * math.sin(2 * math.pi * 220 * n / 32000) for n in range(32000)])
random.seed(7)
write(sys.argv[1] + "/noise.wav", [random.uniform(-0.4, 0.4) for _ in range(64000)])
PY
"$build/tools/ClassifyAudio/classify-audio" --model Orvin2PanelDaemon/Resources/orvin_model_recognize.onnx \
  "$work/tone.wav" "$work/noise.wav" | grep -v '^  '
echo
echo "The plug-in's panel for two instances (7 and 8) in the plug-in host stand-in:"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$build/StandIns/PluginHost/plugin-host" open --instances 7,8 2>"$work/plugin-host.log"
else
  "$build/StandIns/PluginHost/plugin-host" open --instances 7,8 --screenshot "$work/panels.png" 2>"$work/plugin-host.log"
  echo "No display here: for a picture of the panels run"
  echo "  $build/StandIns/PluginHost/plugin-host open --instances 7,8 --screenshot panels.png"
fi
echo
echo "Not built yet: the helper's import and organize jobs and the panel's screens beyond its first view."
echo "The export runs on the stand-in: tests/e2e/Helper/ExportProcessTests.cpp delivers a whole job of prints."

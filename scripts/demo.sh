#!/usr/bin/env bash
# Builds what runs today and shows it on the embedded default: the workstation stand-in serving a
# fresh demo session, read through the real scripting client by ptsl-monitor; its published user
# interface as the helper's accessibility layer reads it (ax-tree); its language preferences as the
# helper's English check reads them (standin-defaults, from the stand-in's bundle); then the track-name classifier
# and the sound classifier on material the demo makes itself; then stems the demo makes, imported
# into a new session from the default template and exported as a mix and stems through the panel's
# own client (orvin-panel-probe: it installs and starts the helper from the plug-in bundle, as the
# panel does); last, the panel in the plug-in host stand-in (a window with a display, a screenshot
# without one).
#
#   scripts/demo.sh [--host-version 2025.10.0|2025.6.0|2024.10|none]
set -euo pipefail
cd "$(dirname "$0")/.."

host_version="2025.10.0"
if [ "${1:-}" = "--host-version" ] && [ -n "${2:-}" ]; then host_version=$2; fi

bash scripts/setup-deps.sh >/dev/null
cmake --preset dev >/dev/null
cmake --build --preset dev --target protools-standin protools-standin-bundle ptsl-monitor ax-tree rename-tracks \
  classify-audio plugin-host orvin2-plugin-bundle orvin-panel-probe webapp-standin >/dev/null

build=build/dev
work=$(mktemp -d "${TMPDIR:-/tmp}/orvin-demo.XXXXXX")
standin_pid=""
webapp_pid=""
cleanup() {
  # The helper the panel's client started for this run (its program lies in this run's folder).
  for exe in /proc/[0-9]*/exe; do
    case "$(readlink "$exe" 2>/dev/null)" in
      "$work"/*) pid=${exe#/proc/}; kill "${pid%/exe}" 2>/dev/null || true ;;
    esac
  done
  if [ -n "$standin_pid" ]; then kill "$standin_pid" 2>/dev/null || true; wait "$standin_pid" 2>/dev/null || true; fi
  if [ -n "$webapp_pid" ]; then kill "$webapp_pid" 2>/dev/null || true; wait "$webapp_pid" 2>/dev/null || true; fi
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
# Its home (Session Templates among it) is this run's own, shared with the helper the demo starts.
mkdir -p "$work/home/Documents"
HOME="$work/home" "$build/StandIns/ProTools/protools-standin" --port "$port" --session "$work/Demo Session" \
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
echo "Four stems made here, imported into a new session from the default template and exported, through"
echo "the panel's own client and job queue (orvin-panel-probe), which installs and starts the helper:"
# The helper's folders, the user's trust list and home, of this run alone.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p -m 700 "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -p "$work/home/Documents" "$work/Stems" "$work/Sessions" "$work/Delivery"
# Each step bounded, so that a helper that does not answer ends the demo's step, not the demo.
probe() {
  HOME="$work/home" timeout "$1" "$build/tools/PanelProbe/orvin-panel-probe" "${@:2}" >"$work/probe.out" &&
    status=0 || status=$?
  sed 's/^/  /' "$work/probe.out"
  if [ "$status" != 0 ]; then echo "  (orvin-panel-probe exit status $status)"; fi
}
probe 60 state --bundle "$build/bundle/Orvin Panel.aaxplugin"
helper=$(find "$XDG_DATA_HOME" -path '*/Contents/MacOS/orvin2-panel-daemon' -print -quit)
helper=${helper:-"(not installed)"}
echo "  The helper lives in: ${helper#"$work"/}; the user grants it Accessibility, as in System Settings."
mkdir -p -m 700 "$XDG_CONFIG_HOME/orvin-accessibility"
python3 -c 'import json, sys; print(json.dumps({"trusted": [sys.argv[1]]}))' "$helper" \
  >"$XDG_CONFIG_HOME/orvin-accessibility/trusted.json"
chmod 600 "$XDG_CONFIG_HOME/orvin-accessibility/trusted.json"
python3 - "$work" "$PWD/StandIns/ProTools/Templates/Default.ptxt" <<'PY'
import json, math, struct, sys, urllib.parse, wave
work, template = sys.argv[1], sys.argv[2]
url = lambda path: "file://" + urllib.parse.quote(path)
# Name, category, routing folder and pitch of each stem: two seconds of a tone at 48 kHz.
stems = [("Kick In", "Drums", "Drums", 55), ("Bass Amp", "Bass", "Bass", 82.4),
         ("Clean Gtr", "Guitars", "Guitars", 196), ("Lead Vox", "Vocals", "Vocals", 440)]
tracks = []
for name, category, folder, pitch in stems:
    path = f"{work}/Stems/{name}.wav"
    with wave.open(path, "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000)
        w.writeframes(b"".join(struct.pack("<h", int(6000 * math.sin(2 * math.pi * pitch * n / 48000)))
                               for n in range(96000)))
    tracks.append({"oldName": name, "name": name, "type": category, "color": 0, "file": path, "f2m": "none",
                   "hasF2m": False, "routeSet": True, "processed": False, "outputRoute": {"name": folder}})
session = "Demo Import"
data = {"path": f"{work}/Stems", "file_name": "", "name": "Demo Stems", "tracks": tracks, "routing": True,
        "move_tracks": False, "import_audio": "copy", "clip_renaming": "none", "import_at": "Session",
        "place_tracks": "Top Session", "strip_silence_param_pairs": [], "normalize_mode": "peak",
        "import_mode": "routing", "colour_style": "colorPalette", "template_track_pairs": [],
        "tracks_to_delete": [], "stereo_pairs": [], "category_order": [], "template_rows": [],
        "imports_template_tracks": False, "track_height": "medium",
        "session_meter": {"beats": 6, "note_value": 8}, "session_tempo_bpm": 120}
destination = {"templateFile": {"url": url(template), "sessionName": session, "folder": url(f"{work}/Sessions")}}
with open(f"{work}/import.json", "w") as out:
    json.dump({"data": data, "destination": destination, "isOrganize": False}, out)
prints = [{"id": "5D1C4A0E-2B7F-4C3D-9E8A-6F1B2C3D4E5F", "index": 0, "name": "Stems",
           "format": {"channel": "stereo", "individualTracks": True},
           "tracks": [{"name": name, "type": 2} for name, *_ in stems], "categories": [], "mode": "solo",
           "favorite": False, "fromShortcut": False, "isSetSoloExport": True, "startTime": "", "stopTime": ""}]
export = {"baseFileName": session, "fileSuffixes": "", "audioFormat": "wav", "method": "auto", "includeMp3": False,
          "includeMaster": True, "bounceSecondCyclePass": False, "includeAudioTail": True, "addToProject": False,
          "addToProjectPosition": "session_start", "includeAutomations": False, "bypassEffects": False,
          "normalize": "off", "fileFormat": "interleaved", "mp3Quality": "high", "bitDepth": 24,
          "sampleRate": 48000, "location": {"isSessionFolder": False, "customDirectory": f"{work}/Delivery"},
          "prints": prints, "sessionTracks": [], "routeOutput": {"name": "Out 1-2", "type": "out"},
          "favoritePrints": [], "multipleAudioFormats": [], "usePrefixSampleRate": False, "timelineRecall": True,
          "namingStyle": "none"}
with open(f"{work}/export.json", "w") as out:
    json.dump({"sessionName": session, "sessionPath": f"{work}/Sessions/{session}/{session}.ptx",
               "exportData": export}, out)
PY
echo "  Stems: $(cd "$work/Stems" && ls | paste -sd ',' | sed 's/,/, /g')"
probe 180 queue --import "$work/import.json" --export "$work/export.json"
echo "  Delivered into Delivery/ (length, and the peak level of the whole file):"
(cd "$work/Delivery" && find . -type f | sed 's|^\./||' | sort) | while IFS= read -r file; do
  seconds=$(sox --i -D "$work/Delivery/$file" 2>/dev/null || echo "?")
  peak=$(sox "$work/Delivery/$file" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4; exit}')
  printf '    %-44s %6.2f s  peak %s dBFS\n' "$file" "$seconds" "${peak:-?}"
done

echo
# The panel's web application on loopback: one notification under the bell and 2.1.0 published,
# so the toolbar offers the update; nothing reaches outside.
webapp_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
printf '%s\n' '{"notifications": [{"id": 1, "delivery": "bell", "type": "standard", "title": "Welcome to Orvin 2", "body": "Import, organize and print from one panel.", "ctaText": "Read more", "ctaUrl": "https://orvin.app/news"}]}' \
  >"$work/notifications.json"
printf '%s\n' '{"products": [{"product": "orvin", "version": "2.1.0", "notes": "Faster imports.", "platforms": {"linux_x86_64": "https://downloads.orvin.app/orvin-2.1.0.tar.gz"}}]}' \
  >"$work/downloads.json"
"$build/StandIns/WebApp/webapp-standin" --port "$webapp_port" --notifications "$work/notifications.json" \
  --downloads "$work/downloads.json" >"$work/webapp.log" 2>&1 &
webapp_pid=$!
export ORVIN2_WEBAPP_ADDRESS="http://127.0.0.1:$webapp_port"
echo "The web application stand-in on $ORVIN2_WEBAPP_ADDRESS publishes the panel 2.1.0 and one notification."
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
echo "The panel shows the toolbar and the Accessibility gate until the helper is trusted, then its screens:"
echo "home, the import settings with the editor step (the timeline, its control bar and transport),"
echo "export (the prints, their print settings and preview), processing and the settings window."

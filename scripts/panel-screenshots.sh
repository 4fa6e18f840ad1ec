#!/usr/bin/env bash
# Takes the panel's screenshots and compares each with its reference. The panel opens in the plug-in
# host stand-in on the offscreen platform, docked at its own size, beside the workstation stand-in
# and the helper its client installs and starts from the plug-in bundle; each shot gets fresh
# per-user folders. The shots go to build/<preset>/screenshots/<name>.png; the references lie in
# tests/Orvin2PanelUI/screenshots/. Prints which workstation stand-in each shot talks to, then
# "<name> matches" or "<name> differs" per window and how long the shot took ("<name> took 12 s"),
# and exits 1 when one differs or is missing.
#
#   scripts/panel-screenshots.sh [--no-build] [preset | build folder]     (default: dev)
#
# With --no-build the programs are taken as built (the build's own test of the screenshots runs it
# so). ORVIN_SHOTS="<regex>" takes only the shots whose whole names match ("print-settings-.*").
# A shot is one line of the table at the end: its name, how the helper is set up, and the
# plug-in host's steps; a step that waits for what the shot shows ("wait-for:<objectName>") keeps a
# slow machine from taking it early. Later screens add their lines there.
# A shot that opens windows beside the panel (the workspace, the settings) also writes each of them
# as "<name>-<window title>.png", compared with the reference of that name.
set -euo pipefail

build_first=1
if [ "${1:-}" = "--no-build" ]; then build_first=0; shift; fi
target=${1:-dev}
if [ -d "$target" ]; then target=$(cd "$target" && pwd); fi
cd "$(dirname "$0")/.."
case $target in
  /*) build=$target ;;
  *) build=$PWD/build/$target ;;
esac
if [ "$build_first" = 1 ]; then
  cmake --build "$build" --target plugin-host orvin2-plugin-bundle orvin2-screenshot-bundle orvin2-short-clip-bundle protools-standin \
    webapp-standin account-backend-standin >/dev/null
fi

shots=$build/screenshots
references=tests/Orvin2PanelUI/screenshots
mkdir -p "$shots"
# Always under /tmp, whatever TMPDIR says: some shots show a path in the work folder (the print
# settings' "Save in", its middle elided), which must read the same on every machine and run; the
# name's random part lies past what the narrow shots show of its start.
work=$(mktemp -d /tmp/orvin-panel-screenshots.XXXXXX)
standin_pid=""
# Stops the helpers whose programs lie in folder $1 (those the panel's clients installed there) and
# waits until they have ended (at most ten seconds each), unless $2 is "nowait".
stop_helpers_from() {
  local exe pid pids=() tries pattern
  # One find over every process's program link: a readlink per process forked hundreds of
  # programs at the end of every shot.
  pattern=$(printf '%s' "$1" | sed 's/[][*?\\]/\\&/g')/*
  while IFS= read -r exe; do
    pid=${exe#/proc/}; pids+=("${pid%/exe}")
  done < <(find /proc/[0-9]*/exe -maxdepth 0 -lname "$pattern" 2>/dev/null)
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ "${2:-}" = nowait ] && return 0
  for pid in "${pids[@]}"; do
    for ((tries = 0; tries < 200; tries++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
  done
}
cleanup() {
  stop_helpers_from "$work"
  if [ -n "$standin_pid" ]; then kill "$standin_pid" 2>/dev/null || true; wait "$standin_pid" 2>/dev/null || true; fi
  if [ -f "$work/switching-standin.pid" ]; then kill "$(cat "$work/switching-standin.pid")" 2>/dev/null || true; fi
  if [ -f "$work/session-standins.pids" ]; then
    while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$work/session-standins.pids"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
export PTSL_PORT=$port
# The workstation has the session "Song" open, so that Home's current-session cards lead on. It
# registers in the script's own runtime folder, not in a shot's: the panel reads the open session
# through its scripting port but does not see Pro Tools running (no routes or outputs are read).
# Shots that show what needs the running workstation start their own (session_standin, below).
shared_standin="the shared stand-in on port $port (session Song; not in the shot's registry, so the panel sees no Pro Tools running)"
mkdir -p "$work/song"
"$build/StandIns/ProTools/protools-standin" --port "$port" --session "$work/song/Song" >"$work/standin.log" 2>&1 &
standin_pid=$!
# Home's drop zone opens its picker in the home folder: an empty folder of stems to choose there
# opens the import screen with an empty editor.
mkdir -p "$work/picker-home/Stems"

# The bundle as built, and a copy without its helper: a panel whose helper cannot be had.
bundle="$build/bundle/Orvin Panel.aaxplugin"
helperless="$work/helperless/Orvin Panel.aaxplugin"
# The same bundle with the screenshot panel library (tests/Orvin2PanelUI/ScreenshotBundle), which
# sets up what a shot's ORVIN2_PANEL_SCREENSHOT_* settings ask for (held or waiting jobs, a narrower
# workspace window) from outside the product.
staged="$build/tests/Orvin2PanelUI/ScreenshotBundle/Orvin Panel.aaxplugin"
# The same bundle with its step clips cut short, as the walkthrough's tests open it.
short_clips="$build/tests/e2e/short-clips/Orvin Panel.aaxplugin"
mkdir -p "$work/helperless"
cp -r "$bundle" "$helperless"
rm -rf "$helperless/Contents/Resources/Orvin Extension.app"

# The hosted forms load from a loopback port nothing listens on (the web engine refuses to try the
# well-known ports, such as 9, at all).
closed_form_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')

# Grants the Accessibility permission to the helper installed under the shot's data folder.
trust_installed_helper() {
  local home=$1 helper
  helper=$(find "$home/data" -path '*/Contents/MacOS/orvin2-panel-daemon' -type f | head -n 1)
  mkdir -p "$home/config/orvin-accessibility"
  chmod 700 "$home/config/orvin-accessibility"
  printf '{"trusted": ["%s"]}\n' "$helper" >"$home/config/orvin-accessibility/trusted.json"
  chmod 600 "$home/config/orvin-accessibility/trusted.json"
}

# only_leak_tracer_crashed <log>: whether the plug-in host wrote its shot and then failed only because
# LeakSanitizer's own thread crashed while it stopped the process's threads at exit (it happens to
# about one exit in a hundred while a library's threads wind down; it reports no leak, and leaks are
# still reported on every other exit).
only_leak_tracer_crashed() {
  grep -q '^screenshot .* written$' "$1" && grep -q '^Tracer caught signal' "$1" &&
    grep -q 'LeakSanitizer has encountered a fatal error' "$1" &&
    ! grep -q -E 'ERROR: (AddressSanitizer|LeakSanitizer: detected)|runtime error:' "$1"
}

# take_shot <name> <setup: untrusted|trusted|first-run|helperless> <steps...>; SHOT_SIZE (default 342x765)
# sizes the panel; SHOT_ENV adds "NAME=value" words to the host's environment; SHOT_ALONGSIDE names
# a function run in the background while the host runs (it changes what the workstation shows
# mid-shot); SHOT_BUNDLE opens another copy of the bundle once the helper is installed; SHOT_VALUES
# adds members (', "key": {"string": "…"}') to the product suite's stored values; SHOT_STANDIN
# says which stand-in the shot talks to when it is neither the shared one nor one session_standin
# started for it; SHOT_CWD is the folder the host runs in (default: the source tree's). Every setup
# but first-run (trusted, and the welcome not yet seen) starts with the
# first-run welcome seen, as a panel used before does. Prints what it found and fails when a shot
# differs or is missing.
take_shot() {
  local name=$1 setup=$2 status=0 began=$SECONDS
  shift 2
  local home="$work/$name" use_bundle=${SHOT_BUNDLE:-$bundle}
  mkdir -p "$home"/{config,data,cache,runtime}
  chmod 700 "$home/runtime"
  local steps=()
  for step in "$@"; do steps+=(--step "$step"); done
  local extra_env=()
  if [ -n "${SHOT_ENV:-}" ]; then read -r -a extra_env <<<"$SHOT_ENV"; fi
  local host_env=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
                  QSG_RENDER_LOOP=basic QTWEBENGINE_DISABLE_SANDBOX=1 ORVIN2_BUG_FORM_ADDRESS="http://127.0.0.1:$closed_form_port/embed/bug"
                  ORVIN2_WEBAPP_ADDRESS="http://127.0.0.1:$closed_form_port"
                  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
                  XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" "${extra_env[@]}")
  local host_program=("$build/StandIns/PluginHost/plugin-host" open --size "${SHOT_SIZE:-342x765}")
  local host=("${host_env[@]}" "${host_program[@]}")
  if [ "$setup" != first-run ]; then
    printf '%s\n' '{"version": 1, "values": {"panel.access.welcomeSeen": {"bool": true}'"${SHOT_VALUES:-}"'}}' \
      >"$home/config/com.varda-co.orvin2.json"
    chmod 600 "$home/config/com.varda-co.orvin2.json"
  fi
  case $setup in
    helperless) use_bundle=$helperless ;;
    trusted|first-run)
      # The helper is installed as the panel installs it, by starting the bundle's copy with the
      # self-install argument (no panel is opened for it, which would also show and remember what
      # it opened with); it is then trusted, and the shot's panel starts it.
      if ! "${host_env[@]}" "$bundle/Contents/Resources/Orvin Extension.app/Contents/MacOS/orvin2-panel-daemon" \
        --aax-panel-install-self >"$home/install.log" 2>&1; then
        echo "$name: the helper did not install itself (see below)"; cat "$home/install.log"; return 1
      fi
      trust_installed_helper "$home"
      ;;
  esac
  # The host writes the shot, and beside it each window the panel opened, into the shot's own folder
  # (another shot's name may begin with this one's and a dash), then they are copied to $shots.
  local taken_into="$home/taken"
  mkdir -p "$taken_into"
  rm -f "$shots/$name.png"
  if [ -f "$home/standin.txt" ]; then
    echo "$name talks to $(cat "$home/standin.txt")"
  else
    echo "$name talks to ${SHOT_STANDIN:-$shared_standin}"
  fi
  local alongside=""
  if [ -n "${SHOT_ALONGSIDE:-}" ]; then "$SHOT_ALONGSIDE" & alongside=$!; fi
  if ! (cd "${SHOT_CWD:-.}" && "${host[@]}" --bundle "$use_bundle" "${steps[@]}" --screenshot "$taken_into/$name.png") \
    >"$home/open.log" 2>&1; then
    if [ -n "$alongside" ]; then wait "$alongside" || true; fi
    if only_leak_tracer_crashed "$home/open.log"; then
      echo "$name: the leak check at the plug-in host's exit crashed in the sanitizer itself (no leak was reported); the shot stands"
    else
      echo "$name: the plug-in host failed (see below)"; cat "$home/open.log"; return 1
    fi
  fi
  if [ -n "$alongside" ]; then wait "$alongside" || true; fi
  # The panel's window, then every other window it opened (sheets), each "<name>-<window title>".
  local taken base
  if [ ! -f "$taken_into/$name.png" ]; then echo "$name: no shot was written"; status=1; fi
  for taken in "$taken_into/$name.png" "$taken_into/$name"-*.png; do
    [ -f "$taken" ] || continue
    base=$(basename "$taken" .png)
    cp "$taken" "$shots/$base.png"
    if [ ! -f "$references/$base.png" ]; then
      echo "$base has no reference ($taken)"; status=1; continue
    fi
    if "$build/StandIns/PluginHost/plugin-host" compare --image "$taken" --reference "$references/$base.png"; then
      echo "$base matches"
    else
      echo "$base differs"; status=1
    fi
  done
  # The panel installed its own copy of the helper (about 150 MB) under the shot's data folder; a
  # whole run would fill gigabytes of the temporary folder with them. Its logs stay. The helper may
  # still be running (it waits a while for another panel), and a removed program keeps its space on
  # the disk while it runs, so it is stopped too (it ends while the next shot starts).
  find "$home/data" -depth -type d -name 'Orvin Extension.app' -exec rm -rf {} + 2>/dev/null || true
  stop_helpers_from "$home" nowait
  echo "$name took $((SECONDS - began)) s"
  return $status
}
# Shots are independent (each has its own folders; they share only the workstation stand-in, which
# they read) and spend most of their time waiting for the panel, so several run at once
# (ORVIN_SHOT_JOBS, default 4); their reports are printed in the table's order at the end.
shot_jobs=${ORVIN_SHOT_JOBS:-4}
shot_pids=()
shot_reports=()
mkdir -p "$work/reports"
# A shot runs until its report has its status. (Asking whether its process id is alive misled on a
# busy machine: a finished shot's id came back as another process's, and the table waited on it.)
running_shots() {
  local report running=0
  for report in "${shot_reports[@]}"; do [ -f "$report.status" ] || running=$((running + 1)); done
  echo $running
}
shot() {
  # ORVIN_SHOTS (an extended regular expression) takes only the shots whose names it matches.
  if [ -n "${ORVIN_SHOTS:-}" ] && ! [[ $1 =~ ^(${ORVIN_SHOTS})$ ]]; then return 0; fi
  while [ "$(running_shots)" -ge "$shot_jobs" ]; do sleep 0.2; done
  local report
  report="$work/reports/$(printf '%03d' $((${#shot_pids[@]} + 1)))"
  (if take_shot "$@" >"$report.out" 2>&1; then echo 0 >"$report.status"; else echo 1 >"$report.status"; fi) &
  shot_pids+=($!)
  shot_reports+=("$report")
}
report_shots() {
  # The stand-in runs in the background too: wait for the shots only.
  local pid
  for pid in "${shot_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  local status=0 report failed=()
  for report in "$work"/reports/*.out; do
    [ -f "$report" ] || continue
    cat "$report"
    if [ "$(cat "${report%.out}.status" 2>/dev/null)" != 0 ]; then
      status=1; failed+=("$(head -n 1 "$report" | cut -d' ' -f1)")
    fi
  done
  # A long table is cut in the middle by whoever shows only its ends: the failed shots come last too.
  if [ ${#failed[@]} -gt 0 ]; then echo "failed shots: ${failed[*]}"; fi
  return $status
}

# session_standin <shot name> [none|tracks|template|template-with-audio|template-two-selected]: starts
# the stand-in for that shot, registered in the shot's runtime folder so that the panel sees Pro Tools
# running, with "Song" open unless "none" is given ("tracks": a song with a folder, an audio and an aux
# track; "template": a song made from the default template, as a new user's first session is;
# "template-with-audio": that song with a 20-second clip on each of four of its tracks;
# "template-two-selected": that song with Kick and Snare selected in Pro Tools); prints its port and
# writes what it is where the shot's report says which stand-in it talks to.
session_standin() {
  local port session=()
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
  mkdir -p "$work/$1/runtime" "$work/$1-session"
  chmod 700 "$work/$1/runtime"
  [ "${2:-}" = none ] || session=(--session "$work/$1-session/Song")
  if [ "${2:-}" = tracks ]; then
    mkdir -p "$work/$1-session/Song/Audio Files" "$work/$1-session/Song/Bounced Files"
    python3 - "$work/$1-session/Song/Song.ptx" <<'PY'
import json, sys
tracks = [("Band", "TT_BasicFolder", ""), ("Click", "TT_Audio", ""), ("Guide Vox", "TT_Audio", "Band"),
          ("FX Return", "TT_Aux", "")]
json.dump({"format": "standin-session-1", "sampleRate": 48000, "bitDepth": "Bit24",
           "tracks": [{"id": f"00000000-0000-4000-8000-00000000000{n}", "name": name, "type": kind,
                       "format": "TF_Stereo", "parent": parent}
                      for n, (name, kind, parent) in enumerate(tracks, 1)]}, open(sys.argv[1], "w"))
PY
  fi
  if [ "${2:-}" = template ]; then
    mkdir -p "$work/$1-session/Song/Audio Files" "$work/$1-session/Song/Bounced Files"
    cp StandIns/ProTools/Templates/Default.ptxt "$work/$1-session/Song/Song.ptx"
  fi
  if [ "${2:-}" = template-with-audio ]; then
    mkdir -p "$work/$1-session/Song/Audio Files" "$work/$1-session/Song/Bounced Files"
    python3 - StandIns/ProTools/Templates/Default.ptxt "$work/$1-session/Song" <<'PY'
import json, math, struct, sys, wave
session = json.load(open(sys.argv[1]))
folder = sys.argv[2]
rate, seconds = 48000, 20
# Each track's clip is a tone of its own whose loudness moves differently: a beat, a swell, a phrase.
shapes = {"Kick": lambda t: math.exp(-8 * (t % 0.5)),
          "Bass DI": lambda t: 0.5 + 0.4 * math.sin(2 * math.pi * t / 10),
          "Lead Vocal": lambda t: 0.7 if (t % 4) < 3 else 0.05,
          "Piano": lambda t: min(1.0, t / 12)}
for n, (name, shape) in enumerate(shapes.items(), 1):
    path = f"{folder}/Audio Files/{name}.wav"
    with wave.open(path, "wb") as out:
        out.setnchannels(1); out.setsampwidth(2); out.setframerate(rate)
        frequency = 110 * n
        out.writeframes(b"".join(struct.pack("<h", int(12000 * shape(i / rate) * math.sin(2 * math.pi * frequency * i / rate)))
                                 for i in range(rate * seconds)))
    session["files"].append({"id": f"file-{n}", "path": path, "frames": rate * seconds, "channels": 1, "sampleRate": rate})
    session["clips"].append({"id": f"clip-{n}", "name": name, "fileId": f"file-{n}", "track": name, "start": 0,
                             "sourceStart": 0, "sourceEnd": rate * seconds, "selected": False, "channel": 0})
json.dump(session, open(f"{folder}/Song.ptx", "w"), indent=2)
PY
  fi
  if [ "${2:-}" = template-two-selected ]; then
    mkdir -p "$work/$1-session/Song/Audio Files" "$work/$1-session/Song/Bounced Files"
    python3 - StandIns/ProTools/Templates/Default.ptxt "$work/$1-session/Song/Song.ptx" <<'PY'
import json, sys
session = json.load(open(sys.argv[1]))
for track in session["tracks"]:
    track["selected"] = track["name"] in ("Kick", "Snare")
json.dump(session, open(sys.argv[2], "w"), indent=2)
PY
  fi
  XDG_RUNTIME_DIR="$work/$1/runtime" "$build/StandIns/ProTools/protools-standin" --port "$port" \
    "${session[@]}" >"$work/$1-standin.log" 2>&1 &
  echo $! >>"$work/session-standins.pids"
  local what="no session open"
  [ "${2:-}" = none ] || what="session Song${2:+ ($2)}"
  echo "its own stand-in on port $port, registered in the shot's runtime folder ($what)" >"$work/$1/standin.txt"
  echo "$port"
}
shot dashboard trusted wait:3000
# Home at a wide, a medium and a narrow width: the three workflows side by side with the recents
# under them, then stacked under the header, then stacked without it.
for width in 1300 900 600; do
  SHOT_SIZE=${width}x800 shot "home-$width" trusted wait-for:HomeView wait:3000
done
# The processing screen with its cards held in every state (running, done, done with issues,
# failed, waiting), full and compact; the running row explains its phase, as it does once the phase
# has lasted: the panel's clock is run ahead to that, and the shot waits until the view says so.
for width in 1300 600; do
  SHOT_SIZE=${width}x800 SHOT_BUNDLE=$staged SHOT_ENV=ORVIN2_PANEL_SCREENSHOT_HELD_JOBS=1 shot "processing-$width" trusted \
    "wait-for-text:ProcessingView=running row explained" wait:1500
done
# Docked, what a run stopped in its second job leaves (held as such): the job it finished, the one
# it cancelled, both expanded to their steps, and the one still waiting; nothing runs.
SHOT_BUNDLE=$staged SHOT_ENV=ORVIN2_PANEL_SCREENSHOT_HELD_JOBS=after-cancel shot processing-after-cancel trusted \
  wait-for:ProcessingView wait:3000 "click:jobCard:Drum Stems" "click:jobCard:Band Demo" wait:1500
shot welcome first-run wait-for:PanelWelcomeOverlay wait:1000
# The welcome's Start opens the walkthrough's hub at its flow picker, the intro's clip playing in the
# presenter's card (the software scene graph draws no video frame: the card shows still) and the
# home screen dimmed whole until the intro's first cue names a column.
shot onboarding-hub first-run wait-for:PanelWelcomeOverlay click:welcomeStart wait-for:OnboardingHubView wait:800
# The walkthrough's later moments, in the screenshot bundle (ORVIN2_PANEL_SCREENSHOT_ONBOARDING),
# which holds the presenter's clips (their card shows, still): the hub's intro run ahead on its
# clock into its last cue, 28.5 s in (the export column alone, its demo cursor having walked the
# column's two rows, several seconds before the cue ends), and to its end at 39 s (every column
# with its chip, the cursor and the presenter gone), each shot once the hub's view says the run
# ahead is over; the import flow's first
# step from there (spotlight, card and its demo-material row over the bundle's demo stems, the demo
# cursor come to rest below the drop zone it clicked, some 3.4 s after the step shows); the import flow finished, which asks "Ready to
# try it out?"; the import settings block finished in the settings window with export's settings
# next, whose prompt to go on shows there; and the last block finished with the other four stored as
# done: the finale.
onboarding_start=(wait-for:PanelWelcomeOverlay click:welcomeStart wait-for:OnboardingHubView)
hub_ahead="wait-for-text:OnboardingHubView=intro run ahead"
SHOT_BUNDLE=$staged SHOT_ENV=ORVIN2_PANEL_SCREENSHOT_ONBOARDING=hub:28.5 shot onboarding-hub-28 first-run \
  "${onboarding_start[@]}" "$hub_ahead" wait:1500
SHOT_BUNDLE=$staged SHOT_ENV=ORVIN2_PANEL_SCREENSHOT_ONBOARDING=hub:39 shot onboarding-hub-39 first-run \
  "${onboarding_start[@]}" "$hub_ahead" wait:1500
SHOT_BUNDLE=$staged SHOT_ENV=ORVIN2_PANEL_SCREENSHOT_ONBOARDING=hub:39 shot onboarding-import-1 first-run \
  "${onboarding_start[@]}" "$hub_ahead" wait:800 click:hubColumn:import wait-for:tourCard wait:5000
SHOT_BUNDLE=$staged SHOT_ENV=ORVIN2_PANEL_SCREENSHOT_ONBOARDING=finish:import shot onboarding-flow-done trusted \
  "wait-for-text:dialogTitle=Ready to try it out?" wait:1000
SHOT_BUNDLE=$staged SHOT_ENV=ORVIN2_PANEL_SCREENSHOT_ONBOARDING=finish-in-settings:import-settings+export-settings \
  shot onboarding-settings-prompt trusted wait:3000 click:settingsButton wait-for:settingsOnboardingPrompt wait:1500
SHOT_BUNDLE=$staged SHOT_ENV=ORVIN2_PANEL_SCREENSHOT_ONBOARDING=finish:organize \
  SHOT_VALUES=', "panel.onboarding.completedBlocks": {"string": "export,export-settings,import,import-settings"}' \
  shot onboarding-finale trusted wait-for:OnboardingFinaleView wait:1500
shot gate-untrusted untrusted wait-for:AccessibilityGateView wait:1000
# Where no desktop opener runs, "Show Trust List" shows the trust list's folder on the gate, with its
# copy button: the host's PATH holds every program of this machine but the opener. The shot's
# configuration folder is named through the host's working folder (its own), so that the path the
# gate shows reads the same on every machine and in every run.
no_opener_path() {
  local folder entries=() name
  IFS=: read -r -a entries <<<"$PATH"
  local kept=()
  for folder in "${entries[@]}"; do
    if [ -e "$folder/xdg-open" ]; then
      # A copy of the folder without the opener, as links.
      local copy
      copy="$work/no-opener$(printf '%s' "$folder" | tr '/' '_')"
      if [ ! -d "$copy" ]; then
        mkdir -p "$copy"
        for name in "$folder"/*; do
          [ "$(basename "$name")" = xdg-open ] || ln -s "$name" "$copy/" 2>/dev/null || true
        done
      fi
      kept+=("$copy")
    else
      kept+=("$folder")
    fi
  done
  (IFS=:; printf '%s' "${kept[*]}")
}
SHOT_CWD=$work/gate-no-opener SHOT_ENV="PATH=$(no_opener_path) XDG_CONFIG_HOME=/proc/self/cwd/config" \
  shot gate-no-opener untrusted wait-for:AccessibilityGateView wait:1000 \
  click:showTrustListButton wait-for:trustFolderPath wait:1000
shot gate-unavailable helperless "wait-for-text:gateTitle=Helper Unavailable" wait:1000
# The workspace window (1280x760) beside the column that says the work goes on there; closed, the
# column offers it again ("Import Audio"); Escape in it asks "Leave the editor?"; the settings
# window (880x620).
pick_stems=(click:chooseImport wait-for:pickerEntry:Stems click:pickerEntry:Stems click:pickerOpen)
SHOT_ENV=HOME=$work/picker-home shot workspace trusted wait:3000 "${pick_stems[@]}" wait:1000
# The editor's track list menu, in the editor's dark menu look, its unavailable items quiet.
SHOT_ENV=HOME=$work/picker-home shot editor-options-menu trusted wait:3000 "${pick_stems[@]}" wait:2000 \
  click:optionsButton wait-for:optionsMenu wait:800
SHOT_ENV=HOME=$work/picker-home shot reopener trusted wait:3000 "${pick_stems[@]}" wait:1000 key:Ctrl+W wait:1000
SHOT_ENV=HOME=$work/picker-home shot leave-editor trusted wait:3000 "${pick_stems[@]}" wait:1000 key:Escape wait:500
shot settings trusted wait:3000 click:settingsButton wait:1000
# The settings window's own panes, chosen in its sidebar; the hosted form against a closed loopback
# port, so that it shows its card whatever the network.
# The hosted form is a web engine page. The engine deletes some of its own objects through a base of
# another size, which a sanitized build reports as a new/delete type mismatch: its shot runs
# without that one check.
# (The option is read by sanitized programs only; the others ignore it.)
web_engine_env="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}new_delete_type_mismatch=0"
for pane in export visualizer shortcuts general; do
  shot "settings-$pane" trusted wait:3000 click:settingsButton wait:1000 "click:sidebarRow_$pane" wait:1500
done
# The form's page fails to load here (no network); a busy machine takes a while to say so.
# The preset bar's menu at the settings window's bottom edge, kept inside the window.
shot settings-preset-menu trusted wait:3000 click:settingsButton wait:1000 click:sidebarRow_export wait:1500 \
  click:presetMenuButton wait-for:presetMenu wait:800
SHOT_ENV=$web_engine_env shot settings-reportBug trusted wait:3000 click:settingsButton wait:1000 \
  click:sidebarRow_reportBug wait-for:formFailureHeadline wait:3000
# A pop-up menu: the Visualizer pane's "Timeline detail", its current entry checked, under the
# tooltip of the row the pointer rests on.
shot settings-popup trusted wait:3000 click:settingsButton wait:1000 click:sidebarRow_visualizer wait:1500 \
  click:timelineDetail wait-for:popUpMenu wait:1500
# The panel's own picker, docked and wide, for a user whose home folder holds a folder of sessions
# and one of logs: "Open a Session…" with a session chosen in the folder its arrow opened, and
# "Export Debug Logs…" from the General pane with a folder chosen. Nothing is remembered yet, so
# both open in the home folder.
mkdir -p "$work/picker-folders/Sessions/Album" "$work/picker-folders/Logs" "$work/picker-folders/Music"
touch "$work/picker-folders/Sessions/Song.ptx" "$work/picker-folders/Sessions/Album/Mix.ptx" \
  "$work/picker-folders/Sessions/notes.txt" "$work/picker-folders/readme.txt"
for size in 342x765 1300x800; do
  width=${size%x*}
  SHOT_SIZE=$size SHOT_ENV=HOME=$work/picker-folders shot "session-picker-$width" trusted wait:3000 \
    click:organizeOpenSession wait-for:pickerEntry:Sessions click:pickerOpenFolder:Sessions \
    wait-for:pickerEntry:Song.ptx click:pickerEntry:Song.ptx wait:500
  SHOT_SIZE=$size SHOT_ENV=HOME=$work/picker-folders shot "logs-picker-$width" trusted wait:3000 \
    click:settingsButton wait:1000 click:sidebarRow_general wait:1500 click:exportDiagnosticsButton \
    wait-for:pickerEntry:Logs click:pickerEntry:Logs wait:500
done
# The open session, made from the default template cut down to five routing folders, read as the
# template: the settings window asks before it replaces the categories. The shot has its own
# stand-in, registered in its runtime folder.
question_standin() {
  local port
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
  mkdir -p "$work/settings-question/runtime" "$work/settings-question-session/Song"
  chmod 700 "$work/settings-question/runtime"
  python3 - StandIns/ProTools/Templates/Default.ptxt "$work/settings-question-session/Song/Song.ptx" <<'PY'
import json, sys
session = json.load(open(sys.argv[1]))
kept = {"Drums", "Bass", "Guitars", "Keyboards", "Vocals"}
dropped = {t["name"] for t in session["tracks"] if t["type"] == "TT_RoutingFolder" and t["name"] not in kept}
session["tracks"] = [t for t in session["tracks"] if t["name"] not in dropped and t["parent"] not in dropped]
json.dump(session, open(sys.argv[2], "w"), indent=2)
PY
  XDG_RUNTIME_DIR="$work/settings-question/runtime" "$build/StandIns/ProTools/protools-standin" --port "$port" \
    --session "$work/settings-question-session/Song" >"$work/settings-question-standin.log" 2>&1 &
  echo $! >>"$work/session-standins.pids"
  echo "its own stand-in on port $port, registered in the shot's runtime folder (session Song: the default template cut down to five routing folders)" \
    >"$work/settings-question/standin.txt"
  echo "$port"
}
SHOT_ENV="PTSL_PORT=$(question_standin)" shot settings-question trusted wait:3000 click:settingsButton wait:1000 \
  click:useCurrentSessionButton wait-for:dialogTitle wait:1000
# The export screen lists its four automatic favourites as the session's reads land, and on a busy
# machine "Full Mix" can stand alone for a while: a shot waits for each of them. Each export shot has
# its own stand-in with a new user's session made from the default template, which the panel sees
# running, so the prints show the mix source the session's routes give them.
# The session's routes (the prints' mix source and tracks) are read through the helper after the rows
# show, which has taken over forty seconds on a busy two-core machine: the bar says "Reading the
# session…" until then, and a shot waits for the status that follows it.
export_listed=(click:chooseExport wait-for:PrintsListView wait-for:printRow:Accappella wait-for:printRow:Instrumental
               "wait-for:printRow:TV Mix" "wait-for:printRow:Full Mix" "wait-for-text:barStatus=0 prints selected"
               wait:1000)
export_session() { echo "PTSL_PORT=$(session_standin "$1" template)"; }
# The export screen at a wide, a medium and a narrow width: the prints table with its columns, then
# the compact lines.
for width in 1300 900 600; do
  SHOT_SIZE=${width}x800 SHOT_ENV="$(export_session "export-$width")" shot "export-$width" trusted wait:3000 \
    "${export_listed[@]}"
done
# Print with two jobs already waiting (queued at start by the screenshot bundle) asks "Run this
# print?" (once the session has been read: Print waits until then); Delete with a print selected
# asks before deleting it.
SHOT_SIZE=900x800 SHOT_BUNDLE=$staged SHOT_ENV="$(export_session run-this-print) ORVIN2_PANEL_SCREENSHOT_WAITING_JOBS=2" \
  shot run-this-print trusted wait:3000 "${export_listed[@]}" click:selectionGlyph wait:800 click:barPrimary wait:800 click:barPrimary wait:1000
SHOT_SIZE=900x800 SHOT_ENV="$(export_session delete-prints)" shot delete-prints trusted wait:3000 "${export_listed[@]}" \
  click:selectionGlyph wait:800 key:Delete wait:1000
# "Create Custom Print" opens the print editor's window beside the panel (shot as
# print-editor-create-create-print.png); a print's "Edit Print" opens it on that print.
SHOT_SIZE=900x800 SHOT_ENV="$(export_session print-editor-create)" shot print-editor-create trusted wait:3000 \
  "${export_listed[@]}" click:CreateCustomPrintRow wait-for:printEditorCommit wait:1000
SHOT_SIZE=900x800 SHOT_ENV="$(export_session print-editor-edit)" shot print-editor-edit trusted wait:3000 \
  "${export_listed[@]}" right-click:rowArea wait-for:editPrintMenuItem click:editPrintMenuItem \
  wait-for:printEditorCommit wait:1000
# The editor filled in: every category this session can give ticked (its tracks with it), the
# three sections open with a format of the print's own; then the same with the whole mix F, which
# dims both lists.
editor_filled=(click:CreateCustomPrintRow wait-for:printEditorCommit wait:800 click:selectAllCategories wait:500
               click:mixSourceHeader click:rangeHeader click:audioFormatHeader wait:300 click:addFormat wait:1000)
SHOT_SIZE=900x800 SHOT_ENV="$(export_session print-editor-filled)" shot print-editor-filled trusted wait:3000 \
  "${export_listed[@]}" "${editor_filled[@]}"
SHOT_SIZE=900x800 SHOT_ENV="$(export_session print-editor-full-mix)" shot print-editor-full-mix trusted wait:3000 \
  "${export_listed[@]}" click:CreateCustomPrintRow wait-for:printEditorCommit wait:800 click:segment:F wait:1000
# Two tracks selected in Pro Tools and the solo shortcut (⌥⌘C, Ctrl+Alt+C here) asks for the print's
# name in a window over the panel (shot as print-name-name-your-print.png).
SHOT_SIZE=900x800 SHOT_ENV="PTSL_PORT=$(session_standin print-name template-two-selected)" shot print-name trusted \
  wait:3000 "${export_listed[@]}" key:Ctrl+Alt+C wait-for:printNameField wait:1000
# Space auditions the selected print in Pro Tools (here the whole mix of a song with audio on four
# tracks): once the session is set up the row's bar shows the print's envelope, the playhead, the time
# played of the whole and the stop button.
SHOT_SIZE=900x800 SHOT_ENV="PTSL_PORT=$(session_standin print-preview template-with-audio)" shot print-preview \
  trusted wait:3000 "${export_listed[@]}" "click:select:Full Mix" wait:800 key:Space wait-for:previewPlayer wait:1000
# The print settings page of the selected print, compact at 650 and with its full table at 1250.
for width in 650 1250; do
  SHOT_SIZE=${width}x800 SHOT_ENV="$(export_session "print-settings-$width")" shot "print-settings-$width" trusted \
    wait:3000 "${export_listed[@]}" click:selectionGlyph wait:800 click:barPrimary wait-for:PrintSettingsView wait:1500
done
# The docked print settings in a panel short enough that they scroll, scrolled to their end: the
# last card ends above the bottom bar, and what scrolled under the bar does not show through it.
SHOT_SIZE=342x560 SHOT_ENV="$(export_session print-settings-end)" shot print-settings-end trusted \
  wait:3000 "${export_listed[@]}" click:selectionGlyph wait:800 click:barPrimary wait-for:PrintSettingsView wait:1500 \
  scroll-to-end:printSettingsScroll wait:800
# Another session opens in Pro Tools while the export screen shows one: its own workstation
# stand-in, started with the session "First" (which Home's export card leads to), is replaced
# mid-shot by one with the session "Song" open, and the banner offers "Reload".
switching_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
# The stand-ins register in the shot's own runtime folder, so the panel sees Pro Tools quit and start.
mkdir -p "$work/switching-session" "$work/session-change/runtime"
chmod 700 "$work/session-change/runtime"
XDG_RUNTIME_DIR="$work/session-change/runtime" "$build/StandIns/ProTools/protools-standin" --port "$switching_port" \
  --session "$work/switching-session/First" >"$work/switching-standin.log" 2>&1 &
echo $! >"$work/switching-standin.pid"
open_song_mid_shot() {
  local tries old
  # Once the export screen shows (the shot's own log says so; `home` is the running shot's folder).
  for ((tries = 0; tries < 600; tries++)); do
    grep -q "wait-for:PrintsListView: done" "$home/open.log" 2>/dev/null && break
    sleep 0.1
  done
  sleep 2
  old=$(cat "$work/switching-standin.pid")
  kill "$old" 2>/dev/null || true
  for ((tries = 0; tries < 100; tries++)); do kill -0 "$old" 2>/dev/null || break; sleep 0.1; done
  XDG_RUNTIME_DIR="$work/session-change/runtime" "$build/StandIns/ProTools/protools-standin" --port "$switching_port" \
    --session "$work/switching-session/Song" >>"$work/switching-standin.log" 2>&1 &
  echo $! >"$work/switching-standin.pid"
}
SHOT_STANDIN="its own stand-ins on port $switching_port, registered in the shot's runtime folder (session First, replaced mid-shot by one with Song)" \
  SHOT_SIZE=900x800 SHOT_ENV=PTSL_PORT=$switching_port SHOT_ALONGSIDE=open_song_mid_shot shot session-change trusted \
  wait:3000 click:chooseExport wait-for:PrintsListView wait-for:sessionChangeBanner wait:1500
# The import workspace with four stems in the editor (a folder of them picked in Home's picker)
# beside a workstation showing the session "Song": the session settings step, a track's route picker
# searched for "bus", and the question before the run. Each shot has its own stand-in, registered in
# the shot's runtime folder so that the panel sees Pro Tools running.
mkdir -p "$work/stems-home/Stems"
python3 - "$work/stems-home/Stems" <<'PY'
import math, struct, sys, wave
for name, pitch in [("Kick", 55), ("Snare", 180), ("Bass", 82.4), ("Lead Vocal", 220)]:
    with wave.open(f"{sys.argv[1]}/{name}.wav", "wb") as out:
        out.setnchannels(1); out.setsampwidth(2); out.setframerate(48000)
        out.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * pitch * k / 48000)))
                                 for k in range(48000 * 2)))
PY
import_steps=(wait:3000 "${pick_stems[@]}" wait-for:editorStep wait:3000 click:barPrimary
              wait-for:ProToolsImportSessionView wait:3000)
# The same, once the helper's read of the session's routes has routed every row (reading the
# routes drives the workstation and takes a while longer on a busy machine).
routed_steps=("${import_steps[@]}" "wait-for-text:routingStatus=Every track has its output." wait:500)
stems_home=HOME=$work/stems-home
SHOT_ENV="PTSL_PORT=$(session_standin import-settings) $stems_home" shot import-settings trusted \
  "${routed_steps[@]}"
# The workspace closed while the step reads the session's routes, and opened again from the panel's
# column: the step reads them again and every row is routed, as in a workspace never closed.
SHOT_ENV="PTSL_PORT=$(session_standin import-reopened) $stems_home" shot import-reopened trusted \
  wait:3000 "${pick_stems[@]}" wait-for:editorStep wait:3000 click:barPrimary wait-for:ProToolsImportSessionView \
  key:Ctrl+W wait-for:openWorkspaceButton click:openWorkspaceButton wait-for:ProToolsImportSessionView \
  "wait-for-text:routingStatus=Every track has its output." wait:500
SHOT_ENV="PTSL_PORT=$(session_standin import-route-bus) $stems_home" shot import-route-bus trusted "${routed_steps[@]}" \
  click:routeButton wait-for:popoverSearchField wait:500 key:B key:U key:S wait:1000
SHOT_ENV="PTSL_PORT=$(session_standin import-confirmation) $stems_home" shot import-confirmation trusted \
  "${routed_steps[@]}" click:barPrimary wait-for:PanelImportConfirmation wait:1000
# Without a session open, the destination asks for one and "Import" waits, saying why.
SHOT_ENV="PTSL_PORT=$(session_standin import-no-session none) $stems_home" shot import-no-session trusted \
  "${import_steps[@]}"
# Neither a session nor a template (this copy of the bundle ships none, so the settings hold none):
# the step asks to open a session.
templateless="$work/templateless/Orvin Panel.aaxplugin"
mkdir -p "$work/templateless"
cp -r "$bundle" "$templateless"
rm -rf "$templateless/Contents/Resources/DefaultTemplate"
SHOT_BUNDLE=$templateless SHOT_ENV="PTSL_PORT=$(session_standin import-open-session none) $stems_home" \
  shot import-open-session trusted "${import_steps[@]}" "wait-for:dialogButton:Open Pro Tools" wait:500
# The window narrower than the side-by-side layout needs: the same step stacked.
SHOT_BUNDLE=$staged SHOT_ENV="PTSL_PORT=$(session_standin import-settings-stacked) $stems_home ORVIN2_PANEL_SCREENSHOT_WORKSPACE_WIDTH=900" \
  shot import-settings-stacked trusted "${routed_steps[@]}"
# "Below a Track" chosen in the placement card, its track list (the session's tracks, read from the
# workstation) open.
SHOT_ENV="PTSL_PORT=$(session_standin import-below-a-track tracks) $stems_home" shot import-below-a-track trusted \
  "${import_steps[@]}" click:placeTracksPickerButton "wait-for:popUpItem:Below a Track" wait:500 \
  "click:popUpItem:Below a Track" wait-for:anchorPicker wait:500 click:anchorPickerButton \
  "wait-for:popUpItem:FX Return  –  Aux" wait:800

# The editor step with the four stems: the control bar over the timeline, compact (and scrolling
# sideways) in a 700-wide workspace, switched from bars and beats (the start default) to seconds by a
# click on the LCD's unit, and "+" opening the picker of audio files.
editor_steps=(wait:3000 "${pick_stems[@]}" wait-for-text:trackCount=4 wait:1500 wait-for-none:clipWaveform.painting)
SHOT_ENV="PTSL_PORT=$(session_standin editor) $stems_home" shot editor trusted "${editor_steps[@]}"
SHOT_BUNDLE=$staged SHOT_ENV="PTSL_PORT=$(session_standin editor-compact) $stems_home ORVIN2_PANEL_SCREENSHOT_WORKSPACE_WIDTH=700" \
  shot editor-compact trusted "${editor_steps[@]}"
SHOT_ENV="PTSL_PORT=$(session_standin editor-lcd-unit) $stems_home" shot editor-lcd-unit trusted "${editor_steps[@]}" \
  click:lcdUnit wait:1000
SHOT_ENV="PTSL_PORT=$(session_standin editor-add) $stems_home" shot editor-add trusted "${editor_steps[@]}" \
  click:addButton wait-for:pickerOpen wait:500
# webapp_standin <shot name> <feed file> [arguments...]: starts the web application stand-in for
# that shot, its notification feed the file's JSON (and the further arguments, such as its
# --downloads), and prints its address for ORVIN2_WEBAPP_ADDRESS.
webapp_standin() {
  local port
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
  "$build/StandIns/WebApp/webapp-standin" --port "$port" --notifications "$2" "${@:3}" >"$work/$1-webapp.log" 2>&1 &
  echo $! >>"$work/session-standins.pids"
  echo "http://127.0.0.1:$port"
}
# The bell's list (a row with its call to action, a page with "Open", a plain one; all unread on a
# first launch), opened once the feed has been read (the bell is enabled from then on), and a
# notification popping up over the panel once it settled.
cat >"$work/feed-list.json" <<'JSON'
{"notifications": [
  {"id": 12, "delivery": "bell", "type": "standard", "title": "Faster imports", "body": "Stems now land in their folders twice as fast.", "ctaText": "Read more", "ctaUrl": "https://orvin.app/news/2.1"},
  {"id": 11, "delivery": "bell", "type": "custom", "title": "Release notes", "body": "Everything new in 2.1.", "custom": {"format": "markdown", "content": "# Orvin 2.1\n\n- Faster imports\n- Print presets"}},
  {"id": 10, "delivery": "bell", "type": "standard", "title": "Welcome to Orvin 2", "body": "Import, organize and print from one panel."}]}
JSON
cat >"$work/feed-popup.json" <<'JSON'
{"notifications": [
  {"id": 20, "delivery": "popup", "type": "standard", "title": "Orvin 2.1 is here", "body": "Print presets, faster imports and a new bell for what's new.", "ctaText": "See what's new", "ctaUrl": "https://orvin.app/news/2.1"}]}
JSON
SHOT_ENV="ORVIN2_WEBAPP_ADDRESS=$(webapp_standin notifications-list "$work/feed-list.json")" shot notifications-list trusted \
  wait:3000 wait-for-true:notificationBell.enabled click:notificationBell wait-for:NotificationListView wait:1000
SHOT_ENV="ORVIN2_WEBAPP_ADDRESS=$(webapp_standin notification-popup "$work/feed-popup.json")" shot notification-popup trusted \
  wait-for:NotificationPopupOverlay wait:1500
# The published versions: the update item with its card for a 2.1.0, and a mandatory 2.4.0 that
# replaces every screen under the toolbar.
printf '%s\n' '{"notifications": []}' >"$work/feed-none.json"
printf '%s\n' '{"products": [{"product": "orvin", "version": "2.1.0", "notes": "Faster imports and print presets.", "platforms": {"linux_x86_64": "https://downloads.orvin.app/orvin-2.1.0.tar.gz"}}]}' \
  >"$work/downloads-2.1.json"
printf '%s\n' '{"products": [{"product": "orvin", "version": "2.4.0", "mandatory": true, "notes": "This version is needed to keep working with Pro Tools.", "platforms": {"linux_x86_64": "https://downloads.orvin.app/orvin-2.4.0.tar.gz"}}]}' \
  >"$work/downloads-2.4.json"
SHOT_ENV="ORVIN2_WEBAPP_ADDRESS=$(webapp_standin update-card "$work/feed-none.json" --downloads "$work/downloads-2.1.json")" \
  shot update-card trusted wait:3000 wait-for:updateItem click:updateItem wait-for:PanelUpdateCard wait:1000
SHOT_ENV="ORVIN2_WEBAPP_ADDRESS=$(webapp_standin update-required "$work/feed-none.json" --downloads "$work/downloads-2.4.json")" \
  shot update-required trusted wait-for:PanelUpdateRequiredView wait:1000
# account_backend <shot name>: starts the account back-end stand-in for that shot (the codes it
# mails go to its log) and prints the helper's environment for it.
account_backend() {
  local port
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
  "$build/StandIns/AccountBackend/account-backend-standin" --port "$port" >"$work/$1-accounts.log" 2>&1 &
  echo $! >>"$work/session-standins.pids"
  echo "SUPABASE_URL=http://127.0.0.1:$port SUPABASE_ANON_KEY=standin-anon-key"
}
# The workspace's sign-in gate over an import with no account: the sign-up form, the sign-in form,
# the e-mailed code's entry once a sign-up went out, and the question "Back to Start" asks; the
# Account pane signed out.
gate_steps=("${import_steps[@]}" click:barPrimary wait-for:PanelImportConfirmation click:confirmButton
            wait-for:PanelWorkspaceAccountGate wait-for:PanelSignInView wait:1000)
SHOT_ENV="$(account_backend account-sign-up) PTSL_PORT=$(session_standin account-sign-up) $stems_home" \
  shot account-sign-up trusted "${gate_steps[@]}"
SHOT_ENV="$(account_backend account-sign-in) PTSL_PORT=$(session_standin account-sign-in) $stems_home" \
  shot account-sign-in trusted "${gate_steps[@]}" click:switchScreen wait:1000
SHOT_ENV="$(account_backend account-code) PTSL_PORT=$(session_standin account-code) $stems_home" \
  shot account-code trusted "${gate_steps[@]}" click:firstNameField type:Ada click:lastNameField type:Lovelace \
  click:emailField type:ada@orvin.test click:passwordField type:longenough click:confirmField type:longenough \
  click:signInPrimary wait-for:PanelVerifyCodeView wait:1000
SHOT_ENV="$(account_backend account-leave) PTSL_PORT=$(session_standin account-leave) $stems_home" \
  shot account-leave trusted "${gate_steps[@]}" click:leaveButton wait:1000
shot settings-account trusted wait:3000 click:settingsButton wait:1000 click:sidebarRow_account wait:1500
# A new user walks the tour's import flow over the four stems with no account: the import's
# confirmation raises the sign-up card in the workspace, and the tour waits behind it (no card, no
# veil over the form) on its step. The walk opens the walkthrough tests' bundle, whose clips last
# 0.3 s (tests/e2e/CMakeLists.txt): the hub offers its columns once its intro's clip is over, each
# Continue waits for its clip's end, not for the narration's length, and every clip has ended by the
# time the shot is taken.
tour_gate_steps=(wait-for:PanelWelcomeOverlay wait:1000 click:welcomeStart wait-for:OnboardingHubView
                 wait-for:hubColumn:import wait:500 click:hubColumn:import wait-for:tourCard)
# A step's card, settled where it springs to, then what the user does on it.
tour_step() { tour_gate_steps+=("wait-for-text:tourTitle=$1" wait:800 "${@:2}"); }
# Continue is ready once the step's presenter clip has played to its end.
tour_continue=(click:tourTitle wait-for-true:tourPrimary.ready click:tourPrimary)
tour_step "Add some audio" "drop:dropZoneCard=$work/stems-home/Stems" wait-for:editorStep wait:3000
tour_step "Track controls" "${tour_continue[@]}"
tour_step "Waveform navigation" "${tour_continue[@]}"
tour_step "Transport and position" click:transportSegment wait-for-true:tourPrimary.ready click:tourPrimary
tour_step "Tempo and grid" "${tour_continue[@]}"
tour_step "Open Session settings" click:barPrimary wait-for:ProToolsImportSessionView wait:3000
tour_step "Set the placement" "${tour_continue[@]}"
tour_step "Match tracks and outputs" click:routeButton wait:1000 "pick:Bus 1-2" wait:500 wait-for:tourPrimary \
  wait-for-true:tourPrimary.ready click:tourPrimary
tour_step "Import to Pro Tools" click:barPrimary wait-for:PanelImportConfirmation click:confirmButton \
  wait-for:PanelWorkspaceAccountGate wait-for:PanelSignInView wait:1500 absent:tourCard absent:tourVeil
SHOT_BUNDLE=$short_clips SHOT_ENV="$(account_backend tour-sign-up) PTSL_PORT=$(session_standin tour-sign-up) $stems_home" \
  shot tour-sign-up first-run "${tour_gate_steps[@]}"
# The same walk on its "Track controls" card over the editor: the spotlight on the track headers,
# its zones on the first header's mute-and-solo cells and fader. The hub offers its columns once its
# intro is over: the bundle as built with only the intro's clip cut to the walkthrough tests' 0.3 s,
# so that Start leads to the columns at once while the step's own clip plays as it ships.
hub_short="$work/hub-short/Orvin Panel.aaxplugin"
mkdir -p "$work/hub-short"
cp -r "$bundle" "$hub_short"
cp tests/e2e/data/presenter-short.mp4 "$hub_short/Contents/Resources/onb-hub.mp4"
track_controls_steps=(wait-for:PanelWelcomeOverlay wait:1000 click:welcomeStart wait-for:OnboardingHubView
                      wait-for:hubColumn:import wait:500 click:hubColumn:import wait-for:tourCard
                      "wait-for-text:tourTitle=Add some audio" wait:800 "drop:dropZoneCard=$work/stems-home/Stems"
                      wait-for:editorStep "wait-for-text:tourTitle=Track controls" wait-for-text:trackCount=4
                      wait:3000)
SHOT_BUNDLE=$hub_short SHOT_ENV="PTSL_PORT=$(session_standin tour-track-controls) $stems_home" \
  shot tour-track-controls first-run "${track_controls_steps[@]}"
# On to its "Open Session settings" card: the spotlight on the bottom bar, the card above it, and the
# presenter clear of both rather than over the bar's primary button.
open_settings_steps=("${track_controls_steps[@]}" "${tour_continue[@]}"
                     "wait-for-text:tourTitle=Waveform navigation" wait:800 "${tour_continue[@]}"
                     "wait-for-text:tourTitle=Transport and position" wait:800 click:transportSegment
                     wait-for-true:tourPrimary.ready click:tourPrimary
                     "wait-for-text:tourTitle=Tempo and grid" wait:800 "${tour_continue[@]}"
                     "wait-for-text:tourTitle=Open Session settings" wait:3000)
SHOT_ENV="PTSL_PORT=$(session_standin tour-open-session-settings) $stems_home" \
  shot tour-open-session-settings first-run "${open_settings_steps[@]}"
# The tour's print settings cards in the docked panel, each step started from Home (which brings the
# print settings) and held there: "Bounce source", "Output formats" and "Return to session", each
# card below its spotlit section where there is room, not over it.
for tour_card in export-4b:Bounce\ source export-4c:Output\ formats export-4d:Return\ to\ session; do
  tour_title=${tour_card#*:}
  tour_name=$(echo "${tour_title// /-}" | tr '[:upper:]' '[:lower:]')
  SHOT_BUNDLE=$staged SHOT_ENV="$(export_session "tour-print-$tour_name") ORVIN2_PANEL_SCREENSHOT_ONBOARDING=step:export:${tour_card%%:*}@HomeView" \
    shot "tour-print-$tour_name" trusted wait-for:PrintSettingsView "wait-for-text:tourTitle=$tour_title" \
    "wait-for-text:barStatus=0 prints to print" wait:1500 wait-for-still:tourCard
done
# The settings window's "Stereo handling" card, its step started in the open window as the step
# before it leaves it, once its demo cursor has finished its demonstration: the section scrolled
# into view, the card clear of its first row.
SHOT_BUNDLE=$staged SHOT_ENV=ORVIN2_PANEL_SCREENSHOT_ONBOARDING=step:import-settings:iset-4@SettingsView \
  shot tour-settings-stereo-handling trusted wait:3000 click:settingsButton wait-for:SettingsView \
  "wait-for-text:tourTitle=Stereo handling" "wait-for-text:tourCursor=demonstration over" wait-for-still:tourCard

status=0
report_shots || status=1
exit $status

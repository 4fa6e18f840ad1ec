#!/usr/bin/env bash
# Takes the timeline demo's screenshots and compares each with its reference. The demo bundle opens
# in the plug-in host stand-in on the offscreen platform at 1280x760 with 40 tracks of generated
# stems (mono, stereo and 12-channel); each shot sets the appearance, the grid and the row height
# through the demo's environment. The shots go to build/<preset>/screenshots/<name>.png; the
# references lie in tests/OrvinEditorEngine/Views/Timeline/Demo/screenshots/. Prints "<name>
# matches" or "<name> differs" per shot (the host's compare: at most 0.5 % of the pixels may differ
# by more than 24 in a colour channel) and exits 1 when one differs or is missing.
#
#   scripts/timeline-screenshots.sh [--no-build] [preset | build folder]     (default: dev)
set -euo pipefail

build_first=1
if [ "${1:-}" = "--no-build" ]; then build_first=0; shift; fi
target=${1:-dev}
if [ -d "$target" ]; then target=$(cd "$target" && pwd); fi
cd "$(dirname "$0")/.."
case $target in
  /*) build=$target ;;
  *) build=build/$target ;;
esac
if [ "$build_first" = 1 ]; then
  cmake --build "$build" --target plugin-host orvin-timeline-demo-bundle >/dev/null
fi

shots=$build/screenshots
references=tests/OrvinEditorEngine/Views/Timeline/Demo/screenshots
bundle="$build/bundle/Timeline Demo.aaxplugin"
mkdir -p "$shots"
work=$(mktemp -d "${TMPDIR:-/tmp}/orvin-timeline-shots.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shot <name> <NAME=value...>: the demo with those environment words, once every track has landed.
status=0
shot() {
  local name=$1 home="$work/$1"
  shift
  mkdir -p "$home"/{config,data,cache,runtime}
  chmod 700 "$home/runtime"
  # Written and compared in the shot's own folder, then copied to $shots: another run of this
  # script on the same build (a test beside a run by hand) writes the same names there.
  rm -f "$shots/$name.png"
  if ! env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QSG_RENDER_LOOP=basic \
      XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
      XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home" ORVIN_TIMELINE_TRACKS=40 "$@" \
      "$build/StandIns/PluginHost/plugin-host" open --size 1280x760 --bundle "$bundle" \
      --step wait-for:timelineReady --step wait:1000 --screenshot "$home/$name.png" >"$home/open.log" 2>&1; then
    echo "$name: the plug-in host failed"; cat "$home/open.log"; status=1; return
  fi
  if [ ! -f "$home/$name.png" ]; then echo "$name: no shot was written"; cat "$home/open.log"; status=1; return; fi
  cp "$home/$name.png" "$shots/$name.png"
  if [ ! -f "$references/$name.png" ]; then
    echo "$name has no reference ($shots/$name.png)"; status=1; return
  fi
  if "$build/StandIns/PluginHost/plugin-host" compare --image "$home/$name.png" --reference "$references/$name.png" \
      >/dev/null; then
    echo "$name matches"
  else
    echo "$name differs"; status=1
  fi
}

shot timeline-light
shot timeline-dark-musical ORVIN_TIMELINE_APPEARANCE=dark ORVIN_TIMELINE_GRID=musical ORVIN_TIMELINE_ROW_HEIGHT=76
shot timeline-rows-58-musical ORVIN_TIMELINE_GRID=musical ORVIN_TIMELINE_ROW_HEIGHT=58
shot timeline-rows-40-dark ORVIN_TIMELINE_APPEARANCE=dark ORVIN_TIMELINE_ROW_HEIGHT=40
exit $status

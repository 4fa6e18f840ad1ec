#!/bin/bash
# Gathers the Orvin 2 helper's and panel's logs and state into one zip archive for a problem report.
#
#     collect_diagnostics.sh --output <folder>
#
# On success prints "Created: <absolute path of the archive>" and exits 0. On failure prints why and
# exits non-zero; what it printed is shown to the user as the reason. The panel runs it with its own
# environment, so the XDG folders below are the panel's.
#
# Gathered (whatever of it exists): the helper's daily logs (helper-logs/) and its log on disk
# (helper-logs/process/, the current file and the one before it: every line the helper process
# logged, its own start, refusals and drain among them, which the daily logs leave out); the panel's
# log snapshots; the helper's small state files in the product's container (its installed program
# and its socket are left out); the product's settings document; the Accessibility trust list; the
# installed helper's Info.plist; a short description of the system and of the running Orvin
# processes. The signed-in account session lives elsewhere and is never gathered; of the folder of
# the programs' logs on disk, only the helper's two files are.
set -u
umask 077

container_name="com.varda-co.orvin2"
helper_program="orvin2-panel-daemon"
output=""
while [ $# -gt 0 ]; do
  case "$1" in
    --output)
      if [ $# -lt 2 ]; then echo "The option --output needs a folder."; exit 2; fi
      output="$2"
      shift 2
      ;;
    *)
      echo "Unknown argument: $1"
      exit 2
      ;;
  esac
done
if [ -z "$output" ]; then echo "usage: collect_diagnostics.sh --output <folder>"; exit 2; fi
if [ ! -d "$output" ]; then echo "The folder $output does not exist."; exit 2; fi
if [ ! -w "$output" ]; then echo "The folder $output cannot be written to."; exit 2; fi
if ! command -v zip >/dev/null 2>&1; then echo "The zip program is not installed."; exit 3; fi
output="$(cd -- "$output" && pwd -P)"

data_home="${XDG_DATA_HOME:-${HOME:-}/.local/share}"
config_home="${XDG_CONFIG_HOME:-${HOME:-}/.config}"
container="$data_home/$container_name"
process_logs="$data_home/orvin-log"

staging="$(mktemp -d "${TMPDIR:-/tmp}/orvin2-diagnostics.XXXXXX")" || { echo "No temporary folder could be made."; exit 4; }
trap 'rm -rf -- "$staging"' EXIT

stamp="$(date -u +%Y%m%d-%H%M%S)"
name="Orvin2-Diagnostics-$stamp"
root="$staging/$name"
mkdir -p -- "$root/helper-logs/process" "$root/panel-logs" "$root/state"

# Copies regular files of at most 50 MB from folder $1 (not below it) into folder $2.
copy_files() {
  [ -d "$1" ] || return 0
  find "$1" -maxdepth 1 -type f -size -51200k -exec cp -p -- {} "$2/" \; 2>/dev/null
}

copy_files "$container/Logs" "$root/helper-logs"
if [ -d "$process_logs" ]; then
  find "$process_logs" -maxdepth 1 -type f \( -name "$helper_program.log" -o -name "$helper_program.log.1" \) \
    -size -51200k -exec cp -p -- {} "$root/helper-logs/process/" \; 2>/dev/null
fi
copy_files "$container/PanelLogs" "$root/panel-logs"
copy_files "$container" "$root/state"
for file in "$config_home/$container_name.json" "$config_home/orvin-accessibility/trusted.json"; do
  [ -f "$file" ] && cp -p -- "$file" "$root/state/" 2>/dev/null
done
helper_info="$container/PanelDaemon/Orvin Extension.app/Contents/Info.plist"
[ -f "$helper_info" ] && cp -p -- "$helper_info" "$root/state/helper-Info.plist" 2>/dev/null

{
  echo "Collected: $(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "System: $(uname -srvm)"
  [ -r /etc/os-release ] && grep -E '^(PRETTY_NAME|VERSION_ID)=' /etc/os-release
  echo "User id: $(id -u)"
  echo
  echo "Running Orvin processes:"
  ps -eo pid,etime,args 2>/dev/null | grep -i -E 'orvin|plugin-host|protools-standin' | grep -v -E 'grep|collect_diagnostics'
} > "$root/system.txt" 2>/dev/null

archive="$output/$name.zip"
serial=1
while [ -e "$archive" ]; do
  serial=$((serial + 1))
  archive="$output/$name-$serial.zip"
done
if ! (cd -- "$staging" && zip -q -r -X "$archive" "$name"); then
  echo "The archive $archive could not be written."
  exit 4
fi
echo "Created: $archive"

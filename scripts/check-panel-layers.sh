#!/usr/bin/env bash
# Checks that the panel library's includes point only down its layers. The library's folders are
# its layers, bottom to top:
#
#   1 values and rules   Navigation Models CoreExtensions CoreProtocols ViewHelperKit
#   2 services           CoreAudio CoreDAW CoreServices CoreManagers PanelCore
#   3 shared controls    Controls
#   4 screens            Screens (one folder per screen family, its models beside its views)
#   5 onboarding         Onboarding (the walkthrough over the screens; they reach it through slots)
#   6 shell              PanelShell Bundle
#
# A source may include a header of its own layer or of a lower one; one screen's folder never
# includes another's (what two screens share belongs lower down). A folder of the library missing
# from the table is an error too, so that a new folder is given its layer. Prints each include that
# runs the wrong way as "<file>:<line>: <include> (<from layer> -> <to layer>)" and exits 1 when
# there is one.
#
#   scripts/check-panel-layers.sh [source root]     (default: the checkout this script lies in)
set -euo pipefail

root=${1:-"$(dirname "$0")/.."}
cd "$root"

# The layer of a path inside Orvin2PanelUI/ (its first folder), or nothing when it has none.
layer_of() {
  case ${1%%/*} in
    Navigation | Models | CoreExtensions | CoreProtocols | ViewHelperKit) echo 1 ;;
    CoreAudio | CoreDAW | CoreServices | CoreManagers | PanelCore) echo 2 ;;
    Controls) echo 3 ;;
    Screens) echo 4 ;;
    Onboarding) echo 5 ;;
    PanelShell | Bundle) echo 6 ;;
    *) echo "" ;;
  esac
}
layer_names=("" "values and rules" "services" "shared controls" "screens" "onboarding" "shell")

# The screen family of a path under Screens/ ("Export" for Screens/Export/PrintsTable/...).
screen_of() {
  local rest=${1#Screens/}
  echo "${rest%%/*}"
}

status=0
for folder in Orvin2PanelUI/*/; do
  folder=${folder#Orvin2PanelUI/}
  folder=${folder%/}
  if [ -z "$(layer_of "$folder")" ]; then
    echo "Orvin2PanelUI/$folder: a folder of the panel library without a layer (add it to $0)"
    status=1
  fi
done

while IFS=: read -r file line text; do
  [[ $text =~ Orvin2PanelUI/([^\">]+) ]] || continue
  included=${BASH_REMATCH[1]}
  from=${file#Orvin2PanelUI/}
  from_layer=$(layer_of "$from")
  to_layer=$(layer_of "$included")
  [ -n "$from_layer" ] && [ -n "$to_layer" ] || continue
  if [ "$to_layer" -gt "$from_layer" ]; then
    echo "$file:$line: Orvin2PanelUI/$included (${layer_names[$from_layer]} -> ${layer_names[$to_layer]})"
    status=1
  elif [ "$from_layer" = 4 ] && [ "$to_layer" = 4 ] && [ "$(screen_of "$from")" != "$(screen_of "$included")" ]; then
    echo "$file:$line: Orvin2PanelUI/$included (screen $(screen_of "$from") -> screen $(screen_of "$included"))"
    status=1
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]Orvin2PanelUI/' Orvin2PanelUI)

exit "$status"

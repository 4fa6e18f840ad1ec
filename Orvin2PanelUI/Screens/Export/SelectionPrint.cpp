/*
 * Turns a Pro Tools selection into a print. shortcutPrint settles the name, index, format and mode
 * from its flags, then passes the range through timelineSelectionRange and sets times only if a
 * real range comes back. A whole mix overrides the track and individual-track choices.
 */
#include "Orvin2PanelUI/Screens/Export/SelectionPrint.h"

#include "Orvin2PanelUI/Screens/Export/PrintEdits.h"

namespace orvin2 {

std::optional<varda::protools::TimelineRange> timelineSelectionRange(
    const std::optional<varda::protools::TimelineRange>& selection) {
  if (!selection || selection->start.empty() || selection->stop.empty() || selection->start == selection->stop) {
    return std::nullopt;
  }
  return selection;
}

Print shortcutPrint(const std::string& name, std::vector<varda::protools::Track> tracks, bool individualTracks, bool solo,
                    bool wholeMix, const std::optional<varda::protools::TimelineRange>& range,
                    const std::vector<Print>& prints) {
  // A whole mix counts as solo mode even when solo is false, which gives Mode::solo and
  // isSetSoloExport with an empty track list.
  const bool soloMode = solo || wholeMix;
  Print print;
  // The index follows the existing prints: with three in the list, the new one gets 3.
  print.index = static_cast<std::int64_t>(prints.size());
  print.name = freePrintName(name, prints);
  print.format = Format{Channel::stereo, individualTracks && solo && !wholeMix};
  print.tracks = wholeMix ? std::vector<varda::protools::Track>{} : std::move(tracks);
  print.mode = soloMode ? Mode::solo : Mode::mute;
  print.isSetSoloExport = soloMode;
  print.favorite = false;
  print.fromShortcut = true;
  if (const auto selected = timelineSelectionRange(range)) {
    print.startTime = selected->start;
    print.stopTime = selected->stop;
  }
  return print;
}

}  // namespace orvin2

// SelectionPrint: the print a print shortcut makes from what is selected in Pro Tools, and the
// outcome it reports.
//
// The export screen model's createPrintFromSelection reads the selection and builds the print with
// these; the print editor's selection read uses timelineSelectionRange. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Orvin2Shared/Models/Export/Print.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

struct ShortcutPrintOutcome {
  enum class Kind { created, failed, nothingSelected, cancelled };
  Kind kind = Kind::cancelled;
  // created: the name asked for (before it was made unique); failed: the message.
  std::string text;
  // created: the number of tracks (0 for the whole mix).
  std::size_t trackCount = 0;

  static ShortcutPrintOutcome created(std::string name, std::size_t count) { return {Kind::created, std::move(name), count}; }
  static ShortcutPrintOutcome failed(std::string message) { return {Kind::failed, std::move(message), 0}; }
  static ShortcutPrintOutcome nothingSelected() { return {Kind::nothingSelected, {}, 0}; }
  static ShortcutPrintOutcome cancelled() { return {Kind::cancelled, {}, 0}; }
  friend bool operator==(const ShortcutPrintOutcome&, const ShortcutPrintOutcome&) = default;
};

inline constexpr std::string_view kSelectionReadFailed = "Couldn\u2019t read the Pro Tools selection";
inline constexpr std::string_view kWholeMixPrintName = "Full Mix";

// A timeline selection counts as a range only when both ends are set and differ: an insertion point
// (start equal to stop) is no range.
std::optional<varda::protools::TimelineRange> timelineSelectionRange(
    const std::optional<varda::protools::TimelineRange>& selection);

// The print of a shortcut: `tracks` selected (none for the whole mix), `range` the timeline
// selection when it is a range, flags as the shortcut gives them, named `name` made unique among
// `prints` and indexed after them.
Print shortcutPrint(const std::string& name, std::vector<varda::protools::Track> tracks, bool individualTracks, bool solo,
                    bool wholeMix, const std::optional<varda::protools::TimelineRange>& range,
                    const std::vector<Print>& prints);

}  // namespace orvin2

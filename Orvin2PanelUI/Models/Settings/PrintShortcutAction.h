// PrintShortcutAction: the four things a print shortcut can ask for, in the order they are listed
// and matched everywhere (the shortcuts pane, the key monitor, the relay that names them by raw
// value).
#pragma once

#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class PrintShortcutAction { soloSelection, muteSelection, soloIndividualTracks, fullMix };

// The raw values are the stored and relayed names; the labels are the actions' titles.
inline constexpr platform::RawValueTable<PrintShortcutAction, 4> kPrintShortcutActionCases{
    "PrintShortcutAction",
    {{{PrintShortcutAction::soloSelection, "soloSelection", "Print selection (solo)"},
      {PrintShortcutAction::muteSelection, "muteSelection", "Print selection (mute)"},
      {PrintShortcutAction::soloIndividualTracks, "soloIndividualTracks", "Print selection as individual tracks"},
      {PrintShortcutAction::fullMix, "fullMix", "Print full mix"}}}};
constexpr const auto& rawValueTable(PrintShortcutAction) { return kPrintShortcutActionCases; }

// The action's name in the user interface and in conflict texts.
constexpr std::string_view title(PrintShortcutAction action) { return platform::label(action); }

}  // namespace orvin2

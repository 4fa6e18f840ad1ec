// PanelDurationUnit: the unit of a tempo clip's duration, seconds or beats. Written as its text; the
// plug-in receives it as a number (1 seconds, 2 beats).
#pragma once

#include <cstdint>

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::panelkit {

enum class PanelDurationUnit { seconds, beats };

inline constexpr platform::RawValueTable<PanelDurationUnit, 2> kPanelDurationUnitCases{
    "PanelDurationUnit", {{{PanelDurationUnit::seconds, "seconds"}, {PanelDurationUnit::beats, "beats"}}}};
constexpr const auto& rawValueTable(PanelDurationUnit) { return kPanelDurationUnitCases; }

// The number the plug-in's drag export takes.
constexpr std::uint32_t durationUnitNumber(PanelDurationUnit unit) { return unit == PanelDurationUnit::beats ? 2u : 1u; }

}  // namespace varda::panelkit

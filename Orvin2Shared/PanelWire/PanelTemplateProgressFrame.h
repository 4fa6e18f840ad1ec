// PanelTemplateProgressFrame: one progress report of a template read, as it travels from the
// helper to the panel inside the detail of the kit's progress body.
//
// The helper reports each phase the reader enters: the kit body's completed count is the phase's
// position (position()), its total kTotalPhases, its detail this frame's bytes (detailBytes). The
// panel reads the detail back with phaseFromDetail and ignores a report it cannot read.
// Key: "phase", the phase's name (always written; the empty text when missing). A plain value.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Orvin2Shared/Models/Templates/SessionTemplateReadPhase.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelTemplateProgressFrame {
  // The number of phases, the total of every template progress report.
  static constexpr std::uint64_t kTotalPhases = 7;

  // The phase's name; the panel accepts only the exact names of SessionTemplateReadPhase.
  std::string phase;

  static PanelTemplateProgressFrame from(SessionTemplateReadPhase phase);
  // The phase's position in the fixed order of the phases, from 0.
  static std::uint64_t position(SessionTemplateReadPhase phase);

  // Helper side: the frame of `phase` as binary property list bytes; empty should encoding fail.
  static platform::Data detailBytes(SessionTemplateReadPhase phase);
  // Panel side: the phase a report's detail names; nothing for bytes that do not decode, for a
  // missing or empty name and for a name that is no phase. Never throws for bad input.
  static std::optional<SessionTemplateReadPhase> phaseFromDetail(std::span<const std::uint8_t> detail);

  // The named phase, compared exactly; nothing for any other text.
  std::optional<SessionTemplateReadPhase> toPhase() const;

  static PanelTemplateProgressFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelTemplateProgressFrame&, const PanelTemplateProgressFrame&) = default;
};

}  // namespace orvin2

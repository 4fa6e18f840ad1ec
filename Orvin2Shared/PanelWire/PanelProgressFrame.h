// PanelProgressFrame: one progress report of an import or organize run, as it travels from the
// helper to the panel inside the detail of the kit's progress body.
//
// The helper builds one from each ImportProgress its job reports (from) and wraps it in a kit
// progress body whose completed and total counts are progressCompleted() and progressTotal(); the
// panel decodes it and turns it back into an ImportProgress (toImportProgress). Phases travel as
// their ImportPhase names, so a panel that meets a phase it does not know drops it instead of
// failing the report.
//
// Every key is always written and decodes to its default when missing: "phases" (empty list),
// "phaseIndex" (0), "detail" (empty text), "unitsDone" and "unitsTotal" (0). A key of the wrong kind
// fails the whole body.
//
// A plain value: build it with designated initializers; copy it between threads freely.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/ImportProgress.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"

namespace orvin2 {

struct PanelProgressFrame {
  // The run's phase plan in order, each phase by its ImportPhase name.
  std::vector<std::string> phases;
  // Position of the current phase in `phases`, from 0; not checked.
  std::int64_t phaseIndex = 0;
  // What the current phase is doing, for the user.
  std::string detail;
  // Units finished and planned within the current phase; not checked.
  std::int64_t unitsDone = 0;
  std::int64_t unitsTotal = 0;

  // Helper side: the report's plan by phase names, its index, detail and units copied.
  static PanelProgressFrame from(const ImportProgress& progress);

  // Panel side; never fails. Names that are no ImportPhase are dropped and the rest keep their
  // order; the index is then clamped to the kept list (min(max(phaseIndex, 0), max(kept - 1, 0))),
  // so it always names a kept phase or is 0; detail and units are copied unchanged.
  ImportProgress toImportProgress() const;

  // The counts of the kit progress body that carries this frame: the phase index, or 0 when it is
  // negative; and the number of phases, or 1 when the plan is empty. The frame keeps its own values.
  std::uint64_t progressCompleted() const;
  std::uint64_t progressTotal() const;

  // Helper side: the kit progress body that carries this frame, with the counts above and the
  // frame's bytes as its detail; empty detail bytes when the frame cannot be encoded.
  varda::panelkit::PanelProgress panelProgress() const;
  // Panel side: the frame a progress frame's payload carries, the kit body first and then its
  // detail; nothing when either does not decode (empty detail included), and the panel drops that
  // report.
  static std::optional<PanelProgressFrame> fromProgressPayload(std::span<const std::uint8_t> payload);

  static PanelProgressFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelProgressFrame&, const PanelProgressFrame&) = default;
};

}  // namespace orvin2

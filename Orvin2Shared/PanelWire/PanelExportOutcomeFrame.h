// PanelExportOutcomeFrame: how an export run ended, the body of the run's result frame from the
// helper to the panel.
//
// The helper fills it from the run's ExportOutcome (from); the panel turns it back into an
// ExportOutcome (toExportOutcome). Bounce results travel without identifiers and the output folder
// as a plain path, the empty text standing for no folder.
//
// Every key is always written and decodes to its default when missing: "requestedBounces" (0),
// "results", "skippedPrints", "warnings" (empty lists), "outputDirectory" (empty text). A key of the
// wrong kind, or a bounce result that fails, fails the whole body.
//
// A plain value: build it with designated initializers; copy it between threads freely.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Jobs/ExportOutcome.h"
#include "Orvin2Shared/PanelWire/PanelBounceResultFrame.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelExportOutcomeFrame {
  std::int64_t requestedBounces = 0;
  // One per bounce attempted, in bounce order.
  std::vector<PanelBounceResultFrame> results;
  std::vector<std::string> skippedPrints;
  std::vector<std::string> warnings;
  // Path of the folder the bounced files went to; empty when there is none.
  std::string outputDirectory;

  // Helper side: counts and lists copied, each result without its identifier, the output folder as
  // its path (the empty text when the outcome has none).
  static PanelExportOutcomeFrame from(const ExportOutcome& outcome);
  // Panel side; never fails: counts and lists copied, each result with a new random identifier (so
  // converting the same frame twice gives results that differ in their identifiers alone), and the
  // file URL of `outputDirectory` unless it is empty. Call on the main thread, where the panel makes
  // its outcome values.
  ExportOutcome toExportOutcome() const;

  static PanelExportOutcomeFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelExportOutcomeFrame&, const PanelExportOutcomeFrame&) = default;
};

}  // namespace orvin2

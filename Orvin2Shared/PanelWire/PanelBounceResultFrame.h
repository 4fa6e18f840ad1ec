// PanelBounceResultFrame: one bounce of one print in one format, as an export outcome carries it
// from the helper to the panel.
//
// Unlike ExportOutcome::BounceResult it has no identifier: the panel gives each result a new one
// when it turns the outcome back into a model (PanelExportOutcomeFrame::toExportOutcome).
// Keys: "printName", "formatLabel", "fileName" (always written; the empty text when missing) and
// "error" (written only when set; absent when missing). An error that is the empty text is still an
// error. A key of the wrong kind fails the whole body.
//
// A plain value: build it with designated initializers; copy it between threads freely.
#pragma once

#include <optional>
#include <string>

#include "Orvin2Shared/Models/Jobs/ExportOutcome.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelBounceResultFrame {
  std::string printName;
  std::string formatLabel;
  std::string fileName;
  // Why the bounce failed; absent when it succeeded.
  std::optional<std::string> error;

  // Helper side: every field but the identifier, copied.
  static PanelBounceResultFrame from(const ExportOutcome::BounceResult& result);
  // Panel side; never fails: a result with `id` and every other field copied.
  ExportOutcome::BounceResult toBounceResult(const platform::Uuid& id) const;

  static PanelBounceResultFrame decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelBounceResultFrame&, const PanelBounceResultFrame&) = default;
};

}  // namespace orvin2

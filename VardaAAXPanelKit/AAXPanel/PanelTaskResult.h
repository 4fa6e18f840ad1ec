// PanelTaskResult: a task handler's answer: completed with its result files (file URLs) and, for a
// drop to files, optional transpose values (one per file), failed with a PanelTaskFailure, or
// cancelled. validated(for:) checks a completed result against what the host takes for the family.
#pragma once

#include <optional>
#include <vector>

#include "VardaAAXPanelKit/AAXPanel/PanelTaskFailure.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskFamily.h"
#include "VardaAAXPanelKit/AAXPanel/PanelURL.h"

namespace varda::panelkit {

class PanelTaskResult {
 public:
  struct Completed {
    std::vector<PanelURL> files;
    std::optional<std::vector<float>> transposeSemitones;
    friend bool operator==(const Completed&, const Completed&) = default;
  };
  struct Cancelled {
    friend bool operator==(const Cancelled&, const Cancelled&) = default;
  };

  static PanelTaskResult completed(std::vector<PanelURL> files,
                                   std::optional<std::vector<float>> transposeSemitones = std::nullopt);
  static PanelTaskResult failed(PanelTaskFailure failure);
  static PanelTaskResult cancelled();

  const Completed* asCompleted() const { return outcome_ == Outcome::completed ? &completed_ : nullptr; }
  const PanelTaskFailure* asFailed() const { return failure_ ? &*failure_ : nullptr; }
  bool isCancelled() const { return outcome_ == Outcome::cancelled; }

  // Failed and cancelled pass. Completed: every file a file URL whose path begins with "/"
  // (fileNotAbsolute), then, when transpose values are given: only for dropToFile
  // (transposeUnsupported), one per file (transposeCountMismatch), each finite (transposeNotFinite).
  const PanelTaskResult& validated(PanelTaskFamily family) const;

  friend bool operator==(const PanelTaskResult& a, const PanelTaskResult& b);

 private:
  enum class Outcome { completed, failed, cancelled };
  explicit PanelTaskResult(Outcome outcome) : outcome_(outcome) {}

  Outcome outcome_;
  Completed completed_;
  std::optional<PanelTaskFailure> failure_;
};

}  // namespace varda::panelkit

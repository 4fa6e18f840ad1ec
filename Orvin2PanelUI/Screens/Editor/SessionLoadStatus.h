// SessionLoadStatus: what the editor's load-status layer shows while a Pro Tools session comes into
// the editor: nothing, the progress capsule of the open ("Opening session in Pro Tools…", with
// Cancel while an open is in flight) or of the track analysis ("Analyzing track 3 of 8…"), or the
// failure card with its title, message and, when the failure can be retried, "Try Again".
//
// Worked out from the session manager's load phase and the recognition's progress; no Qt, so the
// texts are tested as tables. SessionLoadStatusModel shows it.
#pragma once

#include <optional>
#include <string>

#include "Orvin2Shared/Models/Session/LoadPhase.h"

namespace orvin2 {

struct SessionLoadStatus {
  enum class Kind { hidden, opening, analyzing, failed };

  static constexpr const char* kOpeningPhase = "Opening session in Pro Tools…";
  static constexpr const char* kOpeningElaboration =
      "Pro Tools is still working. A large session, or a cold launch, can take a while — nothing has gone wrong yet.";
  static constexpr const char* kAnalyzingElaboration =
      "Each track is being classified from its audio. Long tracks take longer; the count keeps moving.";
  static constexpr const char* kFailedTitle = "Couldn't open the session";
  static constexpr const char* kAafTitle = "AAF sessions aren’t supported";
  static constexpr const char* kReassurance = "Your Pro Tools session was not modified.";
  static constexpr const char* kBackTitle = "Back to Home";
  static constexpr const char* kFailedSymbol = "exclamationmark.triangle";
  static constexpr const char* kAafSymbol = "doc.badge.ellipsis";

  // The recognition's progress: files in progress, and the batch's done and total counts.
  struct Recognition {
    int inProgress = 0;
    int batchCompleted = 0;
    int batchTotal = 0;
  };

  static SessionLoadStatus of(const LoadPhase& phase, bool openInFlight, Recognition recognition);

  Kind kind = Kind::hidden;
  // The capsule's phase line and elaboration, and its fraction (none: indeterminate).
  std::string phase;
  std::string elaboration;
  std::optional<double> fraction;
  bool canCancel = false;
  // The card's symbol, title and message, and whether "Try Again" is offered.
  std::string symbol;
  std::string title;
  std::string message;
  bool canRetry = false;

  friend bool operator==(const SessionLoadStatus&, const SessionLoadStatus&) = default;
};

}  // namespace orvin2

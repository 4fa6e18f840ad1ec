// LoadPhase: where the loading of a session stands: nothing happening, a session being opened, or
// the last load failed.
//
// The session manager of each process publishes it; the panel's load-status screen over the editor
// shows the opening state and the failure card. A failed phase stays until the user acknowledges
// the failure, when the session manager returns it to idle. Never stored or sent. A plain value.
#pragma once

#include <optional>
#include <utility>

#include "Orvin2Shared/Models/Session/SessionLoadFailure.h"

namespace orvin2 {

class LoadPhase {
 public:
  enum class Kind { idle, opening, failed };

  // Idle.
  LoadPhase() = default;
  static LoadPhase idle() { return LoadPhase(); }
  static LoadPhase opening() { return LoadPhase(Kind::opening, std::nullopt); }
  static LoadPhase failed(SessionLoadFailure failure) { return LoadPhase(Kind::failed, std::move(failure)); }

  Kind kind() const { return kind_; }
  // The failure of a failed phase; null for the other two.
  const SessionLoadFailure* failure() const { return failure_ ? &*failure_ : nullptr; }

  // The same case, and for failed phases equal failures (a different message makes them differ).
  friend bool operator==(const LoadPhase&, const LoadPhase&) = default;

 private:
  LoadPhase(Kind kind, std::optional<SessionLoadFailure> failure) : kind_(kind), failure_(std::move(failure)) {}

  Kind kind_ = Kind::idle;
  std::optional<SessionLoadFailure> failure_;  // present exactly when kind_ is failed
};

}  // namespace orvin2

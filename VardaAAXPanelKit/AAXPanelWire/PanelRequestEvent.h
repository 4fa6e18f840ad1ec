// PanelRequestEvent: one thing that can happen to a request a panel sent to its helper.
//
// A panel-side client that hands its caller a stream of events (rather than waiting for the
// result alone) uses these values: progress while the helper works, then exactly one of a result,
// an error body from the helper, or a local cancellation. The request registry does not produce
// them; it only fixes their shape. A plain value, safe to copy between threads.
#pragma once

#include <variant>

#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"

namespace varda::panelkit {

class PanelRequestEvent {
 public:
  enum class Kind { progress, result, error, cancelled };

  static PanelRequestEvent progress(PanelProgress value) { return PanelRequestEvent(std::move(value)); }
  static PanelRequestEvent result(platform::Data bytes) { return PanelRequestEvent(std::move(bytes)); }
  static PanelRequestEvent error(PanelErrorFrame frame) { return PanelRequestEvent(std::move(frame)); }
  static PanelRequestEvent cancelled() { return PanelRequestEvent(Cancelled{}); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }

  // The carried value; each throws std::bad_variant_access when the event is of another kind.
  const PanelProgress& progressValue() const { return std::get<PanelProgress>(value_); }
  const platform::Data& resultBytes() const { return std::get<platform::Data>(value_); }
  const PanelErrorFrame& errorFrame() const { return std::get<PanelErrorFrame>(value_); }

  // Equal when of the same kind with equal values.
  friend bool operator==(const PanelRequestEvent&, const PanelRequestEvent&) = default;

 private:
  struct Cancelled {
    friend bool operator==(const Cancelled&, const Cancelled&) = default;
  };
  // Alternatives in the order of Kind.
  using Storage = std::variant<PanelProgress, platform::Data, PanelErrorFrame, Cancelled>;

  template <typename T>
  explicit PanelRequestEvent(T value) : value_(std::in_place_type<T>, std::move(value)) {}

  Storage value_;
};

}  // namespace varda::panelkit

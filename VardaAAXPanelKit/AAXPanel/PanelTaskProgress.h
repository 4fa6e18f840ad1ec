// PanelTaskProgress: how far a task has come, a fraction in 0...1. Made only from a finite value in
// range; decoding refuses any other value. Ordered by the fraction.
#pragma once

#include <compare>
#include <optional>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::panelkit {

class PanelTaskProgress {
 public:
  static const PanelTaskProgress start;
  static const PanelTaskProgress finished;

  static std::optional<PanelTaskProgress> make(double fraction);
  double fraction() const { return fraction_; }

  // dataCorrupted "progress <value> is outside 0...1" for a value that make() refuses.
  static PanelTaskProgress decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend auto operator<=>(const PanelTaskProgress&, const PanelTaskProgress&) = default;

 private:
  explicit PanelTaskProgress(double fraction) : fraction_(fraction) {}
  double fraction_;
};

}  // namespace varda::panelkit

// StripSilenceParams: the settings of Pro Tools' Strip Silence for the tracks of one import
// category.
//
// The import settings map category names to them, every import category carries one in the panel's
// stored settings, and the helper's Strip Silence step enters them in Pro Tools' Strip Silence
// window. The record does not limit its values: whatever is read is used as read. Equality compares
// all four fields; the record is deliberately not hashable.
#pragma once

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct StripSilenceParams {
  static constexpr float kDefaultThresholdDBFS = -50.0f;
  static constexpr double kDefaultMinDurationSeconds = 0.1;

  // The level below which audio counts as silence, in dBFS.
  float thresholdDBFS = kDefaultThresholdDBFS;
  // The shortest stretch of silence that is stripped, in seconds.
  double minDurationSeconds = kDefaultMinDurationSeconds;
  // The pads kept before and after each region that stays, in milliseconds.
  double startPadMs = 0;
  double endPadMs = 0;

  // Every key is optional and takes the default above when missing or null, so an empty object
  // reads as the standard settings; a present value that is not a number fails.
  static StripSilenceParams decode(const platform::Decoder& decoder);
  // Always writes "thresholdDBFS", "minDurationSeconds", "startPadMs" and "endPadMs", in that order.
  platform::Value encode() const;

  friend bool operator==(const StripSilenceParams&, const StripSilenceParams&) = default;
};

}  // namespace orvin2

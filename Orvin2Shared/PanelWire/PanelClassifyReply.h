// PanelClassifyReply: the helper's answer to a classify request: the verdict, or why there is
// none.
//
// The helper replies with a verdict alone (verdict) or, when its classifier throws, with the
// error's description alone (failed); a classifier failure is a reply, not an error frame. The
// panel reads the verdict with toClassification(), which throws a PanelClassifyFailure when there
// is none. A refusal's error body holds neither key, so it reads as a reply with no verdict and no
// failure. Keys: "classification" and "failure", each written only when present. A plain value.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "Orvin2Shared/PanelWire/PanelClassificationFrame.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

// A classify reply without a verdict, on the panel; what() is the helper's failure text or
// PanelClassifyReply::kNoVerdictText.
class PanelClassifyFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PanelClassifyReply {
  // The failure text of a reply that holds neither a verdict nor a failure.
  static constexpr std::string_view kNoVerdictText = "the helper returned no verdict";

  std::optional<PanelClassificationFrame> classification;
  std::optional<std::string> failure;

  // Helper side.
  static PanelClassifyReply verdict(const AudioClassification& classification);
  static PanelClassifyReply failed(std::string description);

  // Panel side: the verdict; a reply without one throws PanelClassifyFailure with the failure
  // text, or kNoVerdictText when there is none either.
  AudioClassification toClassification() const;

  static PanelClassifyReply decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelClassifyReply&, const PanelClassifyReply&) = default;
};

}  // namespace orvin2

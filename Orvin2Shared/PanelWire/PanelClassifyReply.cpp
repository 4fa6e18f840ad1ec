#include "Orvin2Shared/PanelWire/PanelClassifyReply.h"

#include <utility>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelClassifyReply PanelClassifyReply::verdict(const AudioClassification& classification) {
  return PanelClassifyReply{PanelClassificationFrame::from(classification), std::nullopt};
}

PanelClassifyReply PanelClassifyReply::failed(std::string description) {
  return PanelClassifyReply{std::nullopt, std::move(description)};
}

AudioClassification PanelClassifyReply::toClassification() const {
  if (classification) return classification->toClassification();
  throw PanelClassifyFailure(failure.value_or(std::string(kNoVerdictText)));
}

PanelClassifyReply PanelClassifyReply::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelClassifyReply reply;
  reply.classification = decoder.decodeIfPresent<PanelClassificationFrame>("classification");
  reply.failure = decoder.decodeIfPresent<std::string>("failure");
  return reply;
}

platform::Value PanelClassifyReply::encode() const {
  return platform::KeyedEncoder()
      .encodeIfPresent("classification", classification)
      .encodeIfPresent("failure", failure)
      .value();
}

}  // namespace orvin2

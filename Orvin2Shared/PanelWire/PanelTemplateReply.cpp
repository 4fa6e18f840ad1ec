/*
 * Packs the result of a template read into a reply and unpacks it into an outcome or an exception.
 * succeeded() fills the content and perhaps the warning, while failed() and readFailed() fill the
 * failure alone. Nothing in the struct enforces these combinations: decode() accepts any mix, and
 * toOutcome() settles it by the order of its tests.
 */
#include "Orvin2Shared/PanelWire/PanelTemplateReply.h"

#include <utility>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelTemplateReply PanelTemplateReply::succeeded(const SessionTemplateReadOutcome& outcome) {
  PanelTemplateReply reply;
  reply.content = PanelTemplateContentFrame::from(outcome.content);
  if (outcome.warning) reply.warning = PanelTemplateErrorFrame::from(*outcome.warning);
  return reply;
}

PanelTemplateReply PanelTemplateReply::failed(const SessionTemplateReadError& error) {
  PanelTemplateReply reply;
  reply.failure = PanelTemplateErrorFrame::from(error);
  return reply;
}

PanelTemplateReply PanelTemplateReply::readFailed(std::string description) {
  PanelTemplateReply reply;
  reply.failure = PanelTemplateErrorFrame::readFailed(std::move(description));
  return reply;
}

SessionTemplateReadOutcome PanelTemplateReply::toOutcome() const {
  if (failure) throw failure->toReadError();
  if (!content) throw SessionTemplateReadError::readFailed(std::string(kNoContentText));
  // The content is known to be present after the throw above. The outcome starts without a warning
  // and gains one only if the reply carries it.
  SessionTemplateReadOutcome outcome{content->toTemplateContent(), std::nullopt};
  if (warning) outcome.warning = warning->toReadError();
  return outcome;
}

PanelTemplateReply PanelTemplateReply::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelTemplateReply reply;
  // An absent key has to stay unset here: a default frame of empty texts and lists would make
  // toOutcome() report a successful read of an empty template.
  reply.content = decoder.decodeIfPresent<PanelTemplateContentFrame>("content");
  reply.warning = decoder.decodeIfPresent<PanelTemplateErrorFrame>("warning");
  reply.failure = decoder.decodeIfPresent<PanelTemplateErrorFrame>("failure");
  return reply;
}

platform::Value PanelTemplateReply::encode() const {
  return platform::KeyedEncoder()
      .encodeIfPresent("content", content)
      .encodeIfPresent("warning", warning)
      .encodeIfPresent("failure", failure)
      .value();
}

}  // namespace orvin2

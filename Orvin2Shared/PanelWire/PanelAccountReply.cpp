#include "Orvin2Shared/PanelWire/PanelAccountReply.h"

#include <utility>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelAccountReply PanelAccountReply::failed(std::string reason) {
  PanelAccountReply reply;
  reply.failure = std::move(reason);
  return reply;
}

void PanelAccountReply::requireSuccess() const {
  if (failure) throw PanelAccountFailure(*failure);
}

PanelAccount PanelAccountReply::requiredAccount() const {
  requireSuccess();
  if (!account) throw PanelAccountFailure(std::string(kSomethingWentWrongText));
  return *account;
}

PanelAccountReply PanelAccountReply::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelAccountReply reply;
  reply.account = decoder.decodeIfPresent<PanelAccount>("account");
  reply.needsCode = decoder.decodeIfPresent<bool>("needsCode");
  reply.page = decoder.decodeIfPresent<std::string>("page");
  reply.onboardingSkip = decoder.decodeIfPresent<bool>("onboardingSkip");
  reply.failure = decoder.decodeIfPresent<std::string>("failure");
  return reply;
}

platform::Value PanelAccountReply::encode() const {
  return platform::KeyedEncoder()
      .encodeIfPresent("account", account)
      .encodeIfPresent("needsCode", needsCode)
      .encodeIfPresent("page", page)
      .encodeIfPresent("onboardingSkip", onboardingSkip)
      .encodeIfPresent("failure", failure)
      .value();
}

}  // namespace orvin2

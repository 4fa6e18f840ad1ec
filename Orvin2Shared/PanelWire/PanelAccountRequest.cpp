#include "Orvin2Shared/PanelWire/PanelAccountRequest.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

namespace {

void describe(std::string& out, std::string_view key, const std::optional<std::string>& value, bool secret) {
  if (!value) return;
  out += ' ';
  out += key;
  out += '=';
  if (secret) {
    out += PanelAccountRequest::kRedacted;
  } else {
    out += '"';
    out += *value;
    out += '"';
  }
}

}  // namespace

std::string PanelAccountRequest::description() const {
  std::string out = "account request ";
  out += platform::rawValue(action);
  describe(out, "email", email, false);
  describe(out, "password", password, true);
  describe(out, "firstName", firstName, false);
  describe(out, "lastName", lastName, false);
  describe(out, "code", code, true);
  if (wantsOffers) out += *wantsOffers ? " wantsOffers=true" : " wantsOffers=false";
  return out;
}

PanelAccountRequest PanelAccountRequest::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelAccountRequest request;
  request.action = decoder.decode<Action>("action");
  request.email = decoder.decodeIfPresent<std::string>("email");
  request.password = decoder.decodeIfPresent<std::string>("password");
  request.firstName = decoder.decodeIfPresent<std::string>("firstName");
  request.lastName = decoder.decodeIfPresent<std::string>("lastName");
  request.code = decoder.decodeIfPresent<std::string>("code");
  request.wantsOffers = decoder.decodeIfPresent<bool>("wantsOffers");
  return request;
}

platform::Value PanelAccountRequest::encode() const {
  return platform::KeyedEncoder()
      .encode("action", action)
      .encodeIfPresent("email", email)
      .encodeIfPresent("password", password)
      .encodeIfPresent("firstName", firstName)
      .encodeIfPresent("lastName", lastName)
      .encodeIfPresent("code", code)
      .encodeIfPresent("wantsOffers", wantsOffers)
      .value();
}

}  // namespace orvin2

/*
 * Covers both directions of registration: the two names go out through encode, and the session id
 * comes back through Reply::decode.
 */
#include "VardaProToolsKit/Messaging/Connection/BodyConnection.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodyConnection::encode() const {
  return platform::KeyedEncoder().encode("company_name", company_name).encode("application_name", application_name).value();
}

BodyConnection::Reply BodyConnection::Reply::decode(const platform::Decoder& decoder) {
  return Reply{.session_id = decoder.decodeIfPresent<std::string>("session_id")};
}

}  // namespace varda::protools

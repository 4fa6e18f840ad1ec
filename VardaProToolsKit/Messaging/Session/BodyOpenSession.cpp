/*
 * Writes the session path, then adds the options object only for hosts that use the newer
 * vocabulary.
 */
#include "VardaProToolsKit/Messaging/Session/BodyOpenSession.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodyOpenSession::BehaviorOptions::encode() const { return platform::Value(platform::Dictionary{}); }

platform::Value BodyOpenSession::encode() const {
  // The encoder is a named variable because the second key is conditional, which one unbroken
  // chain of calls could not express.
  platform::KeyedEncoder encoder;
  encoder.encode("session_path", session_path);
  if (PTSLVocabulary::usesModernTokens(hostVersion)) encoder.encode("behavior_options", BehaviorOptions{});
  return std::move(encoder).value();
}

}  // namespace varda::protools

/*
 * Writes the save choice as the single entry of the command's JSON body; it is false unless the
 * caller sets it.
 */
#include "VardaProToolsKit/Messaging/Session/BodyCloseSession.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodyCloseSession::encode() const {
  return platform::KeyedEncoder().encode("save_on_close", save_on_close).value();
}

}  // namespace varda::protools

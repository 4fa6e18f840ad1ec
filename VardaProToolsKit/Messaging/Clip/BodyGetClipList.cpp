/*
 * Builds the clip list request as a keyed value whose only key is "pagination_request".
 */
#include "VardaProToolsKit/Messaging/Clip/BodyGetClipList.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodyGetClipList::encode() const {
  return platform::KeyedEncoder().encode("pagination_request", pagination_request).value();
}

}  // namespace varda::protools

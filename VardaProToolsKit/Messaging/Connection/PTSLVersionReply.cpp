/*
 * Reads the three version numbers independently of each other, so a reply holding only "version"
 * still decodes and leaves the minor and revision absent.
 */
#include "VardaProToolsKit/Messaging/Connection/PTSLVersionReply.h"

namespace varda::protools {

PTSLVersionReply PTSLVersionReply::decode(const platform::Decoder& decoder) {
  return PTSLVersionReply{.version = decoder.decodeIfPresent<std::int64_t>("version"),
                          .version_minor = decoder.decodeIfPresent<std::int64_t>("version_minor"),
                          .version_revision = decoder.decodeIfPresent<std::int64_t>("version_revision")};
}

}  // namespace varda::protools

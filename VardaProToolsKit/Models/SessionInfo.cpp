/*
 * Writes a session to its keyed form, reads it back and compares two sessions. The encoder and the
 * decoder share four key spellings, so a key changed in one must change in the other. An absent
 * path is left out on writing and reads back as absent.
 */
#include "VardaProToolsKit/Models/SessionInfo.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Paths/FileUrl.h"
#include "Platform/Text/Normalization.h"

namespace varda::protools {

platform::Value SessionInfo::encode() const {
  platform::KeyedEncoder encoder;
  encoder.encode("name", name);
  if (path) encoder.encode("path", platform::FileUrl(*path).absoluteString());
  encoder.encode("sampleRate", sampleRate).encode("bitDepth", bitDepth);
  return std::move(encoder).value();
}

SessionInfo SessionInfo::decode(const platform::Decoder& decoder) {
  decoder.container();
  SessionInfo info;
  info.name = decoder.decode<std::string>("name");
  if (const auto url = decoder.decodeIfPresent<std::string>("path")) {
    const auto fileUrl = platform::FileUrl::parse(*url);
    if (!fileUrl) throw decoder.dataCorrupted("path", "Invalid file URL string.");
    info.path = fileUrl->path();
  }
  info.sampleRate = decoder.decode<std::int64_t>("sampleRate");
  info.bitDepth = decoder.decode<std::int64_t>("bitDepth");
  return info;
}

bool operator==(const SessionInfo& a, const SessionInfo& b) {
  if (!platform::Normalization::canonicallyEqual(a.name, b.name)) return false;
  if (a.path.has_value() != b.path.has_value()) return false;
  // Comparing native text keeps "/a//b" and "/a/b" different, whereas path's own equality compares
  // element by element and would call them equal.
  if (a.path && a.path->native() != b.path->native()) return false;
  return a.sampleRate == b.sampleRate && a.bitDepth == b.bitDepth;
}

}  // namespace varda::protools

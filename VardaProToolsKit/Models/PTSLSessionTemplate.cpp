/*
 * Encodes and decodes a template, and rests its equality and its hash on the canonical form of
 * both texts.
 */
#include "VardaProToolsKit/Models/PTSLSessionTemplate.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Normalization.h"

namespace varda::protools {

platform::Value PTSLSessionTemplate::encode() const {
  return platform::KeyedEncoder().encode("group", group).encode("name", name).value();
}

// Braced initializers run in order, so `group` is read, and can fail, before `name`.
PTSLSessionTemplate PTSLSessionTemplate::decode(const platform::Decoder& decoder) {
  return PTSLSessionTemplate{.group = decoder.decode<std::string>("group"), .name = decoder.decode<std::string>("name")};
}

bool operator==(const PTSLSessionTemplate& a, const PTSLSessionTemplate& b) {
  return platform::Normalization::canonicallyEqual(a.group, b.group) &&
         platform::Normalization::canonicallyEqual(a.name, b.name);
}

}  // namespace varda::protools

std::size_t std::hash<varda::protools::PTSLSessionTemplate>::operator()(
    const varda::protools::PTSLSessionTemplate& sessionTemplate) const {
  const std::hash<std::string> hashText;
  // Hashing the texts as stored could give equal templates different hashes, for instance when one
  // spells "é" composed and the other decomposed.
  std::size_t seed = hashText(platform::Normalization::canonicalKey(sessionTemplate.group));
  const std::size_t name = hashText(platform::Normalization::canonicalKey(sessionTemplate.name));
  // The mix is not symmetric, so swapping group and name normally changes the hash; unsigned
  // overflow simply wraps.
  return seed ^ (name + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// PTSLSessionTemplate: a Pro Tools session template, named by its group and its name within the
// group.
//
// A caller hands one to the client's session creation, which copies both texts into the
// create-session body unchanged; it is not a body itself. Settings that remember a template keep
// it in its JSON form {"group":…,"name":…}. Nothing is validated.
//
// A plain value: copy, compare and hash it on any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::protools {

struct PTSLSessionTemplate {
  std::string group;
  std::string name;

  // {"group":…,"name":…}
  platform::Value encode() const;
  // Both keys are required and must hold texts; anything else fails with the decoder's error.
  static PTSLSessionTemplate decode(const platform::Decoder& decoder);

  // Both texts equal, under canonical equivalence like every text the kit compares.
  friend bool operator==(const PTSLSessionTemplate& a, const PTSLSessionTemplate& b);
};

}  // namespace varda::protools

// Combines `group`, then `name` (each by its canonical form), so equal templates hash equally.
template <>
struct std::hash<varda::protools::PTSLSessionTemplate> {
  std::size_t operator()(const varda::protools::PTSLSessionTemplate& sessionTemplate) const;
};

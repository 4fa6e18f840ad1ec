// ProToolsNameMatching: how a name asked for by a user, a category or a template is matched with a
// name the workstation shows.
//
// Route names read from the workstation carry state notes ("Active.", "Inactive.") and sometimes a
// parenthesised suffix such as a channel format ("Bus 1-2 (Stereo)"); names stored by the user
// carry neither. Both processes match the two spellings with these rules, from this one source.
//
// Pure functions of their arguments; any thread may call them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvin2 {

class ProToolsNameMatching final {
 public:
  ProToolsNameMatching() = delete;

  // The name, trimmed, without a trailing channel-format tag: "Vox (Stereo)" gives "Vox". Only the
  // workstation's format tags count ("mono", "stereo", "lcr", "quad", "lcrs", "5.0" ... "9.1.6",
  // any letter case); "Vox (Take 2)" stays as it is.
  static std::string strippingFormatTag(std::string_view name);

  // The live route `requested` stands for: both are compared in their RouteOutput::scrubbedName
  // forms, in the order of `liveOutputs`; the first live name that equals the request ignoring
  // letter case gives itself, and the first of which one name is the other followed by " (", more
  // text and ")" (the prefix compared ignoring case) gives the shorter of the two. Scrubbed, or
  // absent when no live name qualifies.
  static std::optional<std::string> resolvedMixSourceName(std::string_view requested,
                                                          const std::vector<std::string>& liveOutputs);
};

}  // namespace orvin2

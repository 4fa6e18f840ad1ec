#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"

#include <algorithm>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {
namespace {

std::string trimmedOfNameBlanks(std::string_view text) { return platform::CharacterSet::whitespaces().trim(text); }

bool isFormatTag(std::string_view tag) {
  return std::find(ProToolsNameMatching::kFormatTags.begin(), ProToolsNameMatching::kFormatTags.end(), tag) !=
         ProToolsNameMatching::kFormatTags.end();
}

// Whether `full` is `stem` followed by " (", more, and a final ")": `stem` + " (" is shorter than
// `full` in characters, and `full` starts with it ignoring letter case.
bool isParenthesisedForm(const std::string& stem, const std::string& full) {
  const std::string opening = stem + " (";
  if (platform::Graphemes::count(opening) >= platform::Graphemes::count(full)) return false;
  if (full.empty() || full.back() != ')') return false;
  const std::string lowerFull = platform::CaseMapping::lowercased(full);
  const std::string lowerOpening = platform::CaseMapping::lowercased(opening);
  return lowerFull.starts_with(lowerOpening);
}

std::vector<std::string> sortedMissing(const std::vector<std::string>& names,
                                       const std::unordered_set<std::string>& otherKeys) {
  std::vector<std::string> missing;
  for (const std::string& name : names) {
    if (!otherKeys.contains(platform::CaseMapping::lowercased(name))) missing.push_back(name);
  }
  // UTF-8 byte order is code-point order.
  std::sort(missing.begin(), missing.end());
  return missing;
}

std::unordered_set<std::string> lowerCasedSet(const std::vector<std::string>& names) {
  std::unordered_set<std::string> keys;
  for (const std::string& name : names) keys.insert(platform::CaseMapping::lowercased(name));
  return keys;
}

}  // namespace

std::string ProToolsNameMatching::strippingFormatTag(std::string_view name) {
  std::string trimmed = trimmedOfNameBlanks(name);
  if (trimmed.empty() || trimmed.back() != ')') return trimmed;
  const std::size_t open = trimmed.rfind('(');
  if (open == std::string::npos) return trimmed;
  const std::string_view inside = std::string_view(trimmed).substr(open + 1, trimmed.size() - open - 2);
  if (!isFormatTag(platform::CaseMapping::lowercased(trimmedOfNameBlanks(inside)))) return trimmed;
  return trimmedOfNameBlanks(std::string_view(trimmed).substr(0, open));
}

std::optional<std::string> ProToolsNameMatching::resolvedMixSourceName(std::string_view requested,
                                                                       const std::vector<std::string>& liveOutputs) {
  const std::string request = RouteOutput::scrubbedName(requested);
  for (const std::string& liveName : liveOutputs) {
    std::string live = RouteOutput::scrubbedName(liveName);
    if (platform::CaseInsensitive::equal(live, request)) return live;
    if (isParenthesisedForm(request, live)) return request;
    if (isParenthesisedForm(live, request)) return live;
  }
  return std::nullopt;
}

std::vector<varda::protools::Track> ProToolsNameMatching::tracksPresentInSession(
    const std::vector<varda::protools::Track>& tracks, const std::unordered_set<std::string>& sessionNames) {
  std::unordered_set<std::string> keys;
  for (const std::string& name : sessionNames) keys.insert(platform::Normalization::canonicalKey(name));
  std::vector<varda::protools::Track> present;
  for (const varda::protools::Track& track : tracks) {
    if (keys.contains(platform::Normalization::canonicalKey(track.name))) present.push_back(track);
  }
  return present;
}

ProToolsNameMatching::FolderDiscrepancies ProToolsNameMatching::folderDiscrepancies(
    const std::vector<std::string>& ptslFolders, const std::vector<std::string>& axFolders) {
  return FolderDiscrepancies{.unreadByAX = sortedMissing(ptslFolders, lowerCasedSet(axFolders)),
                             .unknownToPTSL = sortedMissing(axFolders, lowerCasedSet(ptslFolders))};
}

}  // namespace orvin2

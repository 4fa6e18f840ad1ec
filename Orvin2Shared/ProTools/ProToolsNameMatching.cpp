#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"

#include <array>
#include <cstddef>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {
namespace {

constexpr std::array<std::string_view, 16> kNameMatchingFormatTags = {
    "mono", "stereo", "lcr", "quad", "lcrs", "5.0", "5.1", "6.0", "6.1", "7.0", "7.1", "7.0.2", "7.1.2", "7.0.4",
    "7.1.4", "9.1.6"};

std::string utf8Of(const std::vector<char32_t>& points, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) platform::Utf8::append(text, points[i]);
  return text;
}

// Whether `longer` is `shorter` followed by " (", at least one more character and ")", the prefix
// compared ignoring letter case. Counted in code points, so a case folding that changes a
// character's byte length cannot shift the comparison.
bool isParenthesisedExtension(std::string_view longer, std::string_view shorter) {
  const std::vector<char32_t> longPoints = platform::Utf8::codePoints(longer);
  const std::vector<char32_t> shortPoints = platform::Utf8::codePoints(shorter);
  const std::size_t prefixLength = shortPoints.size() + 2;
  if (longPoints.size() <= prefixLength || longPoints.back() != U')') return false;
  return platform::CaseInsensitive::equal(utf8Of(longPoints, 0, prefixLength), std::string(shorter) + " (");
}

}  // namespace

std::string ProToolsNameMatching::strippingFormatTag(std::string_view name) {
  const platform::CharacterSet& blanks = platform::CharacterSet::whitespacesAndNewlines();
  std::string trimmed = blanks.trim(name);
  if (!trimmed.ends_with(')')) return trimmed;
  const std::size_t open = trimmed.rfind('(');
  if (open == std::string::npos) return trimmed;
  const std::string tag =
      platform::CaseMapping::lowercased(blanks.trim(std::string_view(trimmed).substr(open + 1, trimmed.size() - open - 2)));
  for (const std::string_view known : kNameMatchingFormatTags) {
    if (tag == known) return blanks.trim(std::string_view(trimmed).substr(0, open));
  }
  return trimmed;
}

std::optional<std::string> ProToolsNameMatching::resolvedMixSourceName(std::string_view requested,
                                                                       const std::vector<std::string>& liveOutputs) {
  const std::string request = RouteOutput::scrubbedName(requested);
  for (const std::string& live : liveOutputs) {
    std::string candidate = RouteOutput::scrubbedName(live);
    if (platform::CaseInsensitive::equal(candidate, request)) return candidate;
    if (isParenthesisedExtension(candidate, request)) return request;
    if (isParenthesisedExtension(request, candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace orvin2

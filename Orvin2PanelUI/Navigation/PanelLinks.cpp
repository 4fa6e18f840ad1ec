#include "Orvin2PanelUI/Navigation/PanelLinks.h"

#include <algorithm>
#include <cctype>

#include "Platform/Logging/Logger.h"

namespace orvin2::PanelLinks {
namespace {

constexpr std::string_view kHttpsPrefix = "https://";

const platform::Logger& linksLog() {
  static const platform::Logger logger("com.varda.Orvin2", "general");
  return logger;
}

bool isSpaceOrControl(char character) {
  const auto byte = static_cast<unsigned char>(character);
  return byte <= 0x20 || byte == 0x7F;
}

bool startsWithHttps(std::string_view link) {
  if (link.size() < kHttpsPrefix.size()) return false;
  return std::equal(kHttpsPrefix.begin(), kHttpsPrefix.end(), link.begin(), [](char wanted, char found) {
    return wanted == static_cast<char>(std::tolower(static_cast<unsigned char>(found)));
  });
}

}  // namespace

bool opensInBrowser(std::string_view link) {
  if (!startsWithHttps(link) || link.size() == kHttpsPrefix.size()) return false;
  // The host comes first: a link whose path, query or fragment follows the scheme at once has none.
  const char first = link[kHttpsPrefix.size()];
  if (first == '/' || first == '?' || first == '#') return false;
  return std::none_of(link.begin(), link.end(), isSpaceOrControl);
}

bool open(std::string_view link, const std::function<void(std::string_view)>& openInBrowser) {
  if (!opensInBrowser(link)) {
    linksLog().notice("Refused to open a link that is not an https address ({} characters)", link.size());
    return false;
  }
  openInBrowser(link);
  return true;
}

}  // namespace orvin2::PanelLinks

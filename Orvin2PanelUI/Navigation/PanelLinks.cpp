/*
 * Decides from a link's text alone whether it may go to the browser, and calls the opener only
 * after that check has passed. The https rule is tried first; the overloads that take a web
 * application fall back to comparing the link with that application's loopback origin. Nothing is
 * resolved or fetched.
 */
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
  // The cast keeps bytes from 0x80 up, as in UTF-8 text, out of the control range; as a signed
  // char they would be negative and count as below 0x20.
  const auto byte = static_cast<unsigned char>(character);
  return byte <= 0x20 || byte == 0x7F;
}

bool startsWithHttps(std::string_view link) {
  if (link.size() < kHttpsPrefix.size()) return false;
  return std::equal(kHttpsPrefix.begin(), kHttpsPrefix.end(), link.begin(), [](char wanted, char found) {
    return wanted == static_cast<char>(std::tolower(static_cast<unsigned char>(found)));
  });
}

constexpr std::string_view kHttpPrefix = "http://";

// "http://host[:port]" of a loopback web application, or empty.
std::string_view loopbackOrigin(std::string_view address) {
  if (address.substr(0, kHttpPrefix.size()) != kHttpPrefix) return {};
  const std::string_view rest = address.substr(kHttpPrefix.size());
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  std::string_view host = authority;
  if (host.starts_with('[')) {
    // An IPv6 host holds colons itself, so it ends at its bracket. Without a closing one, npos + 1
    // wraps to 0, the host is empty and the leftover "[" fails the port check.
    host = host.substr(0, host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  const std::string_view port = authority.substr(host.size());
  // The port is either absent or a colon with at least one digit, so text such as
  // "localhost:80@other" yields no origin.
  if (!port.empty() && (port.front() != ':' || port.size() == 1 ||
                        !std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; }))) {
    return {};
  }
  if (host != "127.0.0.1" && host != "localhost" && host != "[::1]") return {};
  return address.substr(0, kHttpPrefix.size() + authority.size());
}

}  // namespace

bool opensInBrowser(std::string_view link) {
  // The size check also guards the read of the first character after the prefix.
  if (!startsWithHttps(link) || link.size() == kHttpsPrefix.size()) return false;
  // The host comes first: a link whose path, query or fragment follows the scheme at once has none.
  const char first = link[kHttpsPrefix.size()];
  if (first == '/' || first == '?' || first == '#') return false;
  return std::none_of(link.begin(), link.end(), isSpaceOrControl);
}

bool open(std::string_view link, const std::function<void(std::string_view)>& openInBrowser) {
  if (!opensInBrowser(link)) {
    // Only the length is logged, not the link itself.
    linksLog().notice("Refused to open a link that is not an https address ({} characters)", link.size());
    return false;
  }
  openInBrowser(link);
  return true;
}

bool opensInBrowser(std::string_view link, std::string_view webApplication) {
  if (opensInBrowser(link)) return true;
  const std::string_view origin = loopbackOrigin(webApplication);
  if (origin.empty() || !link.starts_with(origin)) return false;
  const std::string_view rest = link.substr(origin.size());
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') return false;
  return std::none_of(link.begin(), link.end(), isSpaceOrControl);
}

bool open(std::string_view link, std::string_view webApplication,
          const std::function<void(std::string_view)>& openInBrowser) {
  if (!opensInBrowser(link, webApplication)) {
    linksLog().notice("Refused to open a link that is neither https nor on the local web application ({} characters)",
                      link.size());
    return false;
  }
  openInBrowser(link);
  return true;
}

}  // namespace orvin2::PanelLinks

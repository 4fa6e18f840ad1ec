/*
 * Sends one GET built from the caller's fields and folds the outcome into either the body or an
 * error value: an exception from the client becomes unreachable, an unwelcome status becomes
 * refused.
 */
#include "Orvin2PanelUI/CoreServices/WebApplication/WebApplicationGet.h"

#include <exception>

#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

std::string WebApplicationError::description() const {
  switch (kind) {
    case Kind::refused:
      return "refused(status: " + std::to_string(status) + ")";
    case Kind::malformed:
      return "malformed";
    case Kind::unreachable:
      break;
  }
  return "unreachable";
}

std::variant<std::string, WebApplicationError> WebApplicationGet::send(platform::HttpClient& http,
                                                                       std::stop_token stop) const {
  using Kind = WebApplicationError::Kind;
  // A missing address is answered as unreachable before any request is built.
  if (baseAddress.empty()) return WebApplicationError{Kind::unreachable};
  platform::HttpRequest request;
  request.url = baseAddress + path;
  request.headers = {{"Accept", "application/json"}};
  // Appended, not merged: an Accept header of the caller's would stand beside the first one, not
  // replace it.
  request.headers.insert(request.headers.end(), headers.begin(), headers.end());
  request.timeout = timeout;
  platform::HttpResponse response;
  try {
    response = http.send(request, std::move(stop));
  } catch (const std::exception& error) {
    Log::network().error("{}: unreachable \u2014 {}", subject, error.what());
    return WebApplicationError{Kind::unreachable};
  }
  // Only 200 counts as success; a 204, for instance, comes back as refused with status 204.
  if (response.status != 200) {
    Log::network().error("{}: {} refused with {}", subject, path, response.status);
    return WebApplicationError{Kind::refused, response.status};
  }
  return std::move(response.body);
}

}  // namespace orvin2

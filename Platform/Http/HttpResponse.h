// HttpResponse: what came back for one HttpRequest, whatever its status (4xx and 5xx included).
//
// A plain value, read by the callers of HttpClient::send.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct HttpResponse {
  int status = 0;
  // The final response's header fields as received, in order, names as the server spelt them.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The value of the first header whose name equals `name` ignoring ASCII case, or nullopt.
  std::optional<std::string> header(std::string_view name) const;
};

// Whether two header field names are the same name: HTTP compares them ignoring ASCII case. Used
// to look a field up in a response and among the fields of a request about to be sent.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform

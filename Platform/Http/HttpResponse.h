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

}  // namespace platform

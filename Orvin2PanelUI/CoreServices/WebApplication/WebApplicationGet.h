// WebApplicationGet: one GET of a JSON document from the web application, as the panel's update
// check and its notification feed make it. The answer is the body of a 200; anything else is a
// WebApplicationError, each logged on the network log under the caller's subject ("<subject>:
// unreachable — <why>", "<subject>: <path> refused with <status>"). Reading the body, and calling
// it malformed, is the caller's.
#pragma once

#include <chrono>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Http/HttpClient.h"

namespace orvin2 {

struct WebApplicationError {
  enum class Kind { refused, malformed, unreachable };
  Kind kind = Kind::unreachable;
  int status = 0;  // refused only

  // "refused(status: 503)", "malformed", "unreachable".
  std::string description() const;
  friend bool operator==(const WebApplicationError&, const WebApplicationError&) = default;
};

struct WebApplicationGet {
  std::string_view subject;  // names the caller's log lines
  std::string baseAddress;   // empty: no web application is configured, nothing is asked
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;  // sent after "Accept: application/json"
  std::chrono::milliseconds timeout;

  std::variant<std::string, WebApplicationError> send(platform::HttpClient& http, std::stop_token stop) const;
};

}  // namespace orvin2

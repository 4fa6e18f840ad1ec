// HttpRequest: one HTTP request as the helper and the panel hand it to an HttpClient (the account
// back-end, analytics, notifications, update checks, downloads).
//
// A plain value: build it, give it to HttpClient::send. Header names and values, the method and
// the URL are checked by the client before anything is sent (see CurlHttpClient).
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
  // Any HTTP method token ("GET", "POST", "PATCH", ...).
  std::string method = "GET";
  // An absolute http:// or https:// URL; other schemes are refused.
  std::string url;
  // Sent in this order; a name given twice is sent twice.
  std::vector<std::pair<std::string, std::string>> headers;
  // Sent as the request's content when not empty.
  std::string body;
  // The limit for the whole transfer, from connecting to the last byte of the response.
  std::chrono::milliseconds timeout{30000};
};

}  // namespace platform

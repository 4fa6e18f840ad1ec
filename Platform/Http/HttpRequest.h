// HttpRequest: one HTTP request as the helper and the panel hand it to an HttpClient (the account
// back-end, analytics, notifications, update checks, downloads).
//
// A plain value: build it, give it to HttpClient::send. Header names and values, the method and
// the URL are checked by the client before anything is sent (see CurlHttpClient).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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
  // Where the response's content goes as it arrives (a download written to a file), in place of
  // the response's body, which then stays empty; answering false aborts the transfer with an
  // HttpError. Empty: the content is collected into the body.
  std::function<bool(std::string_view chunk)> bodySink;
  // The most content this response may bring, in place of the client's own limit; 0: the
  // client's. Past it the transfer stops with HttpError::Code::responseTooLarge.
  std::uint64_t maximumResponseBytes = 0;
};

}  // namespace platform

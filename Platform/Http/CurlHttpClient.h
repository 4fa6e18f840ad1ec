// CurlHttpClient: the HttpClient of the helper and the panel, over libcurl.
//
// The safe form, always: only http and https are spoken, also when following a redirect; TLS
// peers and host names are verified; the response (headers and body together) is bounded by
// Options::maximumResponseBytes, or by the request's own limit where it sets one (a download that
// streams into a file); redirects are followed only when asked for. Requests are checked
// before anything is sent: the URL must be an absolute http(s) URL, the method an HTTP token, and
// header names tokens and values free of line breaks. Nothing of a request or response (URL
// query, headers, bodies) is ever logged by this layer.
//
// Thread safety: send() may be called from any number of threads at once; each call uses a
// transfer of its own. libcurl's process-wide set-up happens once, on first construction.
#pragma once

#include "Platform/Http/HttpClient.h"

#include <cstddef>

namespace platform {

class CurlHttpClient final : public HttpClient {
 public:
  struct Options {
    // Header and body bytes allowed in one response; more fails with responseTooLarge.
    std::size_t maximumResponseBytes = 16 * 1024 * 1024;
    // Whether 3xx responses with a Location are followed (at most kMaximumRedirects times).
    bool followRedirects = false;
  };

  static constexpr long kMaximumRedirects = 10;

  CurlHttpClient();
  explicit CurlHttpClient(Options options);

  // See HttpClient::send. A non-positive time-out counts as the shortest one (1 ms).
  HttpResponse send(const HttpRequest& request, std::stop_token stop = {}) override;

 private:
  Options options_;
};

}  // namespace platform

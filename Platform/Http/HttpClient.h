// HttpClient: the one way the helper and the panel talk HTTP. Services take an HttpClient& in
// their constructor, so tests can hand them a client of their own; production code uses
// CurlHttpClient.
#pragma once

#include "Platform/Http/HttpRequest.h"
#include "Platform/Http/HttpResponse.h"

#include <stop_token>

namespace platform {

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // Performs `request` and returns the response, whatever its status (4xx and 5xx are responses).
  // Blocks the calling thread for at most the request's time-out. Throws HttpError when no
  // response came back, and platform::CancellationError (Platform/Concurrency) as soon as `stop`
  // is requested before or during the transfer. Implementations are safe to call from several
  // threads at once.
  virtual HttpResponse send(const HttpRequest& request, std::stop_token stop = {}) = 0;
};

}  // namespace platform

// HttpError: why a request got no HTTP response at all, in the terms of the URL-loading layer the
// callers were first written against (bad URL, host not found, time-out, ...).
//
// Thrown by HttpClient::send. A response with any status, 4xx and 5xx included, is never an
// HttpError. Callers that show or log a failure use code() or numericCode(); what() is a short
// technical detail that names no credential and no body.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class HttpError : public std::runtime_error {
 public:
  enum class Code {
    badURL,
    unsupportedURL,
    cannotFindHost,
    cannotConnectToHost,
    timedOut,
    networkConnectionLost,
    secureConnectionFailed,
    responseTooLarge,
    other,
  };

  HttpError(Code code, std::string detail);

  Code code() const noexcept { return code_; }
  // The familiar URL-error numbers: badURL -1000, timedOut -1001, unsupportedURL -1002,
  // cannotFindHost -1003, cannotConnectToHost -1004, networkConnectionLost -1005,
  // responseTooLarge -1103, secureConnectionFailed -1200, other -1.
  long numericCode() const noexcept;

 private:
  Code code_;
};

}  // namespace platform

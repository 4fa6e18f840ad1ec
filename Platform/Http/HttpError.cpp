/*
 * Stores a failure's kind beside its detail text and maps that kind to a fixed negative number.
 */
#include "Platform/Http/HttpError.h"

#include <utility>

namespace platform {

HttpError::HttpError(Code code, std::string detail) : std::runtime_error(std::move(detail)), code_(code) {}

long HttpError::numericCode() const noexcept {
  switch (code_) {
    case Code::badURL: return -1000;
    case Code::timedOut: return -1001;
    case Code::unsupportedURL: return -1002;
    case Code::cannotFindHost: return -1003;
    case Code::cannotConnectToHost: return -1004;
    case Code::networkConnectionLost: return -1005;
    case Code::responseTooLarge: return -1103;
    case Code::secureConnectionFailed: return -1200;
    case Code::other: return -1;
  }
  // Reached only if code_ holds a value outside the enumeration; listing the cases without a
  // default lets compilers warn about a forgotten one.
  return -1;
}

}  // namespace platform

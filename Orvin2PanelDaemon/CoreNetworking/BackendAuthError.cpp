#include "Orvin2PanelDaemon/CoreNetworking/BackendAuthError.h"

#include <utility>

namespace orvin2 {

BackendAuthError::BackendAuthError(Kind kind, std::string message)
    : std::runtime_error(sentenceOf(kind, message)),
      kind_(kind),
      message_(kind == Kind::weakPassword ? std::move(message) : std::string()) {}

std::string BackendAuthError::sentence() const { return what(); }

std::string BackendAuthError::sentenceOf(Kind kind, const std::string& message) {
  switch (kind) {
    case Kind::weakPassword: return message.empty() ? std::string(kWeakPasswordText) : message;
    case Kind::invalidCredentials: return std::string(kInvalidCredentialsText);
    case Kind::network: return std::string(kNetworkText);
    case Kind::serverUnavailable: return std::string(kServerUnavailableText);
    case Kind::emailTaken: return std::string(kEmailTakenText);
    case Kind::invalidCode: return std::string(kInvalidCodeText);
    case Kind::rateLimited: return std::string(kRateLimitedText);
    case Kind::unknown: return std::string(kUnknownText);
  }
  return std::string(kUnknownText);
}

}  // namespace orvin2

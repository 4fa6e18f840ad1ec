#include "Orvin2PanelDaemon/CoreNetworking/AccountServiceError.h"

#include <utility>

namespace orvin2 {

namespace {

std::string sentenceOf(AccountServiceError::Kind kind) {
  switch (kind) {
    case AccountServiceError::Kind::missing: return std::string(AccountServiceError::kMissingTextPrefix) + "a value.";
    case AccountServiceError::Kind::googleUnavailable: return std::string(AccountServiceError::kGoogleUnavailableText);
    case AccountServiceError::Kind::offline: return std::string(AccountServiceError::kOfflineText);
    case AccountServiceError::Kind::server: return std::string(AccountServiceError::kServerText);
  }
  return std::string(AccountServiceError::kServerText);
}

}  // namespace

AccountServiceError::AccountServiceError(Kind kind, std::string field, std::string sentence)
    : std::runtime_error(std::move(sentence)), kind_(kind), field_(std::move(field)) {}

AccountServiceError::AccountServiceError(Kind kind) : AccountServiceError(kind, {}, sentenceOf(kind)) {}

AccountServiceError AccountServiceError::missing(std::string_view field) {
  std::string sentence(kMissingTextPrefix);
  sentence += field;
  sentence += '.';
  return AccountServiceError(Kind::missing, std::string(field), std::move(sentence));
}

}  // namespace orvin2

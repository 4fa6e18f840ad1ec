#include "Orvin2PanelDaemon/CoreNetworking/SupabaseAuthError.h"

#include <utility>

namespace orvin2 {

namespace {

std::string_view nameOf(SupabaseAuthError::Kind kind) {
  switch (kind) {
    case SupabaseAuthError::Kind::api: return "api";
    case SupabaseAuthError::Kind::weakPassword: return "weakPassword";
    case SupabaseAuthError::Kind::sessionMissing: return "sessionMissing";
    case SupabaseAuthError::Kind::unexpectedResponse: return "unexpectedResponse";
  }
  return "unknown";
}

std::string describe(SupabaseAuthError::Kind kind, std::string_view errorCode, int status, std::string_view detail) {
  std::string text = "account back-end error: ";
  text += nameOf(kind);
  if (!errorCode.empty()) text += std::string(" code=") + std::string(errorCode);
  if (status != 0) text += " HTTP=" + std::to_string(status);
  if (!detail.empty()) text += std::string(" (") + std::string(detail) + ")";
  return text;
}

}  // namespace

SupabaseAuthError::SupabaseAuthError(Kind kind, std::string errorCode, int status, std::string message,
                                     std::string_view detail)
    : std::runtime_error(describe(kind, errorCode, status, detail)),
      kind_(kind),
      errorCode_(std::move(errorCode)),
      status_(status),
      message_(std::move(message)) {}

SupabaseAuthError SupabaseAuthError::api(std::string errorCode, int status, std::string message) {
  return SupabaseAuthError(Kind::api, std::move(errorCode), status, std::move(message), {});
}

SupabaseAuthError SupabaseAuthError::weakPassword(int status, std::string message) {
  return SupabaseAuthError(Kind::weakPassword, "weak_password", status, std::move(message), {});
}

SupabaseAuthError SupabaseAuthError::sessionMissing() {
  return SupabaseAuthError(Kind::sessionMissing, {}, 0, {}, {});
}

SupabaseAuthError SupabaseAuthError::unexpectedResponse(std::string_view detail) {
  return SupabaseAuthError(Kind::unexpectedResponse, {}, 0, {}, detail);
}

std::string_view SupabaseAuthError::kindName() const { return nameOf(kind_); }

}  // namespace orvin2

#include "Orvin2PanelDaemon/CoreNetworking/SupabaseQueries.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>

#include <nlohmann/json.hpp>

#include "Orvin2PanelDaemon/CoreNetworking/SupabaseAuthError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Http/HttpError.h"
#include "Platform/Http/HttpRequest.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

namespace {

using Json = nlohmann::json;
using Kind = BackendAuthError::Kind;

constexpr std::string_view kSignUpType = "signup";

std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

std::string upperAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  return text;
}

// The readable name of an exception's dynamic type, for log entries.
std::string typeName(const std::exception& error) {
  const char* mangled = typeid(error).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                       &std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

// Sign-in failures: only the back-end's refusal of what was sent reads as wrong credentials. No
// answer, or a server failure or rate limit, must not tell the user their password is wrong.
BackendAuthError signInError(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const platform::HttpError&) {
    return BackendAuthError(Kind::network);
  } catch (const SupabaseAuthError& refusal) {
    if (refusal.kind() == SupabaseAuthError::Kind::api && refusal.isServerFailure()) {
      return BackendAuthError(Kind::serverUnavailable);
    }
    if (refusal.kind() == SupabaseAuthError::Kind::api || refusal.kind() == SupabaseAuthError::Kind::weakPassword) {
      return BackendAuthError(Kind::invalidCredentials);
    }
    return BackendAuthError(Kind::unknown);
  } catch (...) {
    return BackendAuthError(Kind::unknown);
  }
}

BackendAuthError networkOrUnknown(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const platform::HttpError&) {
    return BackendAuthError(Kind::network);
  } catch (...) {
    return BackendAuthError(Kind::unknown);
  }
}

void logTokenExchangeFailure(std::exception_ptr error) {
  const platform::Logger& log = Log::network();
  try {
    std::rethrow_exception(std::move(error));
  } catch (const SupabaseAuthError& refusal) {
    switch (refusal.kind()) {
      case SupabaseAuthError::Kind::api:
        log.error("Google login token exchange failed: Supabase code={} HTTP={}", refusal.errorCode(),
                  refusal.status());
        return;
      case SupabaseAuthError::Kind::sessionMissing:
        log.error("Google login token exchange failed: Supabase session missing");
        return;
      default:
        log.error("Google login token exchange failed: Supabase error type={}", refusal.kindName());
        return;
    }
  } catch (const platform::HttpError& failure) {
    log.error("Google login token exchange failed: URL error code={}", failure.numericCode());
  } catch (const std::exception& other) {
    log.error("Google login token exchange failed: error type={}", typeName(other));
  } catch (...) {
    log.error("Google login token exchange failed: error type=unknown");
  }
}

const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// The button of a "utils" row: {"dynamic_components": {"login_button": {"url", "is_active"}}}.
// Nothing when the button is absent or null; throws std::invalid_argument when a required member is
// missing or of another type.
std::optional<WebLoginButton> buttonOfRow(const Json& row) {
  const Json* components = member(row, "dynamic_components");
  if (components == nullptr || !components->is_object()) throw std::invalid_argument("dynamic_components");
  const Json* button = member(*components, "login_button");
  if (button == nullptr || button->is_null()) return std::nullopt;
  const Json* url = member(*button, "url");
  const Json* active = member(*button, "is_active");
  if (url == nullptr || !url->is_string() || active == nullptr || !active->is_boolean()) {
    throw std::invalid_argument("login_button");
  }
  return WebLoginButton{url->get<std::string>(), active->get<bool>()};
}

}  // namespace

SupabaseQueries::SupabaseQueries(const AppConfig& config, platform::HttpClient& http, const platform::Clock& clock,
                                 std::filesystem::path sessionDirectory)
    : config_(config), http_(http), clock_(clock), sessionDirectory_(std::move(sessionDirectory)) {}

std::string SupabaseQueries::usableAddress(std::string_view configured) {
  const auto isPrintable = [](unsigned char c) { return c > 0x20 && c < 0x7F; };
  if (!std::all_of(configured.begin(), configured.end(), isPrintable)) return std::string(kUnusableAddress);
  for (const std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
    if (configured.size() > scheme.size() && configured.substr(0, scheme.size()) == scheme) {
      const std::string_view rest = configured.substr(scheme.size());
      const char first = rest.front();
      if (first != '/' && first != '?' && first != '#' && first != ':') return std::string(configured);
    }
  }
  return std::string(kUnusableAddress);
}

SupabaseAuthClient& SupabaseQueries::client() {
  const std::lock_guard lock(clientMutex_);
  if (!client_) {
    SupabaseAuthClient::Settings settings;
    settings.url = usableAddress(config_.require(AppConfig::kSupabaseUrl));
    settings.anonKey = config_.require(AppConfig::kSupabaseAnonKey);
    settings.storageKey = std::string(kSessionKey);
    storage_ = std::make_unique<PanelSharedSessionStorage>(sessionDirectory_);
    client_ = std::make_unique<SupabaseAuthClient>(std::move(settings), http_, *storage_, clock_);
  }
  return *client_;
}

BackendUserSession SupabaseQueries::map(const SupabaseSession& session) {
  BackendUserSession mapped;
  const auto uuid = platform::Uuid::parse(session.user.id);
  mapped.userId = uuid ? uuid->text() : upperAscii(session.user.id);
  mapped.email = session.user.email.value_or(std::string());
  for (const char* key : {"full_name", "name"}) {
    const Json* value = member(session.user.userMetadata, key);
    if (value != nullptr && value->is_string()) {
      mapped.name = value->get<std::string>();
      break;
    }
  }
  mapped.accessToken = session.accessToken;
  return mapped;
}

BackendAuthError SupabaseQueries::mapSignUpError(std::exception_ptr error, BackendAuthError::Kind fallback) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const platform::HttpError&) {
    return BackendAuthError(Kind::network);
  } catch (const SupabaseAuthError& refusal) {
    if (refusal.kind() == SupabaseAuthError::Kind::weakPassword) return BackendAuthError(Kind::weakPassword, refusal.message());
    if (refusal.kind() != SupabaseAuthError::Kind::api) return BackendAuthError(fallback);
    const std::string& code = refusal.errorCode();
    if (code == "user_already_exists" || code == "email_exists") return BackendAuthError(Kind::emailTaken);
    if (code == "otp_expired" || code == "otp_disabled" || code == "validation_failed") {
      return BackendAuthError(Kind::invalidCode);
    }
    if (code == "over_email_send_rate_limit") return BackendAuthError(Kind::rateLimited);
    if (code == "weak_password") return BackendAuthError(Kind::weakPassword, refusal.message());
    return BackendAuthError(fallback);
  } catch (...) {
    return BackendAuthError(fallback);
  }
}

BackendUserSession SupabaseQueries::signIn(std::string_view email, std::string_view password, std::stop_token stop) {
  try {
    return map(client().signInWithPassword(email, password, std::move(stop)));
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    throw signInError(std::current_exception());
  }
}

std::optional<BackendUserSession> SupabaseQueries::signUp(std::string_view email, std::string_view password,
                                                          std::string_view firstName, std::string_view lastName,
                                                          bool wantsOffers, std::stop_token stop) {
  try {
    const Json metadata = {{"first_name", firstName}, {"last_name", lastName}, {"wants_offers", wantsOffers}};
    const auto answer = client().signUp(email, password, metadata, std::move(stop));
    if (!answer.session) return std::nullopt;
    return map(*answer.session);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    throw mapSignUpError(std::current_exception(), Kind::unknown);
  }
}

BackendUserSession SupabaseQueries::verifySignUpCode(std::string_view email, std::string_view code,
                                                     std::stop_token stop) {
  try {
    const auto answer = client().verifyOtp(email, code, kSignUpType, std::move(stop));
    if (!answer.session) throw BackendAuthError(Kind::invalidCode);
    return map(*answer.session);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (const BackendAuthError&) {
    throw;
  } catch (...) {
    throw mapSignUpError(std::current_exception(), Kind::invalidCode);
  }
}

void SupabaseQueries::resendSignUpCode(std::string_view email, std::stop_token stop) {
  try {
    client().resend(email, kSignUpType, std::move(stop));
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    throw mapSignUpError(std::current_exception(), Kind::unknown);
  }
}

std::optional<WebLoginButton> SupabaseQueries::fetchGoogleLoginButton(std::stop_token stop) {
  try {
    SupabaseAuthClient& auth = client();
    // The row is read as the signed-in user when there is one, as the public client otherwise.
    std::string bearer = auth.settings().anonKey;
    try {
      if (const auto session = auth.currentSession(stop)) bearer = session->accessToken;
    } catch (const platform::CancellationError&) {
      throw;
    } catch (...) {
    }
    platform::HttpRequest request;
    request.url = auth.settings().url;
    while (!request.url.empty() && request.url.back() == '/') request.url.pop_back();
    request.url += "/rest/v1/utils?select=dynamic_components";
    request.headers = auth.headers(bearer);
    // Exactly one row, as one object: the back-end refuses when there are none or several.
    request.headers.emplace_back("Accept", "application/vnd.pgrst.object+json");
    request.timeout = auth.settings().timeout;
    const platform::HttpResponse response = http_.send(request, stop);
    if (response.status != 200) return std::nullopt;
    const Json row = Json::parse(response.body, nullptr, /*allow_exceptions=*/false);
    auto button = buttonOfRow(row);
    if (!button) return std::nullopt;
    button->url = replaceAll(button->url, kAppNamePlaceholder, kWebLoginAppName);
    if (usableAddress(button->url) == kUnusableAddress) return std::nullopt;
    return button;
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    return std::nullopt;
  }
}

BackendUserSession SupabaseQueries::completeWebLogin(std::string_view refreshToken, std::stop_token stop) {
  try {
    return map(client().refreshSession(refreshToken, std::move(stop)));
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    logTokenExchangeFailure(std::current_exception());
    throw networkOrUnknown(std::current_exception());
  }
}

void SupabaseQueries::signOut(std::stop_token stop) {
  try {
    client().signOut(std::move(stop));
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    throw networkOrUnknown(std::current_exception());
  }
}

std::optional<BackendUserSession> SupabaseQueries::currentSession(std::stop_token stop) {
  try {
    const auto session = client().currentSession(std::move(stop));
    if (!session) return std::nullopt;
    return map(*session);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace orvin2

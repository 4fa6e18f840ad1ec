// SupabaseQueries: the helper's gateway to the account back-end: the one place that builds the
// back-end client and turns its answers and failures into the helper's account types
// (BackendUserSession, WebLoginButton, BackendAuthError).
//
// The account service owns one and calls it for every action that reaches the back-end: e-mail
// sign-in, sign-up with an e-mailed code, resending the code, the browser sign-in's configuration
// and token exchange, sign-out and the current account. The client (SupabaseAuthClient) is built
// at the first operation, from the configuration's "SUPABASE_URL" and "SUPABASE_ANON_KEY", and kept
// for the life of this object; it keeps the session in a PanelSharedSessionStorage on
// `sessionDirectory` under kSessionKey, so a signed-in session survives restarts of the helper.
// An address that is not an http(s) URL is replaced by one the HTTP layer refuses, so every
// operation then fails as unreachable (or yields nothing) and the helper goes on running.
//
// Errors: the throwing operations throw BackendAuthError and nothing else, except
// platform::CancellationError, which passes up unchanged as soon as `stop` is requested.
// fetchGoogleLoginButton and currentSession never fail (apart from cancellation): every problem
// gives nothing. Only completeWebLogin logs its failures (category "network"), by kind, never a
// token.
//
// Thread safety: every operation may be called from any thread, also while another runs; the
// client is built once, under a lock, and is itself thread-safe.
#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "Orvin2PanelDaemon/CoreConfig/AppConfig.h"
#include "Orvin2PanelDaemon/CoreNetworking/BackendAuthError.h"
#include "Orvin2PanelDaemon/CoreNetworking/BackendUserSession.h"
#include "Orvin2PanelDaemon/CoreNetworking/PanelSharedSessionStorage.h"
#include "Orvin2PanelDaemon/CoreNetworking/SupabaseAuthClient.h"
#include "Orvin2PanelDaemon/CoreNetworking/SupabaseSession.h"
#include "Orvin2PanelDaemon/CoreNetworking/WebLoginButton.h"
#include "Platform/Concurrency/Clock.h"
#include "Platform/Http/HttpClient.h"

namespace orvin2 {

class SupabaseQueries {
 public:
  static constexpr std::string_view kSessionKey = "varda-panel-session";
  // Put in place of "{appname}" in the web login page's address.
  static constexpr std::string_view kWebLoginAppName = "orvin2";
  static constexpr std::string_view kAppNamePlaceholder = "{appname}";
  // What the client is built against when the configured address is not an http(s) URL.
  static constexpr std::string_view kUnusableAddress = "file:///";

  // `config`, `http` and `clock` must outlive this object. Nothing is read or sent until the first
  // operation.
  SupabaseQueries(const AppConfig& config, platform::HttpClient& http, const platform::Clock& clock,
                  std::filesystem::path sessionDirectory = PanelSharedSessionStorage::defaultDirectory());

  SupabaseQueries(const SupabaseQueries&) = delete;
  SupabaseQueries& operator=(const SupabaseQueries&) = delete;

  // Password sign-in; the session is stored. Fails with network (no answer), serverUnavailable (a
  // server failure or rate limit), invalidCredentials (any refusal of the back-end: wrong password,
  // unknown user, unconfirmed e-mail) or unknown (anything else).
  BackendUserSession signIn(std::string_view email, std::string_view password, std::stop_token stop);

  // Sign-up with the metadata {"first_name", "last_name", "wants_offers"}. The session when the
  // back-end signs the user in at once (stored), nothing when it e-mailed a confirmation code. Fails
  // as mapSignUpError(…, unknown).
  std::optional<BackendUserSession> signUp(std::string_view email, std::string_view password,
                                           std::string_view firstName, std::string_view lastName, bool wantsOffers,
                                           std::stop_token stop);

  // Checks the e-mailed sign-up code; the session is stored. An answer without a session fails
  // with invalidCode; other failures as mapSignUpError(…, invalidCode).
  BackendUserSession verifySignUpCode(std::string_view email, std::string_view code, std::stop_token stop);

  // E-mails the sign-up code again. Fails as mapSignUpError(…, unknown).
  void resendSignUpCode(std::string_view email, std::stop_token stop);

  // The browser sign-in's button from the back-end's "utils" row (exactly one row), with
  // "{appname}" replaced; nothing when the row, its button or its address is missing or unusable,
  // or the read fails.
  std::optional<WebLoginButton> fetchGoogleLoginButton(std::stop_token stop);

  // Exchanges the refresh token the browser sign-in returned for a session of this client
  // (stored). Fails with network or unknown, after one error entry in the "network" log.
  BackendUserSession completeWebLogin(std::string_view refreshToken, std::stop_token stop);

  // Signs out everywhere. The stored session is gone afterwards even when the request fails.
  // Fails with network or unknown.
  void signOut(std::stop_token stop);

  // The signed-in session, renewed when it has expired; nothing when there is none or anything
  // fails.
  std::optional<BackendUserSession> currentSession(std::stop_token stop);

  // The account-service form of a client session: the user id as canonical upper-case UUID text,
  // the e-mail (empty when none), the name from the metadata ("full_name", else "name", when text)
  // and the access token.
  static BackendUserSession map(const SupabaseSession& session);

  // The BackendAuthError for a failure of sign-up, verification or resend, tested in this order:
  // no answer (HttpError) -> network; a weak-password refusal -> weakPassword with its message;
  // codes "user_already_exists", "email_exists" -> emailTaken; "otp_expired", "otp_disabled",
  // "validation_failed" -> invalidCode; "over_email_send_rate_limit" -> rateLimited;
  // "weak_password" -> weakPassword; anything else -> `fallback`. `error` must not be a
  // CancellationError (callers pass that up first).
  static BackendAuthError mapSignUpError(std::exception_ptr error, BackendAuthError::Kind fallback);

  // The address the client is built against for a configured one: `configured` when it is an
  // absolute http(s) URL with a host, kUnusableAddress otherwise.
  static std::string usableAddress(std::string_view configured);

 private:
  SupabaseAuthClient& client();

  const AppConfig& config_;
  platform::HttpClient& http_;
  const platform::Clock& clock_;
  const std::filesystem::path sessionDirectory_;
  std::mutex clientMutex_;
  std::unique_ptr<PanelSharedSessionStorage> storage_;
  std::unique_ptr<SupabaseAuthClient> client_;
};

}  // namespace orvin2

// SupabaseAuthClient: the helper's small client of the account back-end's authentication API
// (password sign-in, sign-up with a confirmation code, code verification and resend, token
// refresh, sign-out) that keeps the signed-in session on disk.
//
// SupabaseQueries builds one, the first time an account action needs the back-end, and is its only
// user. Requests go over the HttpClient it is given, to <url>/auth/v1/..., each carrying the
// back-end's public key ("apikey") and a bearer token (the key itself, or the session's access
// token where the API asks for the user). The session is kept through a PanelSharedSessionStorage
// under Settings::storageKey, and the sign-up's PKCE code verifier under that key followed by
// "-code-verifier"; a session survives restarts of the helper.
//
// Errors: platform::HttpError when a request gets no answer, SupabaseAuthError when the back-end
// refuses or answers what the API does not promise, platform::CancellationError when `stop` is
// requested, and the storage's errors (platform::PathError, std::system_error) when a new session
// cannot be kept. Nothing is logged here: tokens, passwords and bodies never reach a log.
//
// Thread safety: every member may be called from any thread. Reading and renewing the stored
// session is serialised (a renewal in flight is waited for rather than repeated, because the
// back-end accepts each refresh token once); other requests run concurrently.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Orvin2PanelDaemon/CoreNetworking/PanelSharedSessionStorage.h"
#include "Orvin2PanelDaemon/CoreNetworking/SupabaseSession.h"
#include "Platform/Concurrency/Clock.h"
#include "Platform/Http/HttpClient.h"
#include "Platform/Http/HttpResponse.h"

namespace orvin2 {

class SupabaseAuthClient {
 public:
  static constexpr std::string_view kCodeVerifierSuffix = "-code-verifier";
  // An access token this close to its expiry is renewed before it is handed out, so that it does
  // not expire on the way to the back-end.
  static constexpr std::chrono::seconds kExpiryMargin{30};

  struct Settings {
    std::string url;      // the back-end's base address, "https://<project>.example" (no path needed)
    std::string anonKey;  // the back-end's public client key
    std::string storageKey = "varda-panel-session";
    std::chrono::milliseconds timeout{30000};  // for each request
  };

  // What a sign-up or a code verification answered: a session when the user is signed in now, and
  // the user record (which a session also carries).
  struct Answer {
    std::optional<SupabaseSession> session;
    SupabaseUser user;
  };

  // `http`, `storage` and `clock` must outlive the client. `clock`'s wall-clock time measures the
  // session's expiry.
  SupabaseAuthClient(Settings settings, platform::HttpClient& http, PanelSharedSessionStorage& storage,
                     const platform::Clock& clock);

  SupabaseAuthClient(const SupabaseAuthClient&) = delete;
  SupabaseAuthClient& operator=(const SupabaseAuthClient&) = delete;

  const Settings& settings() const { return settings_; }

  // Password sign-in (token grant "password"). The new session is stored and returned.
  SupabaseSession signInWithPassword(std::string_view email, std::string_view password, std::stop_token stop);

  // Sign-up with the user metadata `data` (a JSON object) in the PKCE flow: a fresh code verifier
  // is stored before the request and its S256 challenge sent with it. A session in the answer is
  // stored (and the verifier dropped); an answer with only a user means the back-end e-mailed a
  // confirmation code.
  Answer signUp(std::string_view email, std::string_view password, const nlohmann::json& data, std::stop_token stop);

  // Verification of an e-mailed one-time code of `type` ("signup"). A session in the answer is
  // stored and the code verifier dropped.
  Answer verifyOtp(std::string_view email, std::string_view code, std::string_view type, std::stop_token stop);

  // Asks the back-end to e-mail a code of `type` ("signup") again.
  void resend(std::string_view email, std::string_view type, std::stop_token stop);

  // Exchanges `refreshToken` for a new session (token grant "refresh_token"), stored and returned.
  SupabaseSession refreshSession(std::string_view refreshToken, std::stop_token stop);

  // Ends the session everywhere (global scope). The stored session and verifier are removed before
  // the request is sent, so the helper is signed out locally whatever the back-end answers; with no
  // stored session nothing is sent. An answer saying the session is already unknown (401, 403,
  // 404) counts as success.
  void signOut(std::stop_token stop);

  // The stored session, renewed first when its access token has expired (or is within
  // kExpiryMargin of it). Nothing when no usable session is stored. When the back-end refuses the
  // renewal the stored session is removed and the refusal thrown; when the renewal gets no answer
  // the stored session is kept (for the next try) and the HttpError thrown.
  std::optional<SupabaseSession> currentSession(std::stop_token stop);

  // The headers of a request to the back-end on behalf of `bearer` (an access token, or the public
  // key for an anonymous request): "apikey" and "Authorization".
  std::vector<std::pair<std::string, std::string>> headers(std::string_view bearer) const;

 private:
  platform::HttpResponse post(std::string_view pathAndQuery, const nlohmann::json& body, std::string_view bearer,
                              std::stop_token stop);
  // The body of a success answer as JSON (an empty body reads as null); throws the refusal of an
  // error answer as SupabaseAuthError.
  static nlohmann::json successBody(const platform::HttpResponse& response);
  SupabaseSession keepSession(const nlohmann::json& answer);
  Answer keepAnswer(const nlohmann::json& answer);
  std::string codeVerifierKey() const;

  const Settings settings_;
  platform::HttpClient& http_;
  PanelSharedSessionStorage& storage_;
  const platform::Clock& clock_;
  std::mutex sessionMutex_;  // held while the stored session is read and renewed
};

}  // namespace orvin2

/*
 * Speaks the back-end's auth protocol and keeps the resulting session in the storage. Each request
 * builds a JSON body, goes out through post() and comes back through successBody(), which throws
 * for a refusal; keepSession() or keepAnswer() then writes the session to disk before returning
 * it. currentSession() is the way to read that session back, renewing it through refreshSession()
 * when it has expired. It and signOut() take sessionMutex_ around their work on the stored
 * session. Sign-up also leaves a code verifier in the storage, which goes once a session arrives
 * through keepAnswer() or at sign-out.
 */
#include "Orvin2PanelDaemon/CoreNetworking/SupabaseAuthClient.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <utility>

#include "Orvin2PanelDaemon/CoreNetworking/SupabaseAuthError.h"
#include "Platform/Http/HttpRequest.h"

namespace orvin2 {

namespace {

using Json = nlohmann::json;

// Turns each three bytes into four characters and leaves out the "=" padding: a last group of one
// byte gives two characters, of two bytes three. The single byte 0xFF gives indexes 63 and 48,
// "_w".
std::string base64Url(const unsigned char* bytes, std::size_t size) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  // The exact length without padding: 32 bytes give (128 + 2) / 3 = 43.
  text.reserve((size * 4 + 2) / 3);
  for (std::size_t i = 0; i < size; i += 3) {
    // Bytes past the end count as zero bits, so the last group needs no separate code and nothing
    // is read beyond `size`.
    const std::uint32_t chunk = (std::uint32_t{bytes[i]} << 16) |
                                (i + 1 < size ? std::uint32_t{bytes[i + 1]} << 8 : 0U) |
                                (i + 2 < size ? std::uint32_t{bytes[i + 2]} : 0U);
    text += kAlphabet[(chunk >> 18) & 0x3F];
    text += kAlphabet[(chunk >> 12) & 0x3F];
    if (i + 1 < size) text += kAlphabet[(chunk >> 6) & 0x3F];
    if (i + 2 < size) text += kAlphabet[chunk & 0x3F];
  }
  return text;
}

// A PKCE code verifier: 32 bytes of the system's secure random generator, base64url (43
// characters, within the 43 to 128 the flow allows).
std::string newCodeVerifier() {
  std::array<unsigned char, 32> bytes{};
  // RAND_bytes reports success as 1. Going on after a failure would use the array's initial zeros
  // as the verifier.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw SupabaseAuthError::unexpectedResponse("no secure random bytes for the code verifier");
  }
  return base64Url(bytes.data(), bytes.size());
}

// The S256 challenge of a verifier: base64url of its SHA-256 digest, without padding.
std::string codeChallenge(std::string_view verifier) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
  return base64Url(digest.data(), digest.size());
}

// The first key that holds a string wins, so the order of `keys` is an order of preference. A
// member of another type is passed over, and the result is empty when none fits.
std::string textMember(const Json& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const auto found = object.find(key);
    if (found != object.end() && found->is_string()) return found->get<std::string>();
  }
  return {};
}

// The refusal an error answer stands for. The back-end names its error in "error_code" (older
// answers: "error") and explains it in "msg" ("message", "error_description"); a password refused
// as too weak also carries a "weak_password" object with the reasons.
SupabaseAuthError refusal(int status, const std::string& body) {
  const Json object = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  // Not every error answer comes from the back-end itself; a proxy may send an HTML page. Then
  // only the status is left to report.
  if (object.is_discarded() || !object.is_object()) return SupabaseAuthError::api({}, status, {});
  const std::string message = textMember(object, {"msg", "message", "error_description"});
  if (const auto weak = object.find("weak_password"); weak != object.end() && weak->is_object()) {
    return SupabaseAuthError::weakPassword(status, message);
  }
  return SupabaseAuthError::api(textMember(object, {"error_code", "error"}), status, message);
}

// The paths given to post() begin with "/", so trailing slashes are taken off here to avoid a
// doubled one.
std::string trimmedBase(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

}  // namespace

SupabaseAuthClient::SupabaseAuthClient(Settings settings, platform::HttpClient& http,
                                       PanelSharedSessionStorage& storage, const platform::Clock& clock)
    : settings_(std::move(settings)), http_(http), storage_(storage), clock_(clock) {}

// "apikey" is the project's key on every request, while the bearer varies: the same key for calls
// made without a session, the user's access token for the logout.
std::vector<std::pair<std::string, std::string>> SupabaseAuthClient::headers(std::string_view bearer) const {
  return {{"apikey", settings_.anonKey}, {"Authorization", "Bearer " + std::string(bearer)}};
}

std::string SupabaseAuthClient::codeVerifierKey() const {
  return settings_.storageKey + std::string(kCodeVerifierSuffix);
}

// Returns the response whatever its status; judging it is left to the caller, since signOut()
// accepts some codes that successBody() would throw for.
platform::HttpResponse SupabaseAuthClient::post(std::string_view pathAndQuery, const Json& body,
                                                std::string_view bearer, std::stop_token stop) {
  platform::HttpRequest request;
  request.method = "POST";
  request.url = trimmedBase(settings_.url) + std::string(pathAndQuery);
  request.headers = headers(bearer);
  request.headers.emplace_back("Content-Type", "application/json;charset=UTF-8");
  request.headers.emplace_back("Accept", "application/json");
  request.body = body.dump();
  request.timeout = settings_.timeout;
  return http_.send(request, std::move(stop));
}

Json SupabaseAuthClient::successBody(const platform::HttpResponse& response) {
  if (response.status < 200 || response.status >= 300) throw refusal(response.status, response.body);
  // An empty body with a success status is accepted as JSON null, which suits calls whose answer
  // carries no data, such as resend() and signOut().
  if (response.body.empty()) return nullptr;
  Json body = Json::parse(response.body, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded()) throw SupabaseAuthError::unexpectedResponse("the answer is not JSON");
  return body;
}

// The session is stored before it is returned, so a caller never holds one that the disk lacks: if
// storing throws, the whole sign-in or refresh fails.
SupabaseSession SupabaseAuthClient::keepSession(const Json& answer) {
  auto session = SupabaseSession::fromTokenAnswer(answer, clock_.systemNow());
  if (!session) throw SupabaseAuthError::unexpectedResponse("the answer holds no usable session");
  storage_.store(settings_.storageKey, session->storedForm());
  return std::move(*session);
}

SupabaseAuthClient::Answer SupabaseAuthClient::keepAnswer(const Json& answer) {
  if (answer.is_object() && answer.contains("access_token")) {
    SupabaseSession session = keepSession(answer);
    // The verifier has served its purpose once a session is there. In the branch without a session
    // it stays in the storage, as the sign-up is still waiting for its code.
    storage_.remove(codeVerifierKey());
    // Copied before the next line moves the session away, which would take its user along.
    SupabaseUser user = session.user;
    return Answer{std::move(session), std::move(user)};
  }
  // Without a session the answer is the user record itself (some versions wrap it in "user").
  const Json* record = &answer;
  if (answer.is_object() && answer.contains("user") && answer["user"].is_object()) record = &answer["user"];
  auto user = SupabaseUser::fromJson(*record);
  if (!user) throw SupabaseAuthError::unexpectedResponse("the answer holds neither a session nor a user");
  return Answer{std::nullopt, std::move(*user)};
}

SupabaseSession SupabaseAuthClient::signInWithPassword(std::string_view email, std::string_view password,
                                                       std::stop_token stop) {
  const Json body = {{"email", email}, {"password", password}};
  return keepSession(successBody(post("/auth/v1/token?grant_type=password", body, settings_.anonKey, std::move(stop))));
}

SupabaseAuthClient::Answer SupabaseAuthClient::signUp(std::string_view email, std::string_view password,
                                                      const Json& data, std::stop_token stop) {
  const std::string verifier = newCodeVerifier();
  // Stored before the request goes out, so the verifier is already on disk when the back-end
  // learns of the challenge. Only the challenge is sent; the verifier itself stays here. Another
  // sign-up replaces the verifier.
  storage_.store(codeVerifierKey(), verifier);
  const Json body = {{"email", email},
                     {"password", password},
                     {"data", data.is_object() ? data : Json::object()},
                     {"code_challenge", codeChallenge(verifier)},
                     {"code_challenge_method", "s256"}};
  return keepAnswer(successBody(post("/auth/v1/signup", body, settings_.anonKey, std::move(stop))));
}

SupabaseAuthClient::Answer SupabaseAuthClient::verifyOtp(std::string_view email, std::string_view code,
                                                         std::string_view type, std::stop_token stop) {
  const Json body = {{"type", type}, {"email", email}, {"token", code}};
  // Goes through keepAnswer() like signUp(), so an accepted code that brings a session also clears
  // the stored verifier.
  return keepAnswer(successBody(post("/auth/v1/verify", body, settings_.anonKey, std::move(stop))));
}

void SupabaseAuthClient::resend(std::string_view email, std::string_view type, std::stop_token stop) {
  const Json body = {{"type", type}, {"email", email}};
  // The body is of no interest; successBody() is called because it throws when the back-end
  // refuses.
  successBody(post("/auth/v1/resend", body, settings_.anonKey, std::move(stop)));
}

// Stores the new session over the old one through keepSession(). It takes no lock of its own,
// because currentSession() calls it with sessionMutex_ already held.
SupabaseSession SupabaseAuthClient::refreshSession(std::string_view refreshToken, std::stop_token stop) {
  const Json body = {{"refresh_token", refreshToken}};
  return keepSession(
      successBody(post("/auth/v1/token?grant_type=refresh_token", body, settings_.anonKey, std::move(stop))));
}

// Forgets the session on disk first and tells the back-end second, so the user is signed out
// locally even when the request fails. The session is read before the removal because the logout
// needs its access token. The lock ends before the request, so a slow logout does not hold up
// currentSession().
void SupabaseAuthClient::signOut(std::stop_token stop) {
  std::optional<SupabaseSession> session;
  {
    const std::lock_guard lock(sessionMutex_);
    if (const auto stored = storage_.retrieve(settings_.storageKey)) session = SupabaseSession::fromStored(*stored);
    storage_.remove(settings_.storageKey);
    storage_.remove(codeVerifierKey());
  }
  // Nothing stored, or nothing readable as a session: there is no token to end, and the sign-out
  // counts as done.
  if (!session) return;
  // An empty object rather than no body: some servers wait for the body of a POST that announces
  // no length.
  const platform::HttpResponse response =
      post("/auth/v1/logout?scope=global", Json::object(), session->accessToken, std::move(stop));
  // The back-end no longer accepts the token or knows the session, so there is nothing left to
  // end, and this counts as success. Other codes outside 200 to 299 throw from successBody().
  if (response.status == 401 || response.status == 403 || response.status == 404) return;
  successBody(response);
}

std::optional<SupabaseSession> SupabaseAuthClient::currentSession(std::stop_token stop) {
  // Held across the refresh as well. A second caller waits, then reads the renewed session from
  // the storage instead of sending the old refresh token again.
  const std::lock_guard lock(sessionMutex_);
  const auto stored = storage_.retrieve(settings_.storageKey);
  if (!stored) return std::nullopt;
  auto session = SupabaseSession::fromStored(*stored);
  if (!session) {
    // Not a session this client wrote: as good as none, and in the way of the next sign-in.
    storage_.remove(settings_.storageKey);
    return std::nullopt;
  }
  // A session that still has time left, with kExpiryMargin taken into account, is returned without
  // any network request.
  if (!session->isExpired(clock_.systemNow(), kExpiryMargin)) return session;
  try {
    return refreshSession(session->refreshToken, std::move(stop));
  } catch (const SupabaseAuthError& error) {
    // The back-end refused the refresh token (revoked, used, expired): the session is over. A
    // server failure says nothing about the token, so the session stays for the next try.
    if (error.kind() == SupabaseAuthError::Kind::api && !error.isServerFailure()) {
      storage_.remove(settings_.storageKey);
    }
    // Thrown on in both cases, so the caller learns of the failure. After a removal, the next call
    // finds nothing stored and returns no session. Errors of other types, such as a failed
    // connection, are not caught here and leave the session in place.
    throw;
  }
}

}  // namespace orvin2

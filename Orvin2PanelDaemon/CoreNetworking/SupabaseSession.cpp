/*
 * Turns JSON from two sources, a token answer and a stored document, into a session, and writes a
 * session back to text. Both readers go through sessionParts, which checks the tokens and the
 * user; each then sets the expiry itself, one by adding a lifetime to the caller's clock reading,
 * the other by taking the absolute second as written. A failed check gives nothing rather than a
 * half-filled session. The lookup helpers treat a member of the wrong JSON type like a missing
 * one.
 */
#include "Orvin2PanelDaemon/CoreNetworking/SupabaseSession.h"

#include <algorithm>
#include <limits>

namespace orvin2 {

namespace {

using Json = nlohmann::json;

std::int64_t unixSeconds(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// The pointer refers into `object`, so it holds only while that object lives unchanged; the
// callers copy the text before they return.
const std::string* stringMember(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return nullptr;
  return found->get_ptr<const std::string*>();
}

std::optional<std::int64_t> integerMember(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) return std::nullopt;
  if (found->is_number_integer()) return found->get<std::int64_t>();
  if (found->is_number_unsigned()) {
    const auto value = found->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(value);
  }
  // Texts and fractional numbers end here: 3600 is accepted, 3600.0 counts as absent.
  return std::nullopt;
}

// The session's tokens and user from an answer or a stored document; the expiry is the caller's.
std::optional<SupabaseSession> sessionParts(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  const std::string* access = stringMember(object, "access_token");
  const std::string* refresh = stringMember(object, "refresh_token");
  const auto user = object.find("user");
  if (access == nullptr || refresh == nullptr || access->empty() || refresh->empty() || user == object.end()) {
    return std::nullopt;
  }
  auto parsedUser = SupabaseUser::fromJson(*user);
  if (!parsedUser) return std::nullopt;
  SupabaseSession session;
  session.accessToken = *access;
  session.refreshToken = *refresh;
  // Without a text "token_type" the member keeps its default, "bearer"; it is not a reason to
  // refuse the session.
  if (const std::string* type = stringMember(object, "token_type")) session.tokenType = *type;
  session.user = std::move(*parsedUser);
  return session;
}

}  // namespace

std::optional<SupabaseUser> SupabaseUser::fromJson(const Json& record) {
  if (!record.is_object()) return std::nullopt;
  const std::string* id = stringMember(record, "id");
  if (id == nullptr || id->empty()) return std::nullopt;
  SupabaseUser user;
  user.id = *id;
  if (const std::string* email = stringMember(record, "email")) user.email = *email;
  // Metadata of another type leaves the default empty object, so readers can rely on userMetadata
  // being an object.
  if (const auto metadata = record.find("user_metadata"); metadata != record.end() && metadata->is_object()) {
    user.userMetadata = *metadata;
  }
  user.raw = record;
  return user;
}

std::optional<SupabaseSession> SupabaseSession::fromTokenAnswer(const Json& answer,
                                                               std::chrono::system_clock::time_point now) {
  auto session = sessionParts(answer);
  if (!session) return std::nullopt;
  const auto expiresIn = integerMember(answer, "expires_in");
  // Lifetimes beyond ten years are read as ten years: the sum below must not overflow.
  constexpr std::int64_t kLongest = std::int64_t{10} * 365 * 24 * 3600;
  // A lifetime of 0 is accepted and gives a session that isExpired reports as expired straight
  // away.
  if (!expiresIn || *expiresIn < 0) return std::nullopt;
  // Received at 1700000000 with "expires_in" 3600, the session expires at 1700003600.
  session->expiresAt = unixSeconds(now) + std::min(*expiresIn, kLongest);
  return session;
}

std::string SupabaseSession::storedForm() const {
  Json document = Json::object();
  document["access_token"] = accessToken;
  document["token_type"] = tokenType;
  document["expires_at"] = expiresAt;
  document["refresh_token"] = refreshToken;
  // Only the raw record is written, and fromStored reads the other user fields from it again; a
  // change made to user.id or user.email alone is therefore lost on storing.
  document["user"] = user.raw;
  return document.dump();
}

std::optional<SupabaseSession> SupabaseSession::fromStored(const std::string& document) {
  // With exceptions off, malformed text comes back as a discarded value, which the next line
  // tests.
  const Json object = Json::parse(document, nullptr, /*allow_exceptions=*/false);
  if (object.is_discarded()) return std::nullopt;
  auto session = sessionParts(object);
  if (!session) return std::nullopt;
  const auto expiresAt = integerMember(object, "expires_at");
  if (!expiresAt) return std::nullopt;
  // A time already past is kept as it is; refusing an old session is left to callers of isExpired.
  session->expiresAt = *expiresAt;
  return session;
}

bool SupabaseSession::isExpired(std::chrono::system_clock::time_point now, std::chrono::seconds margin) const {
  // The boundary counts as expired: with expiresAt 1000 and a margin of 60, second 939 is still
  // valid and 940 is not.
  return unixSeconds(now) + margin.count() >= expiresAt;
}

}  // namespace orvin2

// SupabaseSession: a signed-in session of the account back-end as its authentication API hands it
// out (tokens, lifetime, user record), and as the helper keeps it on disk between runs.
//
// Made by SupabaseAuthClient from the back-end's answers and stored, in its stored form, through
// PanelSharedSessionStorage; read by SupabaseQueries, which maps it to a BackendUserSession. The
// tokens are secrets: nothing here logs or prints them. A plain value.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvin2 {

// The back-end's user record. `raw` is the whole record as the back-end sent it, kept so the stored
// session loses nothing; the other fields are read from it.
struct SupabaseUser {
  std::string id;                    // the back-end's identifier, as sent (lower-case UUID text)
  std::optional<std::string> email;  // absent for users without an e-mail address
  nlohmann::json userMetadata = nlohmann::json::object();  // "user_metadata", an object
  nlohmann::json raw = nlohmann::json::object();

  // The user of a record with a string "id"; "email" is used when it is a string and
  // "user_metadata" when it is an object. Nothing for any other value.
  static std::optional<SupabaseUser> fromJson(const nlohmann::json& record);
};

struct SupabaseSession {
  std::string accessToken;
  std::string refreshToken;
  std::string tokenType = "bearer";
  // When the access token stops being accepted, in seconds since 1970 on the client's wall clock.
  std::int64_t expiresAt = 0;
  SupabaseUser user;

  // The session of a token answer ("access_token", "refresh_token" and "user" required,
  // "expires_in" in seconds, "token_type"), received at `now`; the expiry is counted from `now`
  // so that it is measured on the client's own clock. Nothing when a required member is missing or
  // of another type, or the tokens are empty.
  static std::optional<SupabaseSession> fromTokenAnswer(const nlohmann::json& answer,
                                                        std::chrono::system_clock::time_point now);

  // The stored form (the token answer's members, with "expires_at" in place of "expires_in") and
  // back. fromStored gives nothing for a document that is not such a session.
  std::string storedForm() const;
  static std::optional<SupabaseSession> fromStored(const std::string& document);

  // Whether the access token has expired at `now`, or will within `margin`.
  bool isExpired(std::chrono::system_clock::time_point now, std::chrono::seconds margin) const;
};

}  // namespace orvin2

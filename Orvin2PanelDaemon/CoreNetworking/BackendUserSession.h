// BackendUserSession: the signed-in account as the helper's back-end queries report it to the
// account service: who is signed in and the access token of the session.
//
// Made by SupabaseQueries from the back-end client's session; the account service turns it into
// the reply's PanelAccount. The access token is a secret: never log a BackendUserSession whole. A
// plain value compared field by field.
#pragma once

#include <optional>
#include <string>

namespace orvin2 {

struct BackendUserSession {
  std::string userId;               // the back-end's user identifier, canonical upper-case UUID text
  std::string email;                // empty when the user has none
  std::optional<std::string> name;  // "full_name", else "name", of the user metadata, when text
  std::string accessToken;

  friend bool operator==(const BackendUserSession&, const BackendUserSession&) = default;
};

}  // namespace orvin2

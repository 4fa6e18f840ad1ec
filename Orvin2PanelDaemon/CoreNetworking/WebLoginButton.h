// WebLoginButton: the browser ("Google") sign-in as the back-end configures it: the web login page
// to open and whether the sign-in is offered now.
//
// Read by SupabaseQueries::fetchGoogleLoginButton from the back-end's "utils" row; the account
// service adds the loopback listener's port and state to `url` and hands it to the panel. A plain
// value.
#pragma once

#include <string>

namespace orvin2 {

struct WebLoginButton {
  std::string url;  // absolute, with the application's name filled in
  bool isActive = false;

  friend bool operator==(const WebLoginButton&, const WebLoginButton&) = default;
};

}  // namespace orvin2

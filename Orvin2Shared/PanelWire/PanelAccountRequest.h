// PanelAccountRequest: the body of the account request, one account action and the values it
// needs, which the panel's account screens send and the helper's account service answers with a
// PanelAccountReply.
//
// Keys: "action" (its raw text, required: a missing key or an unknown text, even one differing only
// in letter case, fails the body) and "email", "password", "firstName", "lastName", "code",
// "wantsOffers", each written only when present and absent when missing. Fields an action does not
// use stay absent; a helper reads an absent "wantsOffers" as false.
//
// The password and the sign-up code are secrets: they never appear in description() (nor, through
// it, in operator<< or a test's failure output), and a reading that fails names the key, never the
// value. Callers must log requests only through description().
//
// A plain value; copy it between threads freely.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct PanelAccountRequest {
  enum class Action {
    currentAccount,    // report the signed-in user, if any
    signIn,            // sign in with e-mail and password
    signUp,            // create an account
    verifySignUpCode,  // complete a sign-up with the code the user received by e-mail
    resendSignUpCode,  // send the sign-up code again
    signOut,
    beginGoogleLogin,   // start a Google sign-in; the reply names the page to open
    finishGoogleLogin,  // wait for the Google sign-in to finish and report the user
    onboardingSkip,     // whether this user may skip onboarding
  };

  // What description() shows in place of a secret that is present.
  static constexpr std::string_view kRedacted = "<redacted>";

  Action action = Action::currentAccount;
  std::optional<std::string> email;
  std::optional<std::string> password;
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
  std::optional<std::string> code;  // the sign-up code from the e-mail
  std::optional<bool> wantsOffers;  // sign-up: the user agreed to receive offers by e-mail

  // The action and the present fields, with the password and the code shown as kRedacted; the
  // only form in which a request may be logged.
  std::string description() const;

  static PanelAccountRequest decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelAccountRequest&, const PanelAccountRequest&) = default;
  friend std::ostream& operator<<(std::ostream& out, const PanelAccountRequest& request) {
    return out << request.description();
  }
};

inline constexpr platform::RawValueTable<PanelAccountRequest::Action, 9> kPanelAccountActionCases{
    "Action",
    {{{PanelAccountRequest::Action::currentAccount, "currentAccount"},
      {PanelAccountRequest::Action::signIn, "signIn"},
      {PanelAccountRequest::Action::signUp, "signUp"},
      {PanelAccountRequest::Action::verifySignUpCode, "verifySignUpCode"},
      {PanelAccountRequest::Action::resendSignUpCode, "resendSignUpCode"},
      {PanelAccountRequest::Action::signOut, "signOut"},
      {PanelAccountRequest::Action::beginGoogleLogin, "beginGoogleLogin"},
      {PanelAccountRequest::Action::finishGoogleLogin, "finishGoogleLogin"},
      {PanelAccountRequest::Action::onboardingSkip, "onboardingSkip"}}}};
constexpr const auto& rawValueTable(PanelAccountRequest::Action) { return kPanelAccountActionCases; }

}  // namespace orvin2

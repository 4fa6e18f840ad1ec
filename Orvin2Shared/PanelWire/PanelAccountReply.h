// PanelAccountReply: the helper's answer to an account request, and the empty answer to every
// analytics report.
//
// Every field is optional, written only when present and absent when missing, so a reply with no
// keys reads as an empty reply. A present `failure` means the action failed and holds the
// user-facing reason; the helper then sends it alone (failed()). A failed action is a reply, never
// an error frame.
//
// Panel side: requireSuccess() turns a failure into a PanelAccountFailure, and requiredAccount()
// also fails with kSomethingWentWrongText when the action's account is missing. Keys: "account",
// "needsCode", "page" (the sign-in page's absolute address as text), "onboardingSkip", "failure".
// A plain value.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Orvin2Shared/PanelWire/PanelAccount.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

// An account action that failed, on the panel; what() is the reply's user-facing failure text.
class PanelAccountFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PanelAccountReply {
  // The helper's answer to every action when it has no account back-end settings.
  static constexpr std::string_view kUnavailableText = "Accounts are not available in this build of the extension.";
  // The panel's failure when a reply lacks a field its action must answer with.
  static constexpr std::string_view kSomethingWentWrongText = "Something went wrong. Please try again.";

  std::optional<PanelAccount> account;  // the signed-in user
  std::optional<bool> needsCode;        // a sign-up waits for the e-mailed code
  std::optional<std::string> page;      // the page the browser opens to begin a Google sign-in
  std::optional<bool> onboardingSkip;   // whether the user may skip onboarding
  std::optional<std::string> failure;   // present: the action failed, for this reason

  // Helper side: a reply holding only `failure`.
  static PanelAccountReply failed(std::string reason);

  // Panel side: throws PanelAccountFailure with the failure text when there is one.
  void requireSuccess() const;
  // Panel side, for actions whose reply must hold an account: requireSuccess(), then the account,
  // or PanelAccountFailure(kSomethingWentWrongText) when it is absent.
  PanelAccount requiredAccount() const;

  static PanelAccountReply decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend bool operator==(const PanelAccountReply&, const PanelAccountReply&) = default;
};

}  // namespace orvin2

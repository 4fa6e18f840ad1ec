// SignInFormRules: the decisions of the account form (sign-up, sign-in and the e-mail code step)
// without Qt: its titles, when the primary button is enabled, what a submission must pass, where
// Tab moves the focus, and which characters a typed or pasted code keeps.
//
// Used by SignInFormModel and VerifyCodeModel, which hold the form's state. Pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvin2 {

class SignInFormRules {
 public:
  enum class Screen { signUp, signIn, verify };
  enum class Field { firstName, lastName, email, password, confirm };

  // What a submission checks, as typed.
  struct Entries {
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string password;
    std::string confirm;
  };

  static constexpr std::string_view kFillInAllFieldsText = "Please fill in all fields.";
  static constexpr std::string_view kPasswordsDifferText = "Passwords do not match.";
  static constexpr std::string_view kPasswordTooShortText = "Password must be at least 6 characters.";
  static constexpr std::string_view kEnterTheCodeText = "Enter the 6-digit code from the email.";
  static constexpr std::size_t kShortestPassword = 6;
  static constexpr std::size_t kCodeLength = 6;

  SignInFormRules() = delete;

  static std::string title(Screen screen, bool hadAccount);
  // The task line while a task waits, the screen's own line otherwise; on the code step the
  // sentence naming the (trimmed) address.
  static std::string subtitle(Screen screen, const std::optional<std::string>& pendingTaskName,
                              std::string_view email);
  // "Your Import starts as soon as you're in."
  static std::string taskLine(std::string_view taskName);

  // Sign-in: an address of the form "a@b.c" exactly as typed (no white space, one "@", a dot with
  // text on both sides after it) and a password. Sign-up: always. Never while a request runs.
  static bool canSubmit(Screen screen, const Entries& entries, bool isBusy);
  // The first rule a submission breaks, or none: names and address (trimmed) and password (as
  // typed) filled in; on sign-up the confirmation equal and at least 6 characters as the user sees
  // them. The form of the address is left to the helper.
  static std::optional<std::string> problem(Screen screen, const Entries& entries);
  static bool isPlausibleEmail(std::string_view email);
  // White space and line ends off both ends.
  static std::string trimmed(std::string_view text);

  // The fields Tab steps through on `screen`, in order; none on the code step.
  static std::vector<Field> focusOrder(Screen screen);
  // Where Tab (Shift-Tab with `backward`) moves the focus from `focused`: the next field of the
  // order, wrapping at both ends; the first (last) field when nothing in the order has focus.
  // None on the code step.
  static std::optional<Field> nextFocus(Screen screen, std::optional<Field> focused, bool backward);

  // The numeric characters of `typed` (decimal digits of any script and other numbers), the first
  // six of them.
  static std::string codeDigits(std::string_view typed);
  // Characters as the user sees them.
  static std::size_t characterCount(std::string_view text);
};

}  // namespace orvin2

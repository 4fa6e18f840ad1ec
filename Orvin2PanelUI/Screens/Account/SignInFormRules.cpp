/*
 * Stateless rules of the account form: its texts, the checks before a submission, the focus order
 * and the filtering of a typed code. Each function works from its arguments alone, so the model
 * can call them in any order. canSubmit() decides whether the button is enabled, while problem()
 * gives the sentence shown when a submission is refused.
 */
#include "Orvin2PanelUI/Screens/Account/SignInFormRules.h"

#include <algorithm>

#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

using Screen = SignInFormRules::Screen;
using Field = SignInFormRules::Field;

std::string SignInFormRules::title(Screen screen, bool hadAccount) {
  switch (screen) {
    case Screen::signUp:
      return hadAccount ? "Sign Up" : "Sign up to continue";
    case Screen::signIn:
      return hadAccount ? "Welcome back" : "Sign in to continue";
    case Screen::verify:
      break;
  }
  return "Verify your email";
}

std::string SignInFormRules::taskLine(std::string_view taskName) {
  return "Your " + std::string(taskName) + " starts as soon as you're in.";
}

// The code step comes first, so a pending task never hides where the code was sent; on the other
// screens the task outranks the general sentence.
std::string SignInFormRules::subtitle(Screen screen, const std::optional<std::string>& pendingTaskName,
                                      std::string_view email) {
  if (screen == Screen::verify) return "We sent a 6-digit code to " + trimmed(email);
  if (pendingTaskName) return taskLine(*pendingTaskName);
  return screen == Screen::signUp ? "Create your Orvin account." : "Sign in to your Orvin account.";
}

std::string SignInFormRules::trimmed(std::string_view text) {
  return platform::CharacterSet::whitespacesAndNewlines().trim(text);
}

bool SignInFormRules::isPlausibleEmail(std::string_view email) {
  // ^[^@\s]+@[^@\s]+\.[^@\s]+$
  for (const char32_t c : platform::Utf8::codePoints(email)) {
    if (platform::CharacterProperties::isWhitespace(c)) return false;
  }
  // Byte offsets are enough here, since '@' and '.' never occur inside a multi-byte UTF-8
  // sequence.
  const std::size_t at = email.find('@');
  if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos) return false;
  const std::string_view domain = email.substr(at + 1);
  const std::size_t dot = domain.find('.', 1);
  return dot != std::string_view::npos && dot + 1 < domain.size();
}

bool SignInFormRules::canSubmit(Screen screen, const Entries& entries, bool isBusy) {
  if (isBusy) return false;
  if (screen == Screen::signIn) return isPlausibleEmail(entries.email) && !entries.password.empty();
  // Sign-up stays enabled whatever is typed, leaving problem() to explain; the code step can't
  // submit here.
  return screen == Screen::signUp;
}

// Returns the first problem only, in the order missing, different, too short. Names and address
// count as missing when only whitespace, but the password is taken as typed, so spaces count.
std::optional<std::string> SignInFormRules::problem(Screen screen, const Entries& entries) {
  const bool namesMissing =
      screen == Screen::signUp && (trimmed(entries.firstName).empty() || trimmed(entries.lastName).empty());
  if (trimmed(entries.email).empty() || namesMissing || entries.password.empty()) {
    return std::string(kFillInAllFieldsText);
  }
  if (screen != Screen::signUp) return std::nullopt;
  if (entries.password != entries.confirm) return std::string(kPasswordsDifferText);
  // Counted in user-perceived characters, not bytes: an accented letter is one, however it is
  // encoded.
  if (characterCount(entries.password) < kShortestPassword) return std::string(kPasswordTooShortText);
  return std::nullopt;
}

std::vector<Field> SignInFormRules::focusOrder(Screen screen) {
  switch (screen) {
    case Screen::signUp:
      return {Field::firstName, Field::lastName, Field::email, Field::password, Field::confirm};
    case Screen::signIn:
      return {Field::email, Field::password};
    case Screen::verify:
      break;
  }
  return {};
}

std::optional<Field> SignInFormRules::nextFocus(Screen screen, std::optional<Field> focused, bool backward) {
  const std::vector<Field> order = focusOrder(screen);
  if (order.empty()) return std::nullopt;
  const auto at = focused ? std::find(order.begin(), order.end(), *focused) : order.end();
  // No focus, or a field this screen lacks, enters the form at its first field, or at its last
  // going backward.
  if (at == order.end()) return backward ? order.back() : order.front();
  const std::size_t i = static_cast<std::size_t>(at - order.begin());
  const std::size_t n = order.size();
  // Adding n before subtracting keeps the unsigned index from underflowing: on sign-up, backward
  // from firstName is (0 + 5 - 1) % 5 = 4, confirm.
  return order[backward ? (i + n - 1) % n : (i + 1) % n];
}

std::string SignInFormRules::codeDigits(std::string_view typed) {
  std::string digits;
  std::size_t kept = 0;
  for (const std::string& character : platform::Graphemes::split(typed)) {
    // The limit counts kept digits, not typed characters, so separators in a pasted code use up no
    // room.
    if (kept == kCodeLength) break;
    if (!platform::CharacterProperties::isNumber(character)) continue;
    digits += character;
    ++kept;
  }
  return digits;
}

std::size_t SignInFormRules::characterCount(std::string_view text) { return platform::Graphemes::count(text); }

}  // namespace orvin2

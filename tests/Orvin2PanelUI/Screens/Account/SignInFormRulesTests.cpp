// The account form's decisions: titles, when the primary button is enabled, what a submission must
// pass, the Tab order, and which characters a typed or pasted code keeps.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Orvin2PanelUI/Screens/Account/SignInFormRules.h"

namespace orvin2 {
namespace {

using Rules = SignInFormRules;
using Screen = Rules::Screen;
using Field = Rules::Field;

// The flag passed to title() changes the heading on signUp and signIn; verify is checked only with
// it set.
TEST(SignInFormRules, TitlesAndSubtitlesFollowTheScreenTheHistoryAndTheWaitingTask) {
  EXPECT_EQ(Rules::title(Screen::signUp, false), "Sign up to continue");
  EXPECT_EQ(Rules::title(Screen::signUp, true), "Sign Up");
  EXPECT_EQ(Rules::title(Screen::signIn, false), "Sign in to continue");
  EXPECT_EQ(Rules::title(Screen::signIn, true), "Welcome back");
  EXPECT_EQ(Rules::title(Screen::verify, true), "Verify your email");
  EXPECT_EQ(Rules::subtitle(Screen::signUp, std::nullopt, ""), "Create your Orvin account.");
  EXPECT_EQ(Rules::subtitle(Screen::signIn, std::nullopt, ""), "Sign in to your Orvin account.");
  // The optional task name is spliced into the sign-in sentence, and std::nullopt gives the plain
  // line instead.
  EXPECT_EQ(Rules::subtitle(Screen::signIn, "Import", ""), "Your Import starts as soon as you're in.");
  // On verify the task name is passed but does not appear. The address is shown without its
  // leading space and trailing newline.
  EXPECT_EQ(Rules::subtitle(Screen::verify, "Import", " ada@example.com\n"), "We sent a 6-digit code to ada@example.com");
}

// The address needs text before the @, and a domain with a dot that has text on both sides. So
// "ada@a..com" passes, since "a" stands before the first dot and ".com" after it, while "ada@.com"
// and "ada@example." each leave one side of their only dot empty. A second @ or a space, the
// no-break space included, also fails it. One character is enough for the password here.
TEST(SignInFormRules, SignInNeedsAnAddressOfTheFormAtDotAsTypedAndAPassword) {
  struct Row {
    const char* email;
    const char* password;
    bool enabled;
  };
  const Row rows[] = {
      {"ada@example.com", "x", true},
      {"ada@example.com", "", false},
      {" ada@example.com", "x", false},  // a request would trim it; the button does not
      {"ada@example", "x", false},
      {"ada@.com", "x", false},
      {"ada@a..com", "x", true},
      {"ada@@example.com", "x", false},
      {"@example.com", "x", false},
      {"ada@example.", "x", false},
      {"a da@example.com", "x", false},
      {"ada@exa\u00a0mple.com", "x", false},
  };
  for (const Row& row : rows) {
    // The entries not named here keep their defaults, so sign-in must not depend on the names or
    // the confirmation. The streamed address tells which row failed.
    EXPECT_EQ(Rules::canSubmit(Screen::signIn, {.email = row.email, .password = row.password}, false), row.enabled)
        << row.email;
  }
  // These are the entries of the first row, which passes, so the last argument alone disables the
  // button.
  EXPECT_FALSE(Rules::canSubmit(Screen::signIn, {.email = "ada@example.com", .password = "x"}, true));
  // Sign-up keeps its button enabled even with nothing filled in; the missing fields are reported
  // by problem() on submission.
  EXPECT_TRUE(Rules::canSubmit(Screen::signUp, {}, false));
  EXPECT_FALSE(Rules::canSubmit(Screen::signUp, {}, true));
}

// The rules run in a fixed order: missing fields, then differing passwords, then length. The row
// with password "secret" and an empty confirmation therefore reports a mismatch, not a missing
// field.
TEST(SignInFormRules, ASubmissionReportsTheFirstRuleItBreaks) {
  struct Row {
    Screen screen;
    Rules::Entries entries;
    // std::nullopt means the submission passes.
    std::optional<std::string> problem;
  };
  // The values are positional: first name, last name, email, password, confirmation. Reordering
  // the members of Entries would silently shift them.
  const Rules::Entries good{"Ada", "Lovelace", "ada@example.com", "secret", "secret"};
  // Each call changes its own copy of the valid entries, so a row breaks just what its lambda
  // touches.
  auto with = [&](auto change) {
    Rules::Entries entries = good;
    change(entries);
    return entries;
  };
  // Names and email count as empty when they hold only whitespace, but passwords are taken as
  // typed: six spaces pass. Length is counted in characters, so the five-character password with
  // three accented letters fails although it takes 8 bytes in UTF-8. The minimum applies to
  // sign-up only, and the form of the address is not judged here on either screen.
  const Row rows[] = {
      {Screen::signUp, good, std::nullopt},
      {Screen::signUp, with([](auto& e) { e.firstName = "  "; }), "Please fill in all fields."},
      {Screen::signUp, with([](auto& e) { e.lastName = "\n"; }), "Please fill in all fields."},
      {Screen::signUp, with([](auto& e) { e.email = " "; }), "Please fill in all fields."},
      {Screen::signUp, with([](auto& e) { e.password = e.confirm = ""; }), "Please fill in all fields."},
      {Screen::signUp, with([](auto& e) { e.confirm = ""; }), "Passwords do not match."},
      {Screen::signUp, with([](auto& e) { e.password = e.confirm = "abc"; }), "Password must be at least 6 characters."},
      // Six characters as the user sees them, though more bytes.
      {Screen::signUp, with([](auto& e) { e.password = e.confirm = "\u00e9t\u00e9\u00e9t"; }),
       "Password must be at least 6 characters."},
      {Screen::signUp, with([](auto& e) { e.password = e.confirm = "\u00e9t\u00e9\u00e9t\u00e9"; }), std::nullopt},
      {Screen::signUp, with([](auto& e) { e.email = "not an address"; }), std::nullopt},
      {Screen::signUp, with([](auto& e) { e.password = e.confirm = "      "; }), std::nullopt},
      {Screen::signIn, {.email = "ada@example.com", .password = "x"}, std::nullopt},
      {Screen::signIn, {.email = "ada@example.com", .password = "   "}, std::nullopt},
      {Screen::signIn, {.email = "ada", .password = "x"}, std::nullopt},
      {Screen::signIn, {.email = "", .password = "x"}, "Please fill in all fields."},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Rules::problem(row.screen, row.entries), row.problem)
        << row.entries.firstName << "|" << row.entries.email << "|" << row.entries.password;
  }
}

// With no focus, forward gives the screen's first field and backward its last; a field foreign to
// the screen is treated the same way. Verify has no field to step to, so the result is empty.
TEST(SignInFormRules, TabStepsThroughTheScreensFieldsAndWrapsAtBothEnds) {
  struct Row {
    Screen screen;
    std::optional<Field> focused;
    bool backward;
    std::optional<Field> next;
  };
  const Row rows[] = {
      {Screen::signIn, Field::password, false, Field::email},
      {Screen::signIn, Field::email, true, Field::password},
      {Screen::signIn, std::nullopt, false, Field::email},
      {Screen::signIn, std::nullopt, true, Field::password},
      // Focus left in a field the screen does not have.
      {Screen::signIn, Field::confirm, false, Field::email},
      {Screen::signIn, Field::confirm, true, Field::password},
      {Screen::signUp, std::nullopt, false, Field::firstName},
      {Screen::signUp, Field::lastName, false, Field::email},
      {Screen::signUp, Field::confirm, false, Field::firstName},
      {Screen::signUp, Field::firstName, true, Field::confirm},
      {Screen::verify, Field::email, false, std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(Rules::nextFocus(row.screen, row.focused, row.backward), row.next);
}

// Other characters are dropped before the limit of six is applied: "123-456" has seven characters
// and still keeps all six digits. Digits of other scripts stay as typed and are not turned into
// ASCII.
TEST(SignInFormRules, ACodeKeepsTheFirstSixNumericCharactersOfAnyScript) {
  struct Row {
    const char* typed;
    const char* kept;
  };
  const Row rows[] = {
      {"123456", "123456"},
      {"123-456", "123456"},
      {"123 456", "123456"},
      {"1234567", "123456"},
      {"abc", ""},
      {"12a3", "123"},
      {"\uff11\uff12\uff13\uff14\uff15\uff16", "\uff11\uff12\uff13\uff14\uff15\uff16"},  // full-width
      {"\u0661\u0662\u0663", "\u0661\u0662\u0663"},                                      // Arabic-Indic
  };
  for (const Row& row : rows) EXPECT_EQ(Rules::codeDigits(row.typed), row.kept) << row.typed;
  // Each full-width digit takes three bytes in UTF-8, so a count of bytes would give 18 here.
  EXPECT_EQ(Rules::characterCount("\uff11\uff12\uff13\uff14\uff15\uff16"), 6u);
}

}  // namespace
}  // namespace orvin2

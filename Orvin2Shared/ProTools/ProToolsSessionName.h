// ProToolsSessionName: the characters a Pro Tools session name may not hold, and the check every
// create of a session makes before it asks Pro Tools.
//
// Pro Tools refuses to create a session whose name holds a path separator or one of the characters
// its file dialogs reject, and reports it badly; the session manager checks the name first and
// ends the job with sessionNameRefusal's message (as an invalid-state error) instead. The panel's
// import screen uses the same rule to flag a name as it is typed.
//
// The name becomes both a folder and a file name ("<folder>/<name>/<name>.ptx"), so a name that
// is blank, "." or ".." is refused too: it would name no session folder of its own, or the folder
// above the chosen one.
//
// Pure functions of their arguments; safe to call from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvin2 {

class ProToolsSessionName final {
 public:
  ProToolsSessionName() = delete;

  // The nine characters: / \ : * ? " < > |
  static constexpr std::string_view kIllegalCharacters = "/\\:*?\"<>|";

  // Whether `codePoint` is one of the nine.
  static bool isIllegal(char32_t codePoint);

  // The illegal characters of `name` (UTF-8; ill-formed bytes are no illegal character), one
  // text per occurrence, in the order they occur; duplicates are kept. Empty when the name is
  // acceptable.
  static std::vector<std::string> illegalCharacters(std::string_view name);
};

// The start of the message refusing a session name.
inline constexpr std::string_view kSessionNameRefusalPrefix = "The session name can\u2019t contain: ";
// The message refusing an empty name, or one of white space only.
inline constexpr std::string_view kBlankSessionNameRefusal = "The session name can\u2019t be blank.";
// The message refusing the names "." and "..".
inline constexpr std::string_view kDotSessionNameRefusal =
    "The session name can\u2019t be \u201C.\u201D or \u201C..\u201D.";

// Nothing when `name` is an acceptable session name; otherwise the user's message, the first that
// applies: kBlankSessionNameRefusal for an empty name or one of white space (and line breaks)
// only; kDotSessionNameRefusal for "." and ".."; kSessionNameRefusalPrefix followed by each
// offending character once, in ascending order, joined by single spaces ("The session name can’t
// contain: / :").
std::optional<std::string> sessionNameRefusal(std::string_view name);

}  // namespace orvin2

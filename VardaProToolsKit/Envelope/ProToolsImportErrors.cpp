/*
 * Picks the code and message out of a raw payload and turns them into one sentence by a fixed
 * order of tests. humanize first searches the text for known situations, then looks the code up in
 * a table, then handles the rejected-parameter codes, and at the end quotes the message.
 * isNoOpenSession and isRejectedParameter later recognise two of those sentences by their text, so
 * they and humanize must keep sharing the same constants. duplicateUniqueIdentifierFile stands
 * apart and works on a warning message rather than a payload.
 */
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"

#include <algorithm>
#include <array>
#include <exception>
#include <initializer_list>

#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Regex.h"
#include "Platform/Text/Utf8.h"

namespace varda::protools::ProToolsImportErrors {
namespace {

// A sentence chosen by the exact (case-sensitive) error type.
struct TypeSentence {
  // An initializer_list refers to its codes without owning them, so rows must be written in place
  // in the static table; a row kept from a temporary list would dangle.
  std::initializer_list<std::string_view> types;
  std::string_view sentence;
};

// Tried in order after the raw-text tests; the first row naming the type wins.
const std::array<TypeSentence, 14> kTypeSentences{{
    {{"PT_HostIsBusy"},
     "Pro Tools is busy. Wait for the current operation to finish, or close any open dialog/window, then try again."},
    {{"PT_HostNotReady"},
     "Pro Tools is not ready to receive commands. Make sure no dialog/window is open and a session is loaded, then "
     "try again."},
    {{"PT_CommandTimeout"},
     "Pro Tools did not respond in time \u2014 it likely has a dialog or window open that blocks automation. Close it "
     "and try again."},
    {{"PT_NoOpenedSession"}, noOpenSessionMessage},
    {{"PT_ReadOnlySession"}, "The Pro Tools session is read-only. Save it as a writable session, then try again."},
    {{"PT_RecordDrive"},
     "The session audio drive is not valid for import. Check the session storage location, then try again."},
    {{"PT_FileNotFound"},
     "One or more audio files could not be found. Check that the files still exist, then try again."},
    {{"PT_SampleRateMismatch"},
     "The audio sample rate does not match the session. Convert the files or change the session sample rate, then "
     "try again."},
    {{"PT_Forbidden", "PT_ForbiddenTrackType"},
     "Pro Tools does not allow importing onto this track type. Check the target track and routing, then try again."},
    {{"PT_NoTrackFound", "PT_NoTracksFound"},
     "The target track could not be found in the Pro Tools session. Refresh the session, then try again."},
    {{"PT_NoSelection", "PT_NoClipsFound"},
     "Nothing was available to import. Check your selection and tracks, then try again."},
    {{"PT_NoDspHardwareFound"}, "No audio hardware was found by Pro Tools. Check your audio device, then try again."},
    {{"PT_UnsupportedCommand", "PT_DeprecatedParameter", "PT_DeprecatedParameterValue"},
     "This Pro Tools version does not support the import command Varda used. Update Pro Tools (or Varda), then try "
     "again."},
    {{"PT_ResponseLengthExceeded"},
     "Pro Tools returned more data than Varda can handle. Import fewer tracks at a time, then try again."},
}};

// Kept out of the table because their sentence includes Pro Tools' message when there is one,
// which a fixed row cannot do.
constexpr std::array<std::string_view, 4> kInvalidParameterTypes{"PT_InvalidParameter", "PT_ArgumentOutOfRange",
                                                                 "PT_InvalidTask", "PT_InvalidSelection"};

constexpr std::string_view kMaximumTracksSentence =
    "You've reached the maximum number of audio tracks for the current Pro Tools configuration. Free up tracks or "
    "open a session with available track slots, then try again.";
constexpr std::string_view kMemoryLocationTakenSentence =
    "A Pro Tools memory location used by Varda is already taken. Clear marker #999 in Pro Tools (or reopen the "
    "session), then try again.";
constexpr std::string_view kNotConnectedSentence =
    "Varda lost the connection to Pro Tools. Make sure Pro Tools is running with a session open, then try again.";
constexpr std::string_view kTimedOutSentence =
    "Pro Tools did not respond in time. It usually has a dialog or window open that blocks automation \u2014 close "
    "any open Pro Tools dialog/window and try again.";
constexpr std::string_view kPrivateApiPrefix =
    "Pro Tools refused the command because it belongs to Avid's private API, which this copy of Varda is not "
    "licensed for: ";
constexpr std::string_view kNoMessageSentence =
    "Pro Tools could not complete the import. Make sure no Pro Tools dialog or window is open, then try again.";

bool contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

// The search resumes behind the inserted text, so a replacement is never itself replaced. `from`
// must not be empty: an empty text is found at every position and the loop would not end.
std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Nothing means no code or a code without a row, and humanize then goes on to its later tests. The
// returned view points at static text and stays valid.
std::optional<std::string_view> sentenceForType(const std::optional<std::string>& type) {
  if (!type) return std::nullopt;
  for (const auto& row : kTypeSentences) {
    if (std::find(row.types.begin(), row.types.end(), *type) != row.types.end()) return row.sentence;
  }
  return std::nullopt;
}

bool isInvalidParameter(const std::optional<std::string>& type) {
  return type && std::find(kInvalidParameterTypes.begin(), kInvalidParameterTypes.end(), *type) !=
                     kInvalidParameterTypes.end();
}

}  // namespace

// The loop is possessive: its two alternatives never overlap, so it matches what the
// backtracking form would while keeping no backtracking state on long payloads.
std::optional<std::string> payloadField(std::string_view text, std::string_view name) {
  try {
    // A backslash takes the next character with it, so an escaped quote does not end the value.
    // The closing quote is required: a value cut off in the middle gives nothing, while one
    // completed before the cut is still found. The name goes into the pattern unquoted, so it must
    // hold no regex metacharacters.
    const platform::Regex pattern("\"" + std::string(name) + R"re("\s*:\s*"((?:[^"\\]|\\.)*+)")re");
    const auto match = pattern.firstMatch(text);
    if (!match) return std::nullopt;
    const auto value = match->text(1);
    if (!value) return std::nullopt;
    std::string unescaped = replacingAll(replacingAll(*value, "\\\"", "\""), "\\n", " ");
    // Trimming comes after the replacements, so an escaped line feed at either end has become a
    // space and goes too: "Busy\n" gives "Busy".
    return platform::CharacterSet::whitespaces().trim(unescaped);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string humanize(std::string_view rawPayload) {
  const std::optional<std::string> type = payloadField(rawPayload, "command_error_type");
  const std::string message = payloadField(rawPayload, "command_error_message").value_or("");
  const std::string lowerMessage = platform::CaseMapping::lowercased(message);
  const std::string lowerRaw = platform::CaseMapping::lowercased(rawPayload);

  // The raw-text tests come first: they recognise a situation whatever code Pro Tools gave it.
  if (contains(lowerRaw, "maximum number of audio tracks")) return std::string(kMaximumTracksSentence);
  // Both phrases must occur in the message field, in either order; the rest of the payload is not
  // searched for them.
  if (contains(lowerMessage, "memory location") && contains(lowerMessage, "already used")) {
    return std::string(kMemoryLocationTakenSentence);
  }
  if (contains(lowerRaw, "not connected")) return std::string(kNotConnectedSentence);
  // A match anywhere in the payload outranks the code: PT_HostIsBusy with the message "Request
  // timed out" gets the timeout sentence, not the busy one.
  if (contains(lowerRaw, "timeout") || contains(lowerRaw, "timed out")) return std::string(kTimedOutSentence);

  if (const auto sentence = sentenceForType(type)) return std::string(*sentence);
  // With the message "Bad path" the sentence begins "Pro Tools rejected an import parameter (Bad
  // path)." The constant must stay at the very start, because isRejectedParameter tests the
  // beginning.
  if (isInvalidParameter(type)) {
    std::string sentence(rejectedParameterSentence);
    if (!message.empty()) sentence += " (" + message + ")";
    return sentence + ". Close any open Pro Tools dialog/window, then try again.";
  }
  // Reached only when neither the text tests nor the code decided. The message is appended in its
  // original case.
  if (platform::CaseInsensitive::contains(message, "private api")) return std::string(kPrivateApiPrefix) + message;
  if (message.empty()) return std::string(kNoMessageSentence);
  return "Pro Tools could not complete the import: " + message + ". Close any open Pro Tools dialog/window, then try again.";
}

// Holds because the PT_NoOpenedSession row returns this same constant unaltered; adding anything
// to that row's sentence would break the recognition.
bool isNoOpenSession(std::string_view message) { return message == noOpenSessionMessage; }

bool isRejectedParameter(std::string_view message) { return message.starts_with(rejectedParameterSentence); }

std::optional<std::string> duplicateUniqueIdentifierFile(std::string_view rawMessage) {
  // The match's byte range refers to the repaired text when the message is not well-formed UTF-8.
  const std::string message = platform::Utf8::repaired(rawMessage);
  std::optional<platform::RegexMatch> match;
  try {
    // The sentence is quoted between \Q and \E, so it is matched as literal text whatever
    // characters it holds.
    const platform::Regex sentence("\\Q" + std::string(duplicateUniqueIdentifierSentence) + "\\E",
                                   platform::RegexOptions{.caseInsensitive = true});
    match = sentence.firstMatch(message);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!match) return std::nullopt;
  const std::string before =
      platform::CharacterSet::whitespacesAndNewlines().trim(std::string_view(message).substr(0, match->whole().begin));
  std::optional<std::string> lastPiece;
  std::string piece;
  for (const char c : before) {
    // Empty pieces are skipped, so a separator right before the sentence does not hide the name:
    // "Audio/Drums/Kick.wav: has the same unique identifier" gives "Kick.wav". Comparing bytes is
    // enough, as no byte of a multi-byte UTF-8 character equals ":" or "/".
    if (c == ':' || c == '/') {
      if (!piece.empty()) lastPiece = std::move(piece);
      // A moved-from string has an unspecified value, so it is cleared before the next piece is
      // collected.
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) lastPiece = std::move(piece);
  // No piece exists when the text before the sentence is empty or only separators; it is then
  // returned as it is, so the result can be a present, empty string.
  return lastPiece ? *lastPiece : before;
}

}  // namespace varda::protools::ProToolsImportErrors

// ProToolsImportErrors: turns the raw error payload of a failed scripting command into one sentence
// a user can act on, and recognises the few Pro Tools texts other parts of the system react to.
//
// The client core puts humanize()'s sentence into PTSLError::commandFailed; the session probe
// recognises the no-open-session sentence with isNoOpenSession(); the import pipeline recovers the
// names of files Pro Tools re-stamped from its duplicate-identifier warnings.
//
// Pure functions and constants; call from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varda::protools::ProToolsImportErrors {

inline constexpr std::string_view noOpenSessionType = "PT_NoOpenedSession";
inline constexpr std::string_view noOpenSessionMessage =
    "No Pro Tools session is open. Open or create a session, then try again.";
inline constexpr std::string_view duplicateUniqueIdentifierSentence = "has the same unique identifier";
// How humanize() begins the sentence for a request Pro Tools rejected as invalid (a parameter out
// of range, a path that is not there, a session that already exists): a refusal that asking again
// the same way cannot change.
inline constexpr std::string_view rejectedParameterSentence = "Pro Tools rejected an import parameter";

// The string value of the first `"name": "..."` field of a raw error payload, read without parsing
// the JSON (so a truncated or malformed payload still yields it): escaped quotes become quotes,
// escaped line feeds spaces, other escapes stay as written, and blanks at both ends are trimmed.
// Nothing when the field is not there. Shared with the export wording (ProToolsExportErrors).
std::optional<std::string> payloadField(std::string_view rawPayload, std::string_view name);

// One user sentence for a raw error payload. The payload is not parsed as JSON: its first
// "command_error_type" and "command_error_message" string fields are picked out of the text, so a
// truncated or malformed payload still yields its code and message. A fixed sentence for every
// code or text it recognises (missing files, a sample-rate mismatch, a read-only session, Pro Tools
// busy or blocked by a dialog, ...), otherwise a sentence quoting the message. Never fails.
std::string humanize(std::string_view rawPayload);

// True exactly when `message` is noOpenSessionMessage, character for character.
bool isNoOpenSession(std::string_view message);

// True when `message` is humanize()'s sentence for a rejected parameter (it begins with
// rejectedParameterSentence).
bool isRejectedParameter(std::string_view message);

// The name of the file a duplicate-identifier warning names: the last ":"- or "/"-separated piece
// of the text before duplicateUniqueIdentifierSentence (found ignoring case), trimmed. Nothing when
// the message does not hold the sentence.
std::optional<std::string> duplicateUniqueIdentifierFile(std::string_view message);

}  // namespace varda::protools::ProToolsImportErrors

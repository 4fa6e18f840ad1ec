/*
 * Checks how the raw error text of a failed Pro Tools import becomes a sentence for the user, and
 * how that sentence is read back. Small builders make JSON payloads, and table rows pair each raw
 * text with the sentence humanize must return. isNoOpenSession and isRejectedParameter work on the
 * finished sentence and not on the payload, so its wording is part of the contract between them
 * and humanize. duplicateUniqueIdentifierFile stands apart: it takes a plain message and picks a
 * file name out of it.
 */
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace varda::protools {
namespace {

namespace errors = ProToolsImportErrors;

// A payload with the given type and message fields (raw JSON string contents, escapes as written).
std::string payload(std::string_view type, std::string_view message) {
  // Both arguments are spliced in without any escaping, so a quote inside a message must already
  // be written as \" by the caller. PT_ReadOnlySession with the message x gives
  // {"errors":[{"command_error_type":"PT_ReadOnlySession","command_error_message":"x","is_warning":false}]}.
  return R"({"errors":[{"command_error_type":")" + std::string(type) + R"(","command_error_message":")" +
         std::string(message) + R"(","is_warning":false}]})";
}

// Leaves the message field out altogether. The table sets this beside a message that is present
// but empty, and humanize must give the same sentence for both.
std::string typeOnly(std::string_view type) { return R"({"command_error_type":")" + std::string(type) + R"("})"; }

// The expected sentences are typed out in full instead of being taken from the code under test, so
// a change of wording there fails a test until it is repeated here.
const std::string kMaximumTracks =
    "You've reached the maximum number of audio tracks for the current Pro Tools configuration. Free up tracks or "
    "open a session with available track slots, then try again.";
const std::string kMemoryLocation =
    "A Pro Tools memory location used by Varda is already taken. Clear marker #999 in Pro Tools (or reopen the "
    "session), then try again.";
const std::string kNotConnected =
    "Varda lost the connection to Pro Tools. Make sure Pro Tools is running with a session open, then try again.";
const std::string kTimedOut =
    "Pro Tools did not respond in time. It usually has a dialog or window open that blocks automation \u2014 close any "
    "open Pro Tools dialog/window and try again.";
const std::string kBusy =
    "Pro Tools is busy. Wait for the current operation to finish, or close any open dialog/window, then try again.";
const std::string kNotReady =
    "Pro Tools is not ready to receive commands. Make sure no dialog/window is open and a session is loaded, then try "
    "again.";
const std::string kReadOnly = "The Pro Tools session is read-only. Save it as a writable session, then try again.";
const std::string kRecordDrive =
    "The session audio drive is not valid for import. Check the session storage location, then try again.";
const std::string kFileNotFound =
    "One or more audio files could not be found. Check that the files still exist, then try again.";
const std::string kSampleRate =
    "The audio sample rate does not match the session. Convert the files or change the session sample rate, then try "
    "again.";
const std::string kForbidden =
    "Pro Tools does not allow importing onto this track type. Check the target track and routing, then try again.";
const std::string kNoTrack =
    "The target track could not be found in the Pro Tools session. Refresh the session, then try again.";
const std::string kNothing = "Nothing was available to import. Check your selection and tracks, then try again.";
const std::string kNoHardware = "No audio hardware was found by Pro Tools. Check your audio device, then try again.";
const std::string kUnsupported =
    "This Pro Tools version does not support the import command Varda used. Update Pro Tools (or Varda), then try "
    "again.";
const std::string kTooMuchData =
    "Pro Tools returned more data than Varda can handle. Import fewer tracks at a time, then try again.";
// Expected where no message text can be found: an empty message, a missing field, or raw text
// without any fields.
const std::string kNoMessage =
    "Pro Tools could not complete the import. Make sure no Pro Tools dialog or window is open, then try again.";

// The caller passes the brackets and the space before them, or nothing when there is no message. "
// (bad rate)" gives "Pro Tools rejected an import parameter (bad rate). Close any open ...", while
// an empty argument puts the full stop right after "parameter".
std::string invalidParameter(std::string_view parenthesis) {
  return "Pro Tools rejected an import parameter" + std::string(parenthesis) +
         ". Close any open Pro Tools dialog/window, then try again.";
}
// Expected when neither the raw text, the type nor the message picks a sentence of its own. The
// argument is the message after unescaping and trimming, so it can differ from what the row puts
// into its payload.
std::string otherwise(std::string_view message) {
  return "Pro Tools could not complete the import: " + std::string(message) +
         ". Close any open Pro Tools dialog/window, then try again.";
}

TEST(ProToolsImportErrorsTests, HumanizeGivesTheSentenceOfTheFirstTestThatHolds) {
  struct Row {
    std::string raw;
    std::string expected;
  };
  // Text tests ignore case, type tests do not. With type PT_HostIsBusy, the message "the request
  // Timed Out" matches the timeout text first and gives kTimedOut, while the message "busy"
  // matches no text test and leaves the type to give kBusy. A new row meant for a type therefore
  // needs a message free of the text phrases, such as the x used here.
  const Row rows[] = {
      // Raw-text tests, whatever the type; their order decides.
      {payload("PT_HostIsBusy", "Reached the Maximum Number of Audio Tracks"), kMaximumTracks},
      {R"({"note":"maximum number of audio tracks","command_error_type":"PT_HostIsBusy"})", kMaximumTracks},
      {payload("PT_Unknown", "Memory Location #999 is ALREADY USED"), kMemoryLocation},
      {payload("PT_HostIsBusy", "memory location taken"), kBusy},  // needs both phrases
      // The memory-location test reads the message only.
      {R"({"command_error_type":"memory location already used","command_error_message":"x"})", otherwise("x")},
      {payload("PT_FileNotFound", "Host NOT CONNECTED"), kNotConnected},
      {payload("PT_HostIsBusy", "the request Timed Out"), kTimedOut},  // before the busy type
      {payload("PT_ReadOnlySession", "command TIMEOUT"), kTimedOut},
      // The type is read out of the raw text, so a "PT_CommandTimeout" payload always holds
      // "timeout" and gets the raw-text sentence; the type's own sentence is never reached.
      {payload("PT_CommandTimeout", "late"), kTimedOut},
      {typeOnly("PT_CommandTimeout"), kTimedOut},
      // Type tests, exact.
      {payload("PT_HostIsBusy", "busy"), kBusy},
      {payload("PT_HostNotReady", "x"), kNotReady},
      {payload("PT_NoOpenedSession", "x"), std::string(errors::noOpenSessionMessage)},
      {payload("PT_ReadOnlySession", "x"), kReadOnly},
      {payload("PT_RecordDrive", "x"), kRecordDrive},
      {payload("PT_FileNotFound", "x"), kFileNotFound},
      {payload("PT_SampleRateMismatch", "x"), kSampleRate},
      {payload("PT_Forbidden", "x"), kForbidden},
      {payload("PT_ForbiddenTrackType", "x"), kForbidden},
      {payload("PT_NoTrackFound", "x"), kNoTrack},
      {payload("PT_NoTracksFound", "x"), kNoTrack},
      {payload("PT_NoSelection", "x"), kNothing},
      {payload("PT_NoClipsFound", "x"), kNothing},
      {payload("PT_NoDspHardwareFound", "x"), kNoHardware},
      {payload("PT_UnsupportedCommand", "x"), kUnsupported},
      {payload("PT_DeprecatedParameter", "x"), kUnsupported},
      {payload("PT_DeprecatedParameterValue", "x"), kUnsupported},
      {payload("PT_ResponseLengthExceeded", "x"), kTooMuchData},
      {payload("PT_InvalidParameter", "bad rate"), invalidParameter(" (bad rate)")},
      {payload("PT_ArgumentOutOfRange", "x"), invalidParameter(" (x)")},
      {payload("PT_InvalidTask", "x"), invalidParameter(" (x)")},
      {payload("PT_InvalidSelection", ""), invalidParameter("")},
      {typeOnly("PT_InvalidParameter"), invalidParameter("")},
      {payload("pt_hostisbusy", "x"), otherwise("x")},  // type tests are case-sensitive
      {payload("PT_FileNotFoundX", "x"), otherwise("x")},
      // Message tests.
      {payload("PT_Unknown", "Uses the Private API"),
       "Pro Tools refused the command because it belongs to Avid's private API, which this copy of Varda is not "
       "licensed for: Uses the Private API"},
      {payload("PT_Unknown", ""), kNoMessage},
      {typeOnly("PT_Unknown"), kNoMessage},
      {"", kNoMessage},
      {"garbage", kNoMessage},
      {payload("PT_Unknown", "Disk full"), otherwise("Disk full")},
      {R"({"command_error_message":"Disk full"})", otherwise("Disk full")},
      // Escapes: quotes unescaped, an escaped line feed becomes a space, others stay; spaces and tabs
      // at the ends are trimmed.
      {payload("PT_Unknown", R"(File \"a.wav\"\nmissing)"), otherwise(R"(File "a.wav" missing)")},
      {payload("PT_Unknown", " \t padded \t "), otherwise("padded")},
      {payload("PT_Unknown", R"(a\tb\\c\u00e9)"), otherwise(R"(a\tb\\c\u00e9)")},
      // A truncated payload still gives its fields.
      {R"({"command_error_type" : "PT_ReadOnlySession", "command_error_message" : "cut o)", kReadOnly},
      // The first occurrence of each field wins, even from different entries.
      {R"({"errors":[{"command_error_message":"first"},{"command_error_type":"PT_Unknown","command_error_message":"second"}]})",
       otherwise("first")},
  };
  for (const auto& row : rows) {
    // A failed EXPECT does not stop the loop, so one run reports all wrong rows, each with its raw
    // text.
    EXPECT_EQ(errors::humanize(row.raw), row.expected) << row.raw;
  }
}

// The sentence is spelled out here, whereas the humanize table takes it from noOpenSessionMessage.
// Together they tie the constant, the result of humanize and this comparison to one wording.
TEST(ProToolsImportErrorsTests, IsNoOpenSessionComparesTheWholeSentence) {
  EXPECT_TRUE(errors::isNoOpenSession("No Pro Tools session is open. Open or create a session, then try again."));
  // One space more at the end is enough to fail the comparison: nothing is trimmed, and the next
  // check shows that case counts too.
  EXPECT_FALSE(errors::isNoOpenSession("No Pro Tools session is open. Open or create a session, then try again. "));
  EXPECT_FALSE(errors::isNoOpenSession("no pro tools session is open. open or create a session, then try again."));
  EXPECT_FALSE(errors::isNoOpenSession(""));
}

// A rejected parameter is about the request itself, so the same request would be refused again.
// The other refusals may pass later, and a caller that tells them apart depends on this result.
TEST(ProToolsImportErrorsTests, OnlyTheSentenceOfARejectedParameterIsARejectedParameter) {
  struct Row {
    std::string raw;
    bool rejected;
  };
  const Row rows[] = {
      {payload("PT_InvalidParameter", "Session location not found: /nowhere"), true},
      {payload("PT_ArgumentOutOfRange", ""), true},
      // Refusals that say nothing of the request itself: asked again later, it may go through.
      {payload("PT_UnknownError", "Command timed out"), false},
      {payload("PT_HostIsBusy", ""), false},
      {payload("PT_UnknownError", "Disk full"), false},
      {"garbage", false},
  };
  for (const auto& row : rows) {
    // The sentence from humanize goes in, not the payload. "Command timed out" first becomes the
    // timeout sentence and must then count as not rejected, so a new wording in humanize can break
    // this check.
    EXPECT_EQ(errors::isRejectedParameter(errors::humanize(row.raw)), row.rejected) << row.raw;
  }
}

// The text before the phrase, which is matched without regard to case, is trimmed and cut at
// colons and slashes, and the last piece that is not empty wins. "Audio/:Hat.wav:/" leaves Audio
// and Hat.wav, so the result is Hat.wav despite the separators at the end.
TEST(ProToolsImportErrorsTests, DuplicateUniqueIdentifierFileIsTheLastPathPiece) {
  struct Row {
    std::string message;
    // No value means the phrase does not occur in the message. An empty string means the phrase is
    // there but nothing stands before it, so the two must be kept apart.
    std::optional<std::string> expected;
  };
  const Row rows[] = {
      {"Macintosh HD:Audio:Kick.wav has the same unique identifier as another file", "Kick.wav"},
      {"/Users/me/Audio/Snare.wav HAS THE SAME UNIQUE IDENTIFIER", "Snare.wav"},
      {"  \n Tom.wav \t has the same unique identifier", "Tom.wav"},
      {"Audio/:Hat.wav:/ has the same unique identifier", "Hat.wav"},
      {"Dr\u00fcm.wav has the same unique identifier", "Dr\u00fcm.wav"},
      {":/ has the same unique identifier", ":/"},  // no pieces: the trimmed text itself
      {"has the same unique identifier", ""},
      {"Kick.wav was re-stamped", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(errors::duplicateUniqueIdentifierFile(row.message), row.expected) << row.message;
  }
}

}  // namespace
}  // namespace varda::protools

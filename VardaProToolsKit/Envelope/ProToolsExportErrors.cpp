/*
 * Builds the export sentence from three parts: a beginning chosen by the code, Pro Tools' own
 * words, and advice. humanize takes the code and message from the payload through the import
 * wording's payloadField, then passes the code and the lowercased payload to adviceFor. Unlike the
 * import wording, no recognised code replaces the message.
 */
#include "VardaProToolsKit/Envelope/ProToolsExportErrors.h"

#include <algorithm>
#include <array>
#include <optional>

#include "Platform/Text/CaseMapping.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"

namespace varda::protools::ProToolsExportErrors {
namespace {

constexpr std::array<std::string_view, 4> kInvalidParameterTypes{"PT_InvalidParameter", "PT_ArgumentOutOfRange",
                                                                 "PT_InvalidTask", "PT_InvalidSelection"};

constexpr std::string_view kCloseDialogs = "Close any open Pro Tools dialog/window, then try again.";
constexpr std::string_view kWaitForProTools =
    "Wait for the current operation to finish, or close any open dialog/window, then try again.";
constexpr std::string_view kReconnect = "Make sure Pro Tools is running with a session open, then try again.";
constexpr std::string_view kWritableSession = "Save the session as a writable session, then try again.";
constexpr std::string_view kCheckAudioDevice = "Check your audio device, then try again.";
constexpr std::string_view kUpdate = "Update Pro Tools (or Varda), then try again.";

bool contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

std::string_view adviceFor(const std::optional<std::string>& type, std::string_view lowerRaw) {
  // Tested before the codes, so a PT_HostIsBusy payload that mentions "not connected" gets the
  // reconnect advice. The text must already be lowercased, since the search is case-sensitive.
  if (contains(lowerRaw, "not connected")) return kReconnect;
  if (type == "PT_HostIsBusy" || type == "PT_HostNotReady") return kWaitForProTools;
  if (type == "PT_ReadOnlySession") return kWritableSession;
  if (type == "PT_NoDspHardwareFound") return kCheckAudioDevice;
  if (type == "PT_UnsupportedCommand" || type == "PT_DeprecatedParameter" || type == "PT_DeprecatedParameterValue") {
    return kUpdate;
  }
  return kCloseDialogs;
}

}  // namespace

bool wordsAsExport(PTSLCommand command) { return command == PTSLCommand::exportMix; }

std::string humanize(std::string_view rawPayload) {
  const std::optional<std::string> type = ProToolsImportErrors::payloadField(rawPayload, "command_error_type");
  const std::string message = ProToolsImportErrors::payloadField(rawPayload, "command_error_message").value_or("");
  const bool rejected =
      type && std::find(kInvalidParameterTypes.begin(), kInvalidParameterTypes.end(), *type) != kInvalidParameterTypes.end();

  std::string sentence(rejected ? rejectedParameterSentence : failedSentence);
  // The code stands in only when the message is empty. PT_InvalidParameter with the message "Bad
  // source" gives "Pro Tools rejected an export parameter: Bad source. Close any open Pro Tools
  // dialog/window, then try again."
  const std::string detail = !message.empty() ? message : type.value_or("");
  if (!detail.empty()) sentence += ": " + detail;
  // Pro Tools' message may bring its own full stop, and this keeps it from being doubled before
  // the advice.
  if (!sentence.ends_with('.')) sentence += '.';
  sentence += ' ';
  sentence += adviceFor(type, platform::CaseMapping::lowercased(rawPayload));
  return sentence;
}

}  // namespace varda::protools::ProToolsExportErrors

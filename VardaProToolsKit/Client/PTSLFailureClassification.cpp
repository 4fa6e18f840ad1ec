/*
 * Sorts error payloads and transport failures into cases by searching their type and message
 * texts. The payload tests are independent and one payload can satisfy several, so the order in
 * which the caller asks decides the outcome. An absent type or message matches no marker. What
 * counts as a harmless entry is defined once, in isNote, which both isWarningsOnly and
 * isAlreadySubscribed use.
 */
#include "VardaProToolsKit/Client/PTSLFailureClassification.h"

#include <algorithm>
#include <optional>

#include "Platform/Text/CaseInsensitive.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"

namespace varda::protools::PTSLFailureClassification {
namespace {

using platform::CaseInsensitive;

constexpr std::string_view kVersionMismatchMarker = "SDK_VersionMismatch";
constexpr std::string_view kRegisterConnectionMarker = "RegisterConnection";
constexpr std::string_view kInfoType = "PT_Info";
constexpr std::string_view kAlreadySubscribed = "already subscribed";
constexpr std::string_view kNothingSubscribed = "no events were successfully subscribed";
constexpr std::string_view kVersionMismatchFallbackMessage = "Pro Tools rejected the PTSL request-header version";

bool containsIgnoringCase(const std::optional<std::string>& text, std::string_view needle) {
  // The presence test must come first, because the text is dereferenced right after it.
  return text && CaseInsensitive::contains(*text, needle);
}

bool containsLiterally(const std::optional<std::string>& text, std::string_view needle) {
  return text && text->find(needle) != std::string::npos;
}

// A warning, or an informational entry: neither fails a command.
bool isNote(const PTSLCommandError& entry) {
  // An absent isWarning counts as false, so an unmarked entry fails the command unless its type
  // says "PT_Info".
  return entry.isWarning.value_or(false) || containsLiterally(entry.commandErrorType, kInfoType);
}

}  // namespace

bool isTransient(std::string_view connectionFailureMessage) {
  for (const std::string_view marker : {"tooManyWaiters", "was cancelled by the client", "CANCELLED"}) {
    if (CaseInsensitive::contains(connectionFailureMessage, marker)) return true;
  }
  return false;
}

bool isProtocolVersionMismatch(std::span<const PTSLCommandError> errors) {
  return std::any_of(errors.begin(), errors.end(), [](const PTSLCommandError& entry) {
    return containsIgnoringCase(entry.commandErrorType, kVersionMismatchMarker);
  });
}

bool isUnregisteredConnection(std::span<const PTSLCommandError> errors) {
  return std::any_of(errors.begin(), errors.end(), [](const PTSLCommandError& entry) {
    return containsIgnoringCase(entry.commandErrorMessage, kRegisterConnectionMarker);
  });
}

bool isNoOpenSession(std::span<const PTSLCommandError> errors) {
  return std::any_of(errors.begin(), errors.end(), [](const PTSLCommandError& entry) {
    return containsLiterally(entry.commandErrorType, ProToolsImportErrors::noOpenSessionType);
  });
}

bool isAlreadySubscribed(std::span<const PTSLCommandError> errors) {
  const auto message = [](const PTSLCommandError& entry) { return entry.commandErrorMessage.value_or(""); };
  const bool saysSo = std::any_of(errors.begin(), errors.end(), [&](const PTSLCommandError& entry) {
    return CaseInsensitive::contains(message(entry), kAlreadySubscribed);
  });
  // Without this exit, an empty payload or one holding only notes would pass the all_of below, as
  // would a lone "no events were successfully subscribed", which does not say why nothing was
  // subscribed.
  if (!saysSo) return false;
  return std::all_of(errors.begin(), errors.end(), [&](const PTSLCommandError& entry) {
    if (isNote(entry)) return true;
    const std::string text = message(entry);
    // An "already subscribed" entry followed by "no events were successfully subscribed" passes; a
    // third, unrelated error that is not a note makes the whole result false, so it still reaches
    // the caller.
    return CaseInsensitive::contains(text, kAlreadySubscribed) || CaseInsensitive::contains(text, kNothingSubscribed);
  });
}

bool isWarningsOnly(std::span<const PTSLCommandError> errors) {
  return std::all_of(errors.begin(), errors.end(), isNote);
}

std::vector<std::string> warningMessages(std::span<const PTSLCommandError> errors) {
  std::vector<std::string> messages;
  for (const auto& entry : errors) {
    // Entries without a message are left out, so the result can be shorter than the payload and
    // its indexes need not line up with the entries.
    if (entry.commandErrorMessage) messages.push_back(*entry.commandErrorMessage);
  }
  return messages;
}

std::string versionMismatchMessage(std::span<const PTSLCommandError> errors) {
  for (const auto& entry : errors) {
    // Takes the first message in payload order, whichever entry carries the mismatch type.
    if (entry.commandErrorMessage) return *entry.commandErrorMessage;
  }
  return std::string(kVersionMismatchFallbackMessage);
}

bool dropsRegistration(const PTSLError& transportFailure) {
  switch (transportFailure.kind()) {
    // A cancelled call keeps the connection id, while other connection failures give it up.
    // Timeouts fall under default and keep it too.
    case PTSLError::Kind::connectionFailed: return !isTransient(transportFailure.message());
    case PTSLError::Kind::notConnected: return true;
    default: return false;
  }
}

}  // namespace varda::protools::PTSLFailureClassification

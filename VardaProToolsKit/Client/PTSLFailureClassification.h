// PTSLFailureClassification: tells apart the situations Pro Tools reports through the same error
// payload, so the scripting client can choose between falling back to an older request-header
// version, registering again, reporting a user error, or carrying on with mere warnings.
//
// The client applies them to every reply's decoded error entries (PTSLResponseError::decode) in
// this order: warnings only (carry on, keep the notes), the caller's tolerance, a version mismatch
// (fail with protocolVersionMismatch), an unknown connection (drop the registration, perhaps
// register again and retry once), no open session (fail with noOpenSession), anything else (fail
// with commandFailed and the user sentence of the raw payload:
// ProToolsExportErrors::humanize for a bounce, ProToolsImportErrors::humanize for the rest). A transport failure is
// judged by isTransient and dropsRegistration.
//
// "Ignoring case" below means Unicode case folding without locale; every other test is a literal,
// case-sensitive substring search. Pure functions without state; call from any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VardaProToolsKit/Envelope/PTSLCommandError.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

namespace varda::protools::PTSLFailureClassification {

// True when the message of a connectionFailed contains, ignoring case, "tooManyWaiters", "was
// cancelled by the client" or "CANCELLED": a call that failed without Pro Tools forgetting the
// connection, so the registration is kept.
bool isTransient(std::string_view connectionFailureMessage);

// True when some entry's type contains "SDK_VersionMismatch", ignoring case: Pro Tools refused the
// request-header version. Entries without a type are skipped; an empty list gives false.
bool isProtocolVersionMismatch(std::span<const PTSLCommandError> errors);

// True when some entry's message contains "RegisterConnection", ignoring case: Pro Tools no longer
// knows the connection id (it restarted). Entries without a message are skipped.
bool isUnregisteredConnection(std::span<const PTSLCommandError> errors);

// True when some entry's type contains ProToolsImportErrors::noOpenSessionType, letter case
// significant. Entries without a type are skipped.
bool isNoOpenSession(std::span<const PTSLCommandError> errors);

// True when the payload is Pro Tools' refusal of a subscription that already exists: at least one
// entry's message contains "already subscribed", and every entry that is neither a warning nor of a
// type containing "PT_Info" has a message containing "already subscribed" or "no events were
// successfully subscribed" (ignoring case; a missing message counts as empty). The event
// subscription passes this as its tolerance.
bool isAlreadySubscribed(std::span<const PTSLCommandError> errors);

// True when every entry is a warning (isWarning true) or has a type containing "PT_Info": the
// payload does not fail the command. An empty list counts as warnings only.
bool isWarningsOnly(std::span<const PTSLCommandError> errors);

// The messages of the entries that have one, in order: what a warnings-only payload leaves as the
// notes of the command.
std::vector<std::string> warningMessages(std::span<const PTSLCommandError> errors);

// The text of the protocolVersionMismatch failure for a mismatch payload: the first entry message
// present, or "Pro Tools rejected the PTSL request-header version" when no entry has one.
std::string versionMismatchMessage(std::span<const PTSLCommandError> errors);

// Whether a transport failure makes the client forget its connection id: a connectionFailed that
// is not transient, and notConnected. Every other failure leaves the registration alone.
bool dropsRegistration(const PTSLError& transportFailure);

}  // namespace varda::protools::PTSLFailureClassification

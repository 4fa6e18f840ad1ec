// ProToolsExportErrors: the user sentence for a failed bounce command (ExportMix), worded as an
// export and always carrying Pro Tools' own message.
//
// The import wording (ProToolsImportErrors::humanize) replaces most of Pro Tools' texts by fixed
// import sentences; a bounce refused for its mix source would then read as an import problem and
// lose the words the export run reacts to ("mix source"). The scripting client words the failures
// of the commands wordsAsExport() names with this sentence instead; every other command keeps the
// import wording.
//
// Pure functions; call from any thread.
#pragma once

#include <string>
#include <string_view>

#include "VardaProToolsKit/Envelope/PTSLCommand.h"

namespace varda::protools::ProToolsExportErrors {

// How the sentence begins for a request Pro Tools rejected as invalid, and for any other failure.
inline constexpr std::string_view rejectedParameterSentence = "Pro Tools rejected an export parameter";
inline constexpr std::string_view failedSentence = "Pro Tools could not complete the export";

// True for the commands whose failures are worded as an export: ExportMix.
bool wordsAsExport(PTSLCommand command);

// One sentence for a raw error payload: the beginning (rejectedParameterSentence for the
// invalid-parameter codes, failedSentence otherwise), then ": " and Pro Tools' message as it came
// (its code when it gave no message, nothing when it gave neither), then one piece of advice chosen
// by the code ("Close any open Pro Tools dialog/window, then try again." unless the code says
// something more useful). Fields are picked out as ProToolsImportErrors::payloadField does. Never
// fails.
std::string humanize(std::string_view rawPayload);

}  // namespace varda::protools::ProToolsExportErrors

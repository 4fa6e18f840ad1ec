// SessionSettingsNotices: the texts of the warnings the import's session settings show before
// anything runs: sample rates of the editor's files that differ from the open session's (and what
// Pro Tools will do with them under the chosen Import Audio setting), and routes the category prefill
// asked for that the session lacks.
//
// The session settings screen builds these at every redraw from the model's facts; they only inform
// and never block the import. Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Orvin2Shared/ProTools/ImportConversion.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLAudioOperation.h"

namespace orvin2 {

struct SessionSettingsNotices {
  using Operation = varda::protools::PTSLAudioOperation;

  // What the sample-rate notice says: files at other rates than the session's, found by the rule the
  // helper's import applies.
  using RateFacts = ImportConversion::FormatMismatch;

  static constexpr std::string_view kUnmatchedCategoriesLabel = "No Import category for:";

  // A file's rate in Hz as the notice counts it: the clip's real rate rounded to the nearest integer,
  // halves away from zero (44099.5 counts as 44100).
  static std::int64_t countedSampleRate(double hertz);

  // "48 kHz" for a whole number of kilohertz, else one decimal ("44.1 kHz", "48.0 kHz" for 47999).
  static std::string kilohertz(std::int64_t hertz);
  // Each rate in order, joined by ", " and a final " and " (no comma before it); empty for none.
  static std::string kilohertz(const std::vector<std::int64_t>& hertz);

  // The operation as the Import Audio setting names it ("Copy & Convert", "Pro Tools’ default", ...).
  static std::string_view operationLabel(Operation operation);

  // The files will play at the wrong speed: "2 files are 44.1 kHz; this session is 48 kHz. Import
  // Audio is set to Copy — ... Switch to Copy & Convert."
  static std::string hazardMessage(const RateFacts& facts);
  // The files will be converted: "3 files will be converted to 48 kHz on import (~1 s per file)."
  static std::string conversionMessage(const RateFacts& facts);
  // Copy & Convert says what will be converted; any other operation warns.
  static bool warnsOf(const RateFacts& facts) { return facts.operation != Operation::convert; }

  // Routes the prefill had to substitute: `count` of them, the first asking for `firstRequested` and
  // given `firstResolved` (shown by its scrubbed name). Empty when `count` is 0.
  static std::string prefillFallbackMessage(std::size_t count, std::string_view firstRequested,
                                            const RouteOutput& firstResolved);
};

}  // namespace orvin2

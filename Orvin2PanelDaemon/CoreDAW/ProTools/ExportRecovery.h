// ExportRecovery: what the export run does with a bounce that failed: the text it records for the
// failure, whether the failure names the mix source, the other source type it tries once, whether
// the session's default source is worth a second bounce, and how it words what such a bounce
// saved.
//
// A bounce refused for its mix source is tried once more with the other source type (the I/O
// Setup tab a name was read on can disagree with what Pro Tools expects of it); a print that names
// no source of its own and inherits none is then bounced once from the session's default source,
// "the session's main output". Whatever fails after that is recorded with the first failure's
// text: neither the retry's nor the fallback's error is shown.
//
// Pure functions; any thread.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Export/Print.h"
#include "VardaProToolsKit/Messaging/Export/ExportSource.h"

namespace orvin2 {

class ExportRecovery final {
 public:
  ExportRecovery() = delete;

  // The words a failure must contain (ignoring letter case) to be retried or given the fallback.
  static constexpr std::string_view kMixSourceWords = "mix source";

  // The text a failure is recorded and logged with: a CoreError's description (its prefix and
  // detail), a scripting error's case name and its message in double quotes inside parentheses
  // (quotes, backslashes and control characters escaped: `commandFailed("…")`), any other error's
  // own description (what()); "unknown error" for something that is no std::exception.
  static std::string errorText(const std::exception_ptr& error);

  // Whether `text` contains kMixSourceWords, ignoring letter case.
  static bool mentionsMixSource(std::string_view text);

  // The source type a refused source is tried as: a bus as an output, anything else as a bus.
  static varda::protools::PTSLExportSourceType swappedType(varda::protools::PTSLExportSourceType refused);

  // The session's default source as the one source of a fallback, or nothing when its name is the
  // name of the first current source ignoring letter case (an empty list compares with ""): a
  // fallback is never made from the very source that just failed.
  static std::optional<std::vector<varda::protools::ExportSource>> mainOutputFallbackSources(
      const varda::protools::ExportSource& defaultSource, const std::vector<varda::protools::ExportSource>& current);

  // "'<name>', the session's main output".
  static std::string mainOutputFallbackDescription(const varda::protools::ExportSource& source);

  // "<effective name> (<format label>): <warning>", how a bounce's own notes join the outcome.
  static std::string bounceWarningLine(const Print& print, std::string_view formatLabel, std::string_view warning);

  // The case name of a source type ("output", "bus", "physicalOut", "renderer"), as log lines write it.
  static std::string_view typeName(varda::protools::PTSLExportSourceType type);
};

}  // namespace orvin2

/*
 * Puts together the notices on sample rates and substituted routes from counts, rates and the
 * chosen operation. The hazard and conversion messages share the same helpers for file counts and
 * rates. Neither checks which operation is set, so the caller picks between them, with warnsOf as
 * the test.
 */
#include "Orvin2PanelUI/Screens/Import/SessionSettingsNotices.h"

#include <cmath>
#include <cstdio>

namespace orvin2 {

namespace {

// "1 file is " or "N files are ", with the verb phrase given for each number.
std::string counted(std::int64_t count, std::string_view one, std::string_view many) {
  // Only 1 takes the singular; 0 reads "0 files".
  if (count == 1) return "1 file " + std::string(one);
  return std::to_string(count) + " files " + std::string(many);
}

}  // namespace

std::int64_t SessionSettingsNotices::countedSampleRate(double hertz) {
  // A rate that is not a number or is infinite counts as 0, because llround has no defined result
  // for it.
  if (!std::isfinite(hertz)) return 0;
  return static_cast<std::int64_t>(std::llround(hertz));
}

std::string SessionSettingsNotices::kilohertz(std::int64_t hertz) {
  // Whole kilohertz are split off so that 48000 reads "48 kHz" and not "48.0 kHz". 44100 leaves a
  // remainder of 100 and takes the decimal form, "44.1 kHz".
  if (hertz % 1000 == 0) return std::to_string(hertz / 1000) + " kHz";
  char text[48];
  std::snprintf(text, sizeof text, "%.1f kHz", static_cast<double>(hertz) / 1000.0);
  return text;
}

std::string SessionSettingsNotices::kilohertz(const std::vector<std::int64_t>& hertz) {
  std::string result;
  for (std::size_t index = 0; index < hertz.size(); ++index) {
    // The last rate is joined by "and", the ones before it by commas: 44100, 48000 and 96000 give
    // "44.1 kHz, 48 kHz and 96 kHz". Two rates get only the "and".
    if (index > 0) result += index + 1 == hertz.size() ? " and " : ", ";
    result += kilohertz(hertz[index]);
  }
  return result;
}

std::string_view SessionSettingsNotices::operationLabel(Operation operation) {
  switch (operation) {
    case Operation::add: return "Add without copying";
    case Operation::copy: return "Copy";
    case Operation::convert: return "Copy & Convert";
    case Operation::default_: return "Pro Tools’ default";
  }
  return {};
}

std::string SessionSettingsNotices::hazardMessage(const RateFacts& facts) {
  return counted(facts.divergentFileCount, "is ", "are ") + kilohertz(facts.divergentRates) + "; this session is " +
         kilohertz(facts.sessionSampleRate) + ". Import Audio is set to " + std::string(operationLabel(facts.operation)) +
         " — Pro Tools will bring them in as-is and they will play back at the wrong speed and pitch. "
         "Switch to Copy & Convert.";
}

std::string SessionSettingsNotices::conversionMessage(const RateFacts& facts) {
  // The verb phrase is the same for one file and for many, so only "file" or "files" changes.
  return counted(facts.divergentFileCount, "will be converted", "will be converted") + " to " +
         kilohertz(facts.sessionSampleRate) + " on import (~1 s per file).";
}

std::string SessionSettingsNotices::prefillFallbackMessage(std::size_t count, std::string_view firstRequested,
                                                           const RouteOutput& firstResolved) {
  if (count == 0) return {};
  // A single route is named by what was asked for; several are only counted, as in "3 routes", and
  // `firstRequested` is then not read.
  std::string first = count == 1 ? "“" + std::string(firstRequested) + "” isn’t available in this session. "
                                 : std::to_string(count) + " routes aren’t available in this session. ";
  return first + "Those tracks are routed to “" + RouteOutput::scrubbedName(firstResolved.name) + "” instead.";
}

}  // namespace orvin2

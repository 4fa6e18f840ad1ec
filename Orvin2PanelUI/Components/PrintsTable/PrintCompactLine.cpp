/*
 * Builds the short texts that describe a print in a list row. Widths are derived from the list
 * width, wordings are offered longest first, and the first one that the caller's measure says will
 * fit is taken. Separately, a print's differences from the session are gathered as typed changes
 * in a fixed order, which can then be joined into one help sentence.
 */
#include "Orvin2PanelUI/Components/PrintsTable/PrintCompactLine.h"

#include <algorithm>
#include <cmath>

#include "Orvin2Shared/Models/Export/Print.h"

namespace orvin2 {

double PrintCompactLine::nameColumnWidth(double listWidth) { return std::max(listWidth - kNameColumnChrome, 0.0); }

// The chip lies within the name column, so both chromes come off the list width. Each subtraction
// stops at 0, so a very narrow list gives 0 rather than a negative width.
double PrintCompactLine::chipTitleWidth(double listWidth) { return std::max(nameColumnWidth(listWidth) - kChipChrome, 0.0); }

// The order is a contract with chipTitle, which takes the first text that fits, so long wordings
// precede short ones. For 3 tracks and two changes the list is "3 tracks" and then "3 tks", each
// followed by kJoint and "2 custom". With wholeMix set, the count is ignored.
std::vector<std::string> PrintCompactLine::chipCandidates(long long count, bool wholeMix,
                                                          const std::vector<std::string>& changes) {
  const std::string number = std::to_string(count);
  const std::string longName = wholeMix ? "All tracks" : number + (count == 1 ? " track" : " tracks");
  const std::string shortName = wholeMix ? "All" : number + (count == 1 ? " tk" : " tks");
  const std::string joint(kJoint);
  if (changes.empty()) return {longName, shortName};
  if (changes.size() == 1) {
    // Only a single change is named in full, so it gets a third, nameless fallback for when its
    // own text is too long.
    return {longName + joint + changes[0], shortName + joint + changes[0], shortName + joint + "1 custom"};
  }
  const std::string custom = std::to_string(changes.size()) + " custom";
  return {longName + joint + custom, shortName + joint + custom};
}

std::string PrintCompactLine::chipTitle(const std::vector<std::string>& candidates, std::optional<double> availableWidth,
                                        const Measure& measure) {
  if (candidates.empty()) return {};
  // No width given means no limit, so the longest wording wins without measuring.
  if (!availableWidth) return candidates.front();
  for (const std::string& candidate : candidates) {
    // Rounding up keeps a fractional text from being squeezed: 80.2 counts as 81 and is refused in
    // a space of 80.5.
    if (std::ceil(measure(candidate)) <= *availableWidth) return candidate;
  }
  // When nothing fits, the last candidate is returned even though it is wider than the space.
  return candidates.back();
}

std::vector<PrintCompactLine::Change> PrintCompactLine::changes(const Print& print) {
  std::vector<Change> result;
  if (print.formatOverrides && !print.formatOverrides->empty()) {
    std::string formats;
    for (const MultipleAudioFormat& format : *print.formatOverrides) {
      if (!formats.empty()) formats += ", ";
      formats += platform::label(format.audioFormat);
    }
    result.push_back({Change::Kind::audioFormat, std::move(formats)});
  }
  if (print.routeOutput) result.push_back({Change::Kind::mixSource, RouteOutput::scrubbedName(print.routeOutput->name)});
  if (std::optional<std::string> range = rangeText(print)) result.push_back({Change::Kind::range, std::move(*range)});
  return result;
}

std::string PrintCompactLine::changesHelp(const std::vector<Change>& changes) {
  std::string help = "Different from the session \u2014 ";
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (i > 0) help += "; ";
    switch (changes[i].kind) {
      case Change::Kind::audioFormat: help += "Audio format: "; break;
      case Change::Kind::mixSource: help += "Mix source: "; break;
      case Change::Kind::range: help += "Range: "; break;
    }
    help += changes[i].text;
  }
  return help + ". Click for the summary.";
}

std::optional<std::string> PrintCompactLine::rangeText(const Print& print) {
  // A marker range takes precedence over start and stop times, even when those are filled in.
  if (print.markerRange) return print.markerRange->start.displayName() + " \u2192 " + print.markerRange->end.displayName();
  if (print.startTime.empty() && print.stopTime.empty()) return std::nullopt;
  return print.startTime + "\u2013" + print.stopTime;
}

}  // namespace orvin2

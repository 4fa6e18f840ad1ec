/*
 * Works out a session's start and end from the text report, using the clips when the text gives no
 * end. resolve() runs the steps: headerValue() looks up a line by its normalised name,
 * lastClipEnd() scans the arrangement only if the end header gave nothing, and minSecsString()
 * formats that result. The start has no such substitute, so a report without one ends in an
 * exception.
 */
#include "Orvin2PanelDaemon/Models/Export/SessionTimelineBounds.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Graphemes.h"

namespace orvin2 {

namespace {

constexpr std::string_view kSessionStartHeader = "SESSION START TIMECODE";
constexpr std::string_view kSessionEndHeader = "SESSION END TIMECODE";

std::string_view timelineBoundsErrorText(SessionTimelineBoundsError::Kind kind) {
  switch (kind) {
    case SessionTimelineBoundsError::Kind::noSessionStart: return SessionTimelineBoundsError::kNoSessionStartText;
    case SessionTimelineBoundsError::Kind::noSessionEnd: return SessionTimelineBoundsError::kNoSessionEndText;
  }
  return SessionTimelineBoundsError::kNoSessionEndText;
}

// The report's non-empty lines. Pro Tools may end its lines with CR LF: a line feed ends a line
// and a carriage return just before it belongs to the line end, not to the line.
std::vector<std::string_view> timelineBoundsReportLines(std::string_view report) {
  // The views point into the report's buffer and must not outlive it.
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  // With <=, a report ending in a line feed gets one last pass at from == size, which substr
  // allows; the empty line it yields is dropped. After the last line, to + 1 exceeds the size and
  // ends the loop.
  while (from <= report.size()) {
    std::size_t to = report.find('\n', from);
    if (to == std::string_view::npos) to = report.size();
    std::string_view line = report.substr(from, to - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    from = to + 1;
  }
  return lines;
}

}  // namespace

SessionTimelineBoundsError::SessionTimelineBoundsError(Kind kind)
    : std::runtime_error(std::string(timelineBoundsErrorText(kind))), kind_(kind) {}

SessionTimelineBounds SessionTimelineBounds::resolve(
    std::string_view report, const std::vector<varda::protools::SessionTrackImport>& arrangement) {
  auto start = headerValue(kSessionStartHeader, report);
  if (!start) throw SessionTimelineBoundsError::noSessionStart();
  if (auto end = headerValue(kSessionEndHeader, report)) return {std::move(*start), std::move(*end)};
  // An end header with an empty value reads as absent, so it leads here as well.
  if (const auto clipEnd = lastClipEnd(arrangement)) return {std::move(*start), minSecsString(*clipEnd)};
  throw SessionTimelineBoundsError::noSessionEnd();
}

std::optional<std::string> SessionTimelineBounds::headerValue(std::string_view name, std::string_view report) {
  const std::string wanted = normalizedKey(name);
  for (const std::string_view line : timelineBoundsReportLines(report)) {
    // Splits at the first colon only, so "SESSION START TIMECODE: 01:00:00:00" keeps the whole
    // "01:00:00:00" as its value.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (normalizedKey(line.substr(0, colon)) != wanted) continue;
    std::string value = platform::CharacterSet::whitespaces().trim(line.substr(colon + 1));
    if (value.empty()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::string SessionTimelineBounds::normalizedKey(std::string_view name) {
  std::string key;
  // Spaces and punctuation drop out, so "Session Start Time-code" and the constant both become
  // "SESSIONSTARTTIMECODE". Splitting into graphemes keeps combining marks with their letter.
  for (const std::string& character : platform::Graphemes::split(platform::CaseMapping::uppercased(name))) {
    if (platform::CharacterProperties::isLetter(character) || platform::CharacterProperties::isNumber(character)) {
      key += character;
    }
  }
  return key;
}

std::optional<double> SessionTimelineBounds::lastClipEnd(
    const std::vector<varda::protools::SessionTrackImport>& arrangement) {
  std::optional<double> latest;
  for (const auto& track : arrangement) {
    for (const auto& clip : track.clips) {
      const double end = clip.startTime + clip.duration.value_or(0.0);
      // A NaN stored first would stay, because no later end compares greater than it.
      if (std::isnan(end)) continue;
      if (!latest || end > *latest) latest = end;
    }
  }
  // With clips at 2.0 s lasting 3.5 s and at 5.0 s without a duration, the result is 5.5.
  if (latest && *latest > 0) return latest;
  return std::nullopt;
}

std::string SessionTimelineBounds::minSecsString(double seconds) {
  const double clamped = seconds > 0 ? seconds : 0.0;  // NaN compares false: 0
  // Rounding comes before the split into fields so that it carries over: 59.9996 s becomes 60000
  // ms and prints as "1:00.000", not with 60 in the seconds field.
  const double milliseconds = std::round(clamped * 1000.0);
  // An end beyond what a 64-bit count of milliseconds holds (some 292 million years) saturates.
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  // Casting a double outside the integer's range is undefined, so the limit is tested first;
  // infinity takes this path too.
  const std::int64_t total =
      milliseconds >= kLimit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(milliseconds);
  // For example, 125250 ms gives 2 minutes, 5 seconds and 250 ms: "2:05.250".
  return fmt::format("{}:{:02}.{:03}", total / 60000, (total % 60000) / 1000, total % 1000);
}

}  // namespace orvin2

/*
 * Reads a typed position as bars, beats and ticks or as minutes and seconds, and converts between
 * the two by way of seconds. The bar "|" tells them apart: the first parser requires it and the
 * second refuses it, so no text reads as both. Malformed text gives no position, while fields that
 * are too large are cut to their limit. Conversion to bars also needs a tempo that gives a finite,
 * positive beat length.
 */
#include "Orvin2PanelUI/Screens/Import/SpotPosition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

namespace {

std::string trimmedBlanks(std::string_view text) { return platform::CharacterSet::whitespaces().trim(text); }

// Keeps empty pieces, so "1||2" gives three and an empty text gives one. Callers rely on this:
// they can read the first and last piece unchecked, and a field left blank is refused as a number
// and not skipped.
std::vector<std::string> pieces(std::string_view text, char separator) {
  std::vector<std::string> result;
  std::string current;
  for (const char c : text) {
    if (c == separator) {
      result.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  result.push_back(std::move(current));
  return result;
}

// True for an empty text. wholeNumber rules that out itself, but a fraction may be empty, so "5."
// reads as 5 seconds.
bool allNumeric(std::string_view text) {
  for (const char32_t codePoint : platform::Utf8::codePoints(text)) {
    if (!platform::CharacterProperties::isNumber(codePoint)) return false;
  }
  return true;
}

std::optional<std::int64_t> asciiDecimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (!platform::isAsciiDigit(c)) return std::nullopt;
    const std::int64_t digit = c - '0';
    // Tested before multiplying, since signed overflow is undefined. A number too large for 64
    // bits is refused, not wrapped.
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Seconds per beat of the meter at this tempo; not finite for 0 BPM or a note value of 0.
double secondsPerBeat(const SpotTempo& tempo) {
  return (60.0 / tempo.bpm) * (4.0 / static_cast<double>(tempo.noteValue));
}

}  // namespace

std::optional<std::int64_t> BarsBeatsPosition::wholeNumber(std::string_view text) {
  if (text.empty() || !allNumeric(text)) return std::nullopt;
  return asciiDecimal(text);
}

std::optional<MinSecsPosition> MinSecsPosition::parse(std::string_view text) {
  const std::string trimmed = trimmedBlanks(text);
  if (trimmed.empty()) return std::nullopt;
  if (trimmed.find('|') != std::string::npos || trimmed.find(';') != std::string::npos) return std::nullopt;
  std::vector<std::string> parts = pieces(trimmed, ':');
  if (parts.size() > 2) return std::nullopt;
  for (auto& part : parts) part = trimmedBlanks(part);
  // Without a colon the whole text is seconds, so "12.5" is 0:12.500.
  const std::string minutesText = parts.size() == 2 ? parts[0] : "0";
  const std::string& rest = parts.back();
  const auto minutes = BarsBeatsPosition::wholeNumber(minutesText);
  if (!minutes) return std::nullopt;
  const std::vector<std::string> secondPieces = pieces(rest, '.');
  if (secondPieces.size() >= 3) return std::nullopt;
  const auto seconds = BarsBeatsPosition::wholeNumber(secondPieces[0]);
  if (!seconds) return std::nullopt;
  std::int64_t milliseconds = 0;
  if (secondPieces.size() == 2) {
    const std::string& fraction = secondPieces[1];
    if (!allNumeric(fraction)) return std::nullopt;
    // The first three characters, padded with zeros: "5" is 500 ms, "05" 50 ms, "1234" 123 ms.
    std::string padded = fraction + "000";
    const std::vector<char32_t> codePoints = platform::Utf8::codePoints(padded);
    std::string firstThree;
    for (std::size_t i = 0; i < 3 && i < codePoints.size(); ++i) platform::Utf8::append(firstThree, codePoints[i]);
    // The padding ensures three characters. The fallback to 0 covers those that count as numeric
    // without being ASCII digits.
    milliseconds = asciiDecimal(firstThree).value_or(0);
  }
  // Fields are cut to their limits and nothing carries over: "1:75" becomes 1:59.000, not
  // 2:15.000.
  return MinSecsPosition{std::clamp<std::int64_t>(*minutes, 0, 999), std::clamp<std::int64_t>(*seconds, 0, 59),
                         std::clamp<std::int64_t>(milliseconds, 0, 999)};
}

std::optional<MinSecsPosition> MinSecsPosition::at(double seconds) {
  if (!std::isfinite(seconds)) return std::nullopt;
  const double clamped = std::max(seconds, 0.0);
  // Rounds to whole milliseconds before splitting, so carries work out: 59.9996 s is 60000 ms and
  // reads 1:00.000, not 0:60.000. The cap that follows keeps the value within what the integer
  // cast can hold.
  const double totalMs = std::round(clamped * 1000.0);
  // 999:59.999 is the last writable position; anything later is capped there by the minutes.
  const auto total = static_cast<std::int64_t>(std::min(totalMs, 9.0e15));
  return MinSecsPosition{std::min<std::int64_t>(total / 60000, 999), (total % 60000) / 1000, total % 1000};
}

std::string MinSecsPosition::text() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%lld:%02lld.%03lld", static_cast<long long>(minutes),
                static_cast<long long>(seconds), static_cast<long long>(milliseconds));
  return buffer;
}

// Bars and beats count from 1 and ticks from 0, and the ticks may be left out. "0|1" is refused,
// whereas "5|9" with four beats to the bar is cut to 5|4|000.
std::optional<BarsBeatsPosition> BarsBeatsPosition::parse(std::string_view text, std::int64_t beatsPerBar) {
  const std::string trimmed = trimmedBlanks(text);
  if (trimmed.find('|') == std::string::npos) return std::nullopt;
  std::vector<std::string> parts = pieces(trimmed, '|');
  if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
  for (auto& part : parts) part = trimmedBlanks(part);
  const auto bar = wholeNumber(parts[0]);
  if (!bar || *bar < 1) return std::nullopt;
  const auto beat = wholeNumber(parts[1]);
  if (!beat || *beat < 1) return std::nullopt;
  std::int64_t tick = 0;
  if (parts.size() == 3) {
    const auto read = wholeNumber(parts[2]);
    if (!read) return std::nullopt;
    tick = *read;
  }
  // Bar and beat need only an upper limit, as values below 1 were refused above. The limit for
  // beats is at least 1 even if `beatsPerBar` is 0 or negative.
  return BarsBeatsPosition{std::min<std::int64_t>(*bar, 9999), std::min<std::int64_t>(*beat, std::max<std::int64_t>(beatsPerBar, 1)),
                           std::clamp<std::int64_t>(tick, 0, kTicksPerBeat - 1)};
}

std::string BarsBeatsPosition::text() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%lld|%lld|%03lld", static_cast<long long>(bar), static_cast<long long>(beat),
                static_cast<long long>(tick));
  return buffer;
}

std::optional<double> SpotPosition::seconds(std::string_view text, const SpotTempo& tempo) {
  if (const auto position = BarsBeatsPosition::parse(text, tempo.beatsPerBar)) {
    // Counts the beats since 1|1|000. At 120 BPM in 4/4, 3|2|000 is 2 * 4 + 1 = 9 beats of 0.5 s,
    // which gives 4.5 s.
    const double beats = static_cast<double>((position->bar - 1) * tempo.beatsPerBar + (position->beat - 1)) +
                         static_cast<double>(position->tick) / static_cast<double>(BarsBeatsPosition::kTicksPerBeat);
    const double result = beats * secondsPerBeat(tempo);
    // At 0 BPM a beat is infinitely long, and zero beats times infinity is not a number; this test
    // catches both.
    if (!std::isfinite(result)) return std::nullopt;
    return result;
  }
  if (const auto position = MinSecsPosition::parse(text)) {
    return static_cast<double>(position->minutes * 60 + position->seconds) +
           static_cast<double>(position->milliseconds) / 1000.0;
  }
  return std::nullopt;
}

std::string SpotPosition::converted(std::string_view text, SpotPositionFormat to, const SpotTempo& tempo) {
  const std::string trimmed = trimmedBlanks(text);
  if (trimmed.empty()) return {};
  const auto read = seconds(trimmed, tempo);
  // An empty reading has two causes, and parsing again tells them apart: a valid bar position
  // without a usable tempo, or text that is no position at all.
  if (!read && BarsBeatsPosition::parse(trimmed, tempo.beatsPerBar)) {
    // Bars and beats at a tempo that gives no time: keep what was typed rather than invent a time.
    return trimmed;
  }
  // Text that is no position counts as time zero, so "abc" converts to 0:00.000.
  const double time = read.value_or(0.0);
  if (to == SpotPositionFormat::minSecs) return MinSecsPosition::at(time).value_or(MinSecsPosition{}).text();
  const double perBeat = secondsPerBeat(tempo);
  // Without a finite, positive beat length no bar can be worked out, so the trimmed text is
  // returned unchanged.
  if (!std::isfinite(perBeat) || perBeat <= 0) return trimmed;
  const std::int64_t beatsPerBar = std::max<std::int64_t>(tempo.beatsPerBar, 1);
  // Rounds to whole ticks before splitting, so a tick that rounds up carries into the beat and the
  // bar.
  const double totalTicksReal =
      std::round(std::max(time, 0.0) / perBeat * static_cast<double>(BarsBeatsPosition::kTicksPerBeat));
  const auto totalTicks = static_cast<std::int64_t>(std::min(totalTicksReal, 9.0e15));
  const std::int64_t beats = totalTicks / BarsBeatsPosition::kTicksPerBeat;
  BarsBeatsPosition position;
  // Division gives the full bars passed and the remainder the beats into the next, each raised by
  // 1 to count from 1. In 4/4, 9 beats are 2 bars and 1 beat, which gives 3|2.
  position.bar = std::clamp<std::int64_t>(beats / beatsPerBar + 1, 1, 9999);
  position.beat = std::clamp<std::int64_t>(beats % beatsPerBar + 1, 1, beatsPerBar);
  position.tick = std::clamp<std::int64_t>(totalTicks % BarsBeatsPosition::kTicksPerBeat, 0, 479);
  return position.text();
}

}  // namespace orvin2

/*
 * Rewrites a bounce range so that both ends use one notation, going through samples counted from
 * the session's start. SessionClock::fromSessionInfo picks the sample rate, start timecode and
 * timecode rate out of the report text; samplePosition uses that clock to turn one text into a
 * sample number; inOneNotation calls it for each end when the two shapes differ. Text that cannot
 * be read gives an empty optional rather than an error, and inOneNotation then hands the range
 * back untouched.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TimelineNotation.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "Orvin2Shared/Models/Export/TimeStringOrder.h"
#include "Platform/Text/BlankTrimmed.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {

namespace {

using Shape = TimeStringOrder::Shape;

// Empty text counts as not digits, so callers may pass the text straight to from_chars afterwards;
// their own length limits rule out overflow.
bool isAsciiDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The location type the bounce sends a text as: every shape it cannot name goes as timecode.
Shape sentAs(std::string_view text) {
  const Shape shape = TimeStringOrder::shape(text);
  return shape == Shape::unknown ? Shape::timecode : shape;
}

// A header's comparison form: upper-cased ASCII letters and digits only.
std::string headerKey(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') key.push_back(static_cast<char>(c - 'a' + 'A'));
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) key.push_back(c);
  }
  return key;
}

// The first value of the header line named `name`, trimmed; nothing when absent or empty.
std::optional<std::string> headerValue(std::string_view report, std::string_view name) {
  const std::string wanted = headerKey(name);
  std::size_t position = 0;
  while (position <= report.size()) {
    std::size_t end = report.find('\n', position);
    if (end == std::string_view::npos) end = report.size();
    std::string_view line = report.substr(position, end - position);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only the first colon splits the line, so a value such as 01:00:00:00 keeps its own colons.
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && headerKey(line.substr(0, colon)) == wanted) {
      std::string_view value = platform::blankTrimmed(line.substr(colon + 1));
      // The first line with the wanted name decides: an empty value ends the search, and a later
      // line of the same name is not looked at.
      if (value.empty()) return std::nullopt;
      return std::string(value);
    }
    position = end + 1;
  }
  return std::nullopt;
}

// Reads the first number anywhere in the text and ignores what follows it: "29.97 Drop Frame"
// gives 29.97. Reading starts at a digit, so a sign before it is not seen.
std::optional<double> leadingNumber(std::string_view text) {
  const auto first = text.find_first_of("0123456789");
  if (first == std::string_view::npos) return std::nullopt;
  double value = 0;
  const char* begin = text.data() + first;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end == begin || !std::isfinite(value)) return std::nullopt;
  return value;
}

struct TimecodeFields {
  std::int64_t hours = 0, minutes = 0, seconds = 0, frames = 0;
};

// Splits at colons and semicolons, and needs exactly four numbers. Empty pieces are passed over
// and do not count as fields.
std::optional<TimecodeFields> timecodeFields(std::string_view text) {
  std::vector<std::int64_t> fields;
  std::size_t position = 0;
  text = platform::blankTrimmed(text);
  while (position <= text.size()) {
    std::size_t end = text.find_first_of(":;", position);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = text.substr(position, end - position);
    if (!piece.empty()) {
      // Nine digits at most keep each field, and the products frameCount forms from it, well
      // inside 64 bits.
      if (!isAsciiDigits(piece) || piece.size() > 9) return std::nullopt;
      std::int64_t value = 0;
      std::from_chars(piece.data(), piece.data() + piece.size(), value);
      fields.push_back(value);
    }
    position = end + 1;
  }
  if (fields.size() != 4) return std::nullopt;
  return TimecodeFields{fields[0], fields[1], fields[2], fields[3]};
}

// The frames counted from 00:00:00:00, drop-frame numbers skipped.
std::int64_t frameCount(const TimecodeFields& time, const TimecodeRate& rate) {
  const std::int64_t totalMinutes = time.hours * 60 + time.minutes;
  std::int64_t count = (totalMinutes * 60 + time.seconds) * rate.framesPerSecond + time.frames;
  // Two numbers are skipped per minute at 30 and four at 60, except in each tenth minute.
  // 00:10:00:00 at 30 gives 18000 - 2 * (10 - 1) = 17982 frames.
  if (rate.dropFrame) count -= (rate.framesPerSecond / 15) * (totalMinutes - totalMinutes / 10);
  return count;
}

}  // namespace

std::optional<TimecodeRate> TimecodeRate::fromText(std::string_view text) {
  const std::optional<double> number = leadingNumber(text);
  if (!number || *number < 1 || *number > 1000) return std::nullopt;
  TimecodeRate rate;
  rate.framesPerSecond = static_cast<int>(std::lround(*number));
  // 29.97 rounds to 30 and differs from it by 0.03, so it is pulled down; 25 differs by nothing
  // and is not.
  rate.pulledDown = std::fabs(*number - rate.framesPerSecond) > 0.001;
  const std::string lower = platform::CaseMapping::lowercased(text);
  // "Non-Drop" also contains "drop", so "non" has to be ruled out as well.
  const bool saysDrop = lower.find("drop") != std::string::npos && lower.find("non") == std::string::npos;
  // Only 30 and 60 frame counts have a drop-frame form.
  rate.dropFrame = saysDrop && (rate.framesPerSecond == 30 || rate.framesPerSecond == 60);
  return rate;
}

std::optional<SessionClock> SessionClock::fromSessionInfo(std::string_view report) {
  const std::optional<std::string> rateText = headerValue(report, "SAMPLE RATE");
  const std::optional<std::string> start = headerValue(report, "SESSION START TIMECODE");
  if (!rateText || !start) return std::nullopt;
  const std::optional<double> sampleRate = leadingNumber(*rateText);
  if (!sampleRate || *sampleRate <= 0) return std::nullopt;
  SessionClock clock;
  clock.sampleRate = *sampleRate;
  clock.startTimecode = *start;
  // The format is optional: without a readable one the clock still converts samples and minutes
  // and seconds.
  if (std::optional<std::string> format = headerValue(report, "TIMECODE FORMAT")) {
    clock.timecodeRate = TimecodeRate::fromText(*format);
  }
  return clock;
}

std::optional<std::int64_t> TimelineNotation::samplePosition(std::string_view text, const SessionClock& clock) {
  const std::string_view value = platform::blankTrimmed(text);
  long double seconds = 0;
  switch (TimeStringOrder::shape(value)) {
    case Shape::samples: {
      // Eighteen digits always fit in 64 bits. This branch returns directly, so neither the sample
      // rate nor the upper limit at the end applies.
      if (!isAsciiDigits(value) || value.size() > 18) return std::nullopt;
      std::int64_t samples = 0;
      std::from_chars(value.data(), value.data() + value.size(), samples);
      return samples;
    }
    case Shape::minSecs: {
      const std::optional<TimeStringOrder::ComparableValue> position = TimeStringOrder::comparableValue(value);
      if (!position || !std::isfinite(position->value) || position->value < 0) return std::nullopt;
      seconds = position->value;
      break;
    }
    case Shape::timecode: {
      if (!clock.timecodeRate) return std::nullopt;
      const std::optional<TimecodeFields> fields = timecodeFields(value);
      const std::optional<TimecodeFields> start = timecodeFields(clock.startTimecode);
      if (!fields || !start) return std::nullopt;
      const TimecodeRate& rate = *clock.timecodeRate;
      // Both timecodes are counted before subtracting, so skipped drop-frame numbers cancel
      // correctly. With a start of 01:00:00:00 at 25 frames, 01:00:10:00 is 250 frames, thus 10
      // seconds, or 480000 samples at 48000 Hz.
      const std::int64_t frames = frameCount(*fields, rate) - frameCount(*start, rate);
      if (frames < 0) return std::nullopt;
      // A pulled-down frame lasts 1001/1000 of its nominal time: 30 frames counted at 29.97 take
      // 1.001 seconds.
      seconds = static_cast<long double>(frames) * (rate.pulledDown ? 1001 : 1000) /
                (static_cast<long double>(rate.framesPerSecond) * 1000);
      break;
    }
    case Shape::barsBeats:
    case Shape::unknown:
      return std::nullopt;
  }
  const long double samples = seconds * static_cast<long double>(clock.sampleRate);
  // The limit keeps the result within what llround can return as a 64-bit integer.
  if (!std::isfinite(static_cast<double>(samples)) || samples > 9.0e15L) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(samples));
}

std::string TimelineNotation::mixedNotationReason(const BounceTimeline& range) {
  // Quotes both ends as they stand in the range. A failed inOneNotation returns the range it was
  // given, so its result still shows the original texts here.
  return "its range is written in two notations (" + range.start + " \u2192 " + range.stop +
         "), which this Pro Tools can\u2019t bounce \u2014 give both ends in one notation (bars and beats can\u2019t "
         "be converted)";
}

TimelineNotation::Unified TimelineNotation::inOneNotation(const BounceTimeline& range,
                                                          const std::optional<SessionClock>& clock) {
  // Compares the types as sent, not the raw shapes: an unknown text beside a timecode passes
  // unchanged as one notation, although samplePosition could not read it.
  if (sentAs(range.start) == sentAs(range.stop)) return {.range = range, .oneNotation = true};
  if (clock) {
    const std::optional<std::int64_t> start = samplePosition(range.start, *clock);
    const std::optional<std::int64_t> stop = samplePosition(range.stop, *clock);
    // Both ends must convert, since replacing just one could leave the range mixed. An end already
    // in samples is rewritten too, from its parsed number.
    if (start && stop) {
      return {.range = BounceTimeline{std::to_string(*start), std::to_string(*stop)}, .oneNotation = true};
    }
  }
  return {.range = range, .oneNotation = false};
}

}  // namespace orvin2

/*
 * Converts timeline positions between sample counts and text. The overloads that take a bare
 * sample rate wrap it in a scale with default values and forward to the overloads that take a
 * scale, which pass it through sane() before any arithmetic divides by it. Reading splits the
 * text, reads each piece strictly, computes in double and lets checked() round and bound the
 * result; a plain sample count skips the double and meets the same bound directly. Writing has no
 * failure result, while reading answers nothing for text it can't accept. No state is kept between
 * calls.
 */
#include "StandIns/ProTools/TimelineText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>

namespace standin {
namespace {

// About 24 hours at 192 kHz: anything beyond is not a position the stand-in takes seriously.
constexpr std::int64_t kMaxSamples = std::int64_t{192000} * 60 * 60 * 24;

// Eighteen digits always fit a 64-bit integer, so longer text is refused up front. from_chars
// stops quietly at the first foreign character, so the end must be compared too: "12a" is nothing,
// not 12. It also accepts a leading minus, hence the test for negative values.
std::optional<std::int64_t> digits(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// The character filter is needed because from_chars would also read a sign, an exponent, "inf" and
// "nan" as a double. Text such as "1.2.3" passes the filter but fails the end test.
std::optional<double> decimal(std::string_view text) {
  if (text.empty() || text.size() > 32) return std::nullopt;
  for (char c : text) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.')) return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Empty pieces are kept: "1::2" gives "1", "" and "2", and digits() or decimal() then refuses the
// empty one. The pieces are views into `text` and live no longer than its characters.
std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // Running to i == text.size() treats the end as a separator, which is what stores the last
  // piece.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

// The range is tested before rounding, because llround has no defined result for a value that
// doesn't fit. The upper bound itself is accepted.
std::optional<std::int64_t> checked(double samples) {
  if (!std::isfinite(samples) || samples < 0 || samples > static_cast<double>(kMaxSamples)) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(samples));
}

// Reads "m:ss" or "h:mm:ss", with decimals only in the last piece. "1:02:03.5" is 3.5 + 2 * 60 + 1
// * 3600 = 3723.5 seconds, or 178728000 samples at 48000. Pieces aren't held to 59, so "0:90" is
// 90 seconds.
std::optional<std::int64_t> parseMinSecs(std::string_view text, std::int64_t rate) {
  const auto pieces = split(text, ":");
  if (pieces.size() < 2 || pieces.size() > 3) return std::nullopt;
  const auto seconds = decimal(pieces.back());
  if (!seconds) return std::nullopt;
  double total = *seconds;
  double scale = 60;
  // The decrement sits in the condition, so the walk starts at the piece before the seconds and
  // ends after index 0 without the unsigned index being used wrapped.
  for (std::size_t i = pieces.size() - 1; i-- > 0;) {
    const auto n = digits(pieces[i]);
    if (!n) return std::nullopt;
    total += static_cast<double>(*n) * scale;
    scale *= 60;
  }
  return checked(total * static_cast<double>(rate));
}

// The seconds of one beat, and of one tick, at the scale's tempo and meter.
double beatSeconds(const TimelineScale& scale) {
  // Tempo counts quarter notes, so the denominator scales the beat: 120 in 6/8 gives 0.5 * 4 / 8 =
  // 0.25 seconds.
  return 60.0 / scale.tempoBpm * 4.0 / static_cast<double>(scale.meterDenominator);
}

// 960 in 4/4, 480 in 6/8. sane() caps the denominator at 64, so the result is at least 60 and can
// be divided by.
std::int64_t ticksPerBeat(const TimelineScale& scale) {
  return TimelineText::kTicksPerQuarterNote * 4 / scale.meterDenominator;
}

// With a start of 108000 frames at 30 frames per second, "01:00:02:00" is frame 108060, thus 60
// frames into the session, or 96000 samples at 48000.
std::optional<std::int64_t> parseTimeCode(std::string_view text, const TimelineScale& scale) {
  const auto frames = TimelineText::timecodeFrames(text, scale.timecodeFps);
  if (!frames || *frames < scale.timecodeStartFrames) return std::nullopt;
  return checked(static_cast<double>(*frames - scale.timecodeStartFrames) / static_cast<double>(scale.timecodeFps) *
                 static_cast<double>(scale.sampleRate));
}

// "2|3|480" in 4/4 at 120 is 4 + 2 + 480 / 960 = 6.5 beats of 0.5 seconds, or 156000 samples at
// 48000.
std::optional<std::int64_t> parseBarsBeats(std::string_view text, const TimelineScale& scale) {
  const auto pieces = split(text, "|");
  if (pieces.size() < 2 || pieces.size() > 3) return std::nullopt;
  const auto bar = digits(pieces[0]);
  const auto beat = digits(pieces[1]);
  // A left-out third piece means zero ticks, but "1|1|" has an empty third piece and is refused.
  const auto ticks = pieces.size() == 3 ? digits(pieces[2]) : std::optional<std::int64_t>(0);
  if (!bar || !beat || !ticks || *bar < 1 || *bar > 100000 || *beat < 1 || *beat > scale.meterNumerator ||
      *ticks >= ticksPerBeat(scale)) {
    return std::nullopt;
  }
  const double beats = static_cast<double>((*bar - 1) * scale.meterNumerator + (*beat - 1)) +
                       static_cast<double>(*ticks) / static_cast<double>(ticksPerBeat(scale));
  return checked(beats * beatSeconds(scale) * static_cast<double>(scale.sampleRate));
}

// Each unusable field is replaced on its own and the others stay. The negated tempo test also
// catches NaN, for which every comparison is false. The start frames pass through unchanged.
TimelineScale sane(TimelineScale scale) {
  if (scale.sampleRate <= 0) scale.sampleRate = 48000;
  if (scale.timecodeFps <= 0) scale.timecodeFps = TimelineText::kFramesPerSecond;
  if (!(scale.tempoBpm > 0) || !std::isfinite(scale.tempoBpm)) scale.tempoBpm = 120;
  if (scale.meterNumerator <= 0) scale.meterNumerator = 4;
  if (scale.meterDenominator <= 0 || scale.meterDenominator > 64) scale.meterDenominator = 4;
  return scale;
}

}  // namespace

std::optional<TimelineUnit> TimelineText::unit(std::string_view token) {
  if (token == "TLType_Samples" || token == "Samples") return TimelineUnit::samples;
  if (token == "TLType_MinSecs" || token == "MinSecs") return TimelineUnit::minSecs;
  if (token == "TLType_TimeCode" || token == "TimeCode") return TimelineUnit::timeCode;
  if (token == "TLType_Seconds" || token == "Seconds") return TimelineUnit::seconds;
  if (token == "TLType_Frames" || token == "Frames") return TimelineUnit::frames;
  if (token == "TLType_BarsBeats" || token == "BarsBeats") return TimelineUnit::barsBeats;
  return std::nullopt;
}

std::string_view TimelineText::token(TimelineUnit unit) {
  switch (unit) {
    case TimelineUnit::samples: return "TLType_Samples";
    case TimelineUnit::minSecs: return "TLType_MinSecs";
    case TimelineUnit::timeCode: return "TLType_TimeCode";
    case TimelineUnit::seconds: return "TLType_Seconds";
    case TimelineUnit::frames: return "TLType_Frames";
    case TimelineUnit::barsBeats: return "TLType_BarsBeats";
  }
  return "TLType_Samples";
}

std::string TimelineText::format(std::int64_t samples, TimelineUnit unit, std::int64_t sampleRate) {
  return format(samples, unit, TimelineScale{.sampleRate = sampleRate});
}

std::optional<std::int64_t> TimelineText::parse(std::string_view text, std::optional<TimelineUnit> unit,
                                                std::int64_t sampleRate) {
  return parse(text, unit, TimelineScale{.sampleRate = sampleRate});
}

// Colons and semicolons may be mixed. The fields aren't held to clock ranges, so "00:00:90:00"
// equals "00:01:30:00"; at 30 frames per second "00:01:00:15" is 60 * 30 + 15 = 1815.
std::optional<std::int64_t> TimelineText::timecodeFrames(std::string_view text, std::int64_t fps) {
  const auto pieces = split(text, ":;");
  if (pieces.size() != 4 || fps <= 0) return std::nullopt;
  std::int64_t n[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const auto v = digits(pieces[i]);
    if (!v || *v > 1000000) return std::nullopt;
    n[i] = *v;
  }
  return (n[0] * 3600 + n[1] * 60 + n[2]) * fps + n[3];
}

std::string TimelineText::format(std::int64_t samples, TimelineUnit unit, const TimelineScale& given) {
  const TimelineScale scale = sane(given);
  const std::int64_t rate = scale.sampleRate;
  switch (unit) {
    case TimelineUnit::samples: return std::to_string(samples);
    case TimelineUnit::minSecs: {
      // Multiplying first keeps the fraction that integer division would drop: 47999 samples at
      // 48000 give 999 milliseconds, cut rather than rounded. Minutes don't roll over into hours,
      // so 3723500 milliseconds are written "62:03.500".
      const std::int64_t millis = samples * 1000 / rate;
      return fmt::format("{}:{:02}.{:03}", millis / 60000, (millis / 1000) % 60, millis % 1000);
    }
    case TimelineUnit::timeCode: {
      const std::int64_t fps = scale.timecodeFps;
      const std::int64_t frames = samples * fps / rate + scale.timecodeStartFrames;
      const std::int64_t seconds = frames / fps;
      return fmt::format("{:02}:{:02}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60, frames % fps);
    }
    case TimelineUnit::seconds: return fmt::format("{:.6f}", static_cast<double>(samples) / static_cast<double>(rate));
    // Counts from session start; unlike time code, the session's start frames aren't added.
    case TimelineUnit::frames: return std::to_string(samples * scale.timecodeFps / rate);
    case TimelineUnit::barsBeats: {
      // Rounds to whole ticks before splitting, so that a round-up carries into the beat and bar.
      // At 48000 and 120 in 4/4, sample 23999 is 959.96 ticks, becomes 960 and is written
      // "1|2|000" instead of showing 960 ticks.
      const auto ticks = static_cast<std::int64_t>(std::llround(static_cast<double>(samples) / static_cast<double>(rate) /
                                                                beatSeconds(scale) *
                                                                static_cast<double>(ticksPerBeat(scale))));
      const std::int64_t beats = ticks / ticksPerBeat(scale);
      return fmt::format("{}|{}|{:03}", beats / scale.meterNumerator + 1, beats % scale.meterNumerator + 1,
                         ticks % ticksPerBeat(scale));
    }
  }
  return std::to_string(samples);
}

std::optional<std::int64_t> TimelineText::parse(std::string_view text, std::optional<TimelineUnit> unit,
                                                const TimelineScale& given) {
  const TimelineScale scale = sane(given);
  const std::int64_t rate = scale.sampleRate;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // A bar line wins over any colons. Text without either counts as samples, so "2.5" without a
  // unit is refused by digits() and not taken as seconds.
  if (!unit) {
    const auto colons = std::count(text.begin(), text.end(), ':') + std::count(text.begin(), text.end(), ';');
    unit = text.find('|') != std::string_view::npos ? TimelineUnit::barsBeats
           : colons == 0                            ? TimelineUnit::samples
           : colons == 3                            ? TimelineUnit::timeCode
                                                    : TimelineUnit::minSecs;
  }
  switch (*unit) {
    case TimelineUnit::samples: {
      const auto n = digits(text);
      return n && *n <= kMaxSamples ? n : std::nullopt;
    }
    case TimelineUnit::minSecs: return parseMinSecs(text, rate);
    case TimelineUnit::timeCode: return parseTimeCode(text, scale);
    case TimelineUnit::seconds: {
      const auto s = decimal(text);
      return s ? checked(*s * static_cast<double>(rate)) : std::nullopt;
    }
    case TimelineUnit::frames: {
      const auto f = digits(text);
      return f ? checked(static_cast<double>(*f) * static_cast<double>(rate) / static_cast<double>(scale.timecodeFps))
               : std::nullopt;
    }
    case TimelineUnit::barsBeats: return parseBarsBeats(text, scale);
  }
  return std::nullopt;
}

}  // namespace standin

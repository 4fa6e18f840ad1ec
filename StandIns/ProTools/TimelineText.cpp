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

std::optional<std::int64_t> digits(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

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

std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

std::optional<std::int64_t> checked(double samples) {
  if (!std::isfinite(samples) || samples < 0 || samples > static_cast<double>(kMaxSamples)) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(samples));
}

std::optional<std::int64_t> parseMinSecs(std::string_view text, std::int64_t rate) {
  const auto pieces = split(text, ":");
  if (pieces.size() < 2 || pieces.size() > 3) return std::nullopt;
  const auto seconds = decimal(pieces.back());
  if (!seconds) return std::nullopt;
  double total = *seconds;
  double scale = 60;
  for (std::size_t i = pieces.size() - 1; i-- > 0;) {
    const auto n = digits(pieces[i]);
    if (!n) return std::nullopt;
    total += static_cast<double>(*n) * scale;
    scale *= 60;
  }
  return checked(total * static_cast<double>(rate));
}

std::optional<std::int64_t> parseTimeCode(std::string_view text, std::int64_t rate) {
  const auto pieces = split(text, ":;");
  if (pieces.size() != 4) return std::nullopt;
  std::int64_t n[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const auto v = digits(pieces[i]);
    if (!v || *v > 1000000) return std::nullopt;
    n[i] = *v;
  }
  const double seconds = static_cast<double>(n[0] * 3600 + n[1] * 60 + n[2]) +
                         static_cast<double>(n[3]) / static_cast<double>(TimelineText::kFramesPerSecond);
  return checked(seconds * static_cast<double>(rate));
}

}  // namespace

std::optional<TimelineUnit> TimelineText::unit(std::string_view token) {
  if (token == "TLType_Samples" || token == "Samples") return TimelineUnit::samples;
  if (token == "TLType_MinSecs" || token == "MinSecs") return TimelineUnit::minSecs;
  if (token == "TLType_TimeCode" || token == "TimeCode") return TimelineUnit::timeCode;
  if (token == "TLType_Seconds" || token == "Seconds") return TimelineUnit::seconds;
  if (token == "TLType_Frames" || token == "Frames") return TimelineUnit::frames;
  return std::nullopt;
}

std::string_view TimelineText::token(TimelineUnit unit) {
  switch (unit) {
    case TimelineUnit::samples: return "TLType_Samples";
    case TimelineUnit::minSecs: return "TLType_MinSecs";
    case TimelineUnit::timeCode: return "TLType_TimeCode";
    case TimelineUnit::seconds: return "TLType_Seconds";
    case TimelineUnit::frames: return "TLType_Frames";
  }
  return "TLType_Samples";
}

std::string TimelineText::format(std::int64_t samples, TimelineUnit unit, std::int64_t sampleRate) {
  const std::int64_t rate = sampleRate > 0 ? sampleRate : 48000;
  switch (unit) {
    case TimelineUnit::samples: return std::to_string(samples);
    case TimelineUnit::minSecs: {
      const std::int64_t millis = samples * 1000 / rate;
      return fmt::format("{}:{:02}.{:03}", millis / 60000, (millis / 1000) % 60, millis % 1000);
    }
    case TimelineUnit::timeCode: {
      const std::int64_t frames = samples * kFramesPerSecond / rate;
      const std::int64_t seconds = frames / kFramesPerSecond;
      return fmt::format("{:02}:{:02}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60,
                         frames % kFramesPerSecond);
    }
    case TimelineUnit::seconds: return fmt::format("{:.6f}", static_cast<double>(samples) / static_cast<double>(rate));
    case TimelineUnit::frames: return std::to_string(samples * kFramesPerSecond / rate);
  }
  return std::to_string(samples);
}

std::optional<std::int64_t> TimelineText::parse(std::string_view text, std::optional<TimelineUnit> unit,
                                                std::int64_t sampleRate) {
  const std::int64_t rate = sampleRate > 0 ? sampleRate : 48000;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!unit) {
    const auto colons = std::count(text.begin(), text.end(), ':') + std::count(text.begin(), text.end(), ';');
    unit = colons == 0 ? TimelineUnit::samples : colons == 3 ? TimelineUnit::timeCode : TimelineUnit::minSecs;
  }
  switch (*unit) {
    case TimelineUnit::samples: {
      const auto n = digits(text);
      return n && *n <= kMaxSamples ? n : std::nullopt;
    }
    case TimelineUnit::minSecs: return parseMinSecs(text, rate);
    case TimelineUnit::timeCode: return parseTimeCode(text, rate);
    case TimelineUnit::seconds: {
      const auto s = decimal(text);
      return s ? checked(*s * static_cast<double>(rate)) : std::nullopt;
    }
    case TimelineUnit::frames: {
      const auto f = digits(text);
      return f ? checked(static_cast<double>(*f) * static_cast<double>(rate) / kFramesPerSecond) : std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace standin

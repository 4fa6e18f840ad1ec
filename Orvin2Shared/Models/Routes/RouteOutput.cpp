#include "Orvin2Shared/Models/Routes/RouteOutput.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Normalization.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {
namespace {

using CodePoints = std::vector<char32_t>;

bool isWhitespace(char32_t codePoint) { return platform::CharacterProperties::isWhitespace(codePoint); }

std::size_t endOfWhitespace(const CodePoints& text, std::size_t from) {
  while (from < text.size() && isWhitespace(text[from])) ++from;
  return from;
}

// The length of the state note word ("Active." or "Inactive.") that starts at `at`, or 0.
std::size_t stateNoteAt(const CodePoints& text, std::size_t at) {
  static constexpr std::array<std::u32string_view, 2> kNotes{U"Active.", U"Inactive."};
  for (const std::u32string_view note : kNotes) {
    if (text.size() - at >= note.size() && std::equal(note.begin(), note.end(), text.begin() + at)) return note.size();
  }
  return 0;
}

// Step 1: every match of \s*(?:Active|Inactive)\.\s* becomes one space. Written out by hand rather
// than with the regular-expression engine so that a long run of white space costs linear time and
// can never hit the engine's time limit: a match can only start where a run of white space (possibly
// empty) starts, and it exists exactly when the run is followed by a note word.
CodePoints replacingStateNotes(const CodePoints& text) {
  CodePoints result;
  result.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t runEnd = endOfWhitespace(text, position);
    if (const std::size_t note = stateNoteAt(text, runEnd); note != 0) {
      result.push_back(U' ');
      position = endOfWhitespace(text, runEnd + note);
      continue;
    }
    // No match starts anywhere in this run, nor at the character after it.
    const std::size_t next = runEnd < text.size() ? runEnd + 1 : runEnd;
    result.insert(result.end(), text.begin() + static_cast<std::ptrdiff_t>(position),
                  text.begin() + static_cast<std::ptrdiff_t>(next));
    position = next;
  }
  return result;
}

// Step 2: every run of two or more white-space characters becomes one space; a single one stays as
// it is (a lone tab remains a tab).
std::string collapsingWhitespaceRuns(const CodePoints& text) {
  std::string result;
  result.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t runEnd = endOfWhitespace(text, position);
    if (runEnd - position >= 2) {
      result.push_back(' ');
      position = runEnd;
    } else {
      platform::Utf8::append(result, text[position]);
      ++position;
    }
  }
  return result;
}

std::string canonicalName(const std::string& name) {
  return platform::Utf8::isAscii(name) ? name : platform::Normalization::canonicalKey(name);
}

}  // namespace

std::string RouteOutput::scrubbedName(std::string_view name) {
  const CodePoints withoutNotes = replacingStateNotes(platform::Utf8::codePoints(name));
  return platform::CharacterSet::whitespacesAndNewlines().trim(collapsingWhitespaceRuns(withoutNotes));
}

RouteOutput RouteOutput::decode(const platform::Decoder& decoder) {
  decoder.container();
  RouteOutput route;
  route.name = decoder.decode("name", std::string{});
  if (const auto type = decoder.decodeIfPresent<std::string>("type")) {
    route.type = platform::fromRawValue<RouteOutputType>(*type);
  }
  route.mappedOutput = decoder.decodeIfPresent<std::string>("mappedOutput");
  return route;
}

platform::Value RouteOutput::encode() const {
  return platform::KeyedEncoder()
      .encode("name", name)
      .encodeIfPresent("type", type)
      .encodeIfPresent("mappedOutput", mappedOutput)
      .value();
}

bool operator==(const RouteOutput& a, const RouteOutput& b) {
  if (a.type != b.type) return false;
  return a.name == b.name || platform::Normalization::canonicallyEqual(a.name, b.name);
}

}  // namespace orvin2

std::size_t std::hash<orvin2::RouteOutput>::operator()(const orvin2::RouteOutput& route) const {
  std::size_t seed = std::hash<std::string>{}(orvin2::canonicalName(route.name));
  const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
  mix(route.type ? 1 : 0);
  if (route.type) mix(std::hash<std::string_view>{}(platform::rawValue(*route.type)));
  return seed;
}

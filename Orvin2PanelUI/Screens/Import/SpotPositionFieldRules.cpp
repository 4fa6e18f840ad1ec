/*
 * Keeps the box ranges in one table, digits, which both directions rely on: written clamps three
 * values by it to build a text, and commitDraft clamps a typed number by the one box it is given.
 * A draft with foreign characters takes two passes, coming back cleaned first and being read as a
 * number only when the cleaned text is committed in turn.
 */
#include "Orvin2PanelUI/Screens/Import/SpotPositionFieldRules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

namespace {

// One less than the 480 ticks of a beat, since ticks count from 0.
constexpr std::int64_t kMaxTick = 479;

std::int64_t clampInto(std::int64_t value, const SpotPositionFieldRules::Digit& digit) {
  return std::clamp(value, digit.min, digit.max);
}

// The characters of `text` that are numbers, and whether any other was there.
std::pair<std::string, bool> keptNumbers(std::string_view text) {
  std::string kept;
  bool dropped = false;
  for (char32_t codePoint : platform::Utf8::codePoints(text)) {
    // Wider than 0 to 9: a character such as "½" is kept here and turned down later, when
    // commitDraft reads the number.
    if (platform::CharacterProperties::isNumber(codePoint)) {
      platform::Utf8::append(kept, codePoint);
    } else {
      dropped = true;
    }
  }
  return {kept, dropped};
}

}  // namespace

std::array<SpotPositionFieldRules::Digit, 3> SpotPositionFieldRules::digits(bool barsBeats, std::int64_t beatsPerBar) {
  if (!barsBeats) return {{{"Minutes", 0, 999, 1, 42}, {"Seconds", 0, 59, 2, 38}, {"Milliseconds", 0, 999, 3, 46}}};
  // The beat's upper end is held at 1 or more because std::clamp needs min not to exceed max; a
  // meter of 0 beats would otherwise give the range 1...0.
  return {{{"Bar", 1, 9999, 1, 46}, {"Beat", 1, std::max<std::int64_t>(1, beatsPerBar), 1, 34},
           {"Tick", 0, kMaxTick, 3, 46}}};
}

SpotPositionFieldRules::Values SpotPositionFieldRules::unreadableValues(bool barsBeats) {
  return barsBeats ? Values{1, 1, 0} : Values{0, 0, 0};
}

std::string SpotPositionFieldRules::written(bool barsBeats, const Values& values, std::int64_t beatsPerBar) {
  const auto boxes = digits(barsBeats, beatsPerBar);
  const long long first = clampInto(values[0], boxes[0]);
  const long long second = clampInto(values[1], boxes[1]);
  const long long third = clampInto(values[2], boxes[2]);
  char text[96];
  std::snprintf(text, sizeof text, barsBeats ? "%lld|%lld|%03lld" : "%lld:%02lld.%03lld", first, second, third);
  return text;
}

std::string SpotPositionFieldRules::padded(std::int64_t value, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%0*lld", std::max(1, digits), static_cast<long long>(value));
  return text;
}

SpotPositionFieldRules::DraftOutcome SpotPositionFieldRules::commitDraft(std::string_view draft, const Digit& digit,
                                                                         std::int64_t current) {
  auto [kept, dropped] = keptNumbers(draft);
  if (dropped) return {std::move(kept), std::nullopt};
  // A cleared box is not read as 0, so the user can empty it and type on.
  if (kept.empty()) return {};
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(kept.data(), kept.data() + kept.size(), number);
  // Both tests are needed: the error covers overflow and a text without leading digits, the end
  // position a text read only in part, such as "1½", where reading stops after the 1.
  if (error != std::errc() || end != kept.data() + kept.size()) return {};
  const std::int64_t clamped = clampInto(number, digit);
  // For the seconds box "75" becomes 59, which is reported if the box held 5 but not if it already
  // held 59.
  if (clamped == current) return {};
  return {std::nullopt, clamped};
}

}  // namespace orvin2

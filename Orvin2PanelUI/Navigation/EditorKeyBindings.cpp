/*
 * Turns the stored JSON text into chords and back. Reading parses the text into a map from names
 * to character and modifiers, then keeps the members that name an action; effective() lays these
 * over the defaults and timeline() takes plain Escape out of the result. overrides() and decode()
 * share one parser and differ in how they show failure: the first logs it and returns no
 * overrides, the second returns nullopt, so a caller can tell unreadable text from text that
 * overrides nothing.
 */
#include "Orvin2PanelUI/Navigation/EditorKeyBindings.h"

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Text/Graphemes.h"

#include <cstdint>
#include <exception>
#include <map>
#include <set>

namespace orvin2 {

namespace {

using orvin::editor::EventModifiers;
using orvin::editor::KeyEquivalent::escape;
using orvin::editor::KeyShortcut;
using orvin::editor::TimelineKeyBindings;
using orvin::editor::TimelineShortcut;

const platform::Logger& bindingsLog() {
  static const platform::Logger logger("com.varda.Orvin2", "general");
  return logger;
}

// One member value of the stored text: both members required, further members ignored.
struct StoredChord {
  std::string character;
  std::int64_t modifiers = 0;

  static StoredChord decode(const platform::Decoder& decoder) {
    return StoredChord{decoder.decode<std::string>("character"), decoder.decode<std::int64_t>("modifiers")};
  }
};

// Throws DecodingError when the text is not an object of well-formed chords.
EditorKeyBindings::Overrides decodeOrThrow(std::string_view storedText) {
  const platform::Value root = platform::JsonCoding::read(storedText);
  const auto members = platform::decodeValue<std::map<std::string, StoredChord>>(root);
  EditorKeyBindings::Overrides result;
  for (const auto& [name, stored] : members) {
    const auto action = platform::fromRawValue<TimelineShortcut>(name);
    // Drops this one member only; a malformed member has already thrown in decodeValue() and
    // rejected the whole text.
    if (!action || stored.character.empty()) continue;
    // Going through unsigned 64-bit keeps the low 32 bits of whatever number was stored: -1
    // becomes 0xFFFFFFFF and 4294967297 becomes 1, with no range error.
    const auto modifiers = static_cast<std::uint32_t>(static_cast<std::uint64_t>(stored.modifiers) & 0xFFFFFFFFu);
    result.insert_or_assign(*action,
                            KeyShortcut(platform::Graphemes::prefix(stored.character, 1), EventModifiers(modifiers)));
  }
  return result;
}

}  // namespace

std::optional<EditorKeyBindings::Overrides> EditorKeyBindings::decode(std::string_view storedText) {
  // Empty text is not valid JSON, so it has to be answered before the parser can reject it.
  if (storedText.empty()) return Overrides{};
  try {
    return decodeOrThrow(storedText);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

EditorKeyBindings::Overrides EditorKeyBindings::overrides(std::string_view storedText) {
  if (storedText.empty()) return {};
  try {
    return decodeOrThrow(storedText);
  } catch (const std::exception& error) {
    bindingsLog().notice("the stored editor key bindings cannot be read; the defaults apply: {}", error.what());
    return {};
  }
}

TimelineKeyBindings EditorKeyBindings::effective(std::string_view storedText) {
  return effective(overrides(storedText));
}

TimelineKeyBindings EditorKeyBindings::effective(const Overrides& overrides) {
  std::map<TimelineShortcut, std::optional<KeyShortcut>> changes;
  // The optional in `changes` is there for overriding(); each entry added here holds a chord,
  // since Overrides cannot express a missing one.
  for (const auto& [action, chord] : overrides) changes.emplace(action, chord);
  return TimelineKeyBindings::defaults().overriding(changes);
}

TimelineKeyBindings EditorKeyBindings::timeline(std::string_view storedText) {
  const TimelineKeyBindings bindings = effective(storedText);
  const KeyShortcut plainEscape(escape);
  std::set<TimelineShortcut> escapeActions;
  // Searches the merged bindings rather than the overrides, so a default on plain Escape is caught
  // too. The matches are collected first because several actions may share the chord.
  for (const auto& [action, chord] : bindings.map) {
    if (chord == plainEscape) escapeActions.insert(action);
  }
  return bindings.disabling(escapeActions);
}

std::string EditorKeyBindings::encode(const Overrides& overrides) {
  platform::Dictionary members;
  for (const auto& [action, chord] : overrides) {
    // The raw value written here is the name decodeOrThrow() looks up, so the two must stay in
    // step.
    members.set(std::string(platform::rawValue(action)),
                platform::Dictionary{{"character", platform::Value(chord.character())},
                                     {"modifiers", platform::Value(chord.modifiers().rawValue())}});
  }
  try {
    return platform::JsonCoding::write(platform::Value(std::move(members)));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace orvin2

#include "Orvin2PanelUI/Models/Settings/PrintShortcutBindings.h"

#include <exception>

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {

namespace {

const platform::Logger& shortcutsLog() {
  static const platform::Logger logger("com.varda.Orvin2", "general");
  return logger;
}

// The combination a stored member holds, or none when it is not an object with integer
// "keyCode" and "normalizedModifiers" (other members inside are ignored).
std::optional<KeyCombination> storedCombination(const platform::Value& value) {
  const platform::Dictionary* members = value.dictionaryIf();
  if (members == nullptr) return std::nullopt;
  const platform::Value* keyCode = members->find("keyCode");
  const platform::Value* modifiers = members->find("normalizedModifiers");
  if (keyCode == nullptr || modifiers == nullptr) return std::nullopt;
  const std::optional<std::int64_t> code = keyCode->isInteger() ? keyCode->asInt64() : std::nullopt;
  const std::optional<std::int64_t> mask = modifiers->isInteger() ? modifiers->asInt64() : std::nullopt;
  if (!code || !mask) return std::nullopt;
  return KeyCombination{.keyCode = *code, .normalizedModifiers = *mask};
}

}  // namespace

PrintShortcutBindings PrintShortcutBindings::defaults() {
  constexpr std::int64_t optionCommand = KeyCombination::kOption | KeyCombination::kCommand;
  constexpr std::int64_t controlOption = KeyCombination::kControl | KeyCombination::kOption;
  return PrintShortcutBindings{{
      {PrintShortcutAction::soloSelection, {8, optionCommand}},
      {PrintShortcutAction::muteSelection, {8, controlOption}},
      {PrintShortcutAction::soloIndividualTracks, {9, optionCommand}},
      {PrintShortcutAction::fullMix, {3, controlOption}},
  }};
}

std::vector<std::pair<PrintShortcutAction, std::optional<KeyCombination>>> PrintShortcutBindings::ordered() const {
  std::vector<std::pair<PrintShortcutAction, std::optional<KeyCombination>>> result;
  for (const PrintShortcutAction action : platform::allCases<PrintShortcutAction>()) {
    const auto found = combinations.find(action);
    result.emplace_back(action, found != combinations.end() ? std::optional(found->second) : std::nullopt);
  }
  return result;
}

std::vector<std::pair<PrintShortcutAction, KeyCombination>> PrintShortcutBindings::bound() const {
  std::vector<std::pair<PrintShortcutAction, KeyCombination>> result;
  for (const auto& [action, combination] : ordered()) {
    if (combination) result.emplace_back(action, *combination);
  }
  return result;
}

std::optional<std::string> PrintShortcutBindings::rejectionReason(const KeyCombination& combination,
                                                                  PrintShortcutAction action) const {
  constexpr std::int64_t kGlobalModifiers =
      KeyCombination::kCommand | KeyCombination::kOption | KeyCombination::kControl;
  if ((combination.normalizedModifiers & kGlobalModifiers) == 0) return std::string(kNeedsCommandOptionOrControl);
  for (const auto& [other, held] : bound()) {
    if (other != action && held == combination) {
      return combination.displayText() + " is already used by \u201C" + std::string(title(other)) + "\u201D.";
    }
  }
  return std::nullopt;
}

PrintShortcutBindings PrintShortcutBindings::clearing(PrintShortcutAction action) const {
  PrintShortcutBindings copy = *this;
  copy.combinations.erase(action);
  return copy;
}

std::string PrintShortcutBindings::encoded() const {
  platform::Dictionary object;
  for (const auto& [action, combination] : bound()) {
    object.set(std::string(platform::rawValue(action)),
               platform::Dictionary{{"keyCode", combination.keyCode},
                                    {"normalizedModifiers", combination.normalizedModifiers}});
  }
  try {
    return platform::JsonCoding::write(platform::Value(std::move(object)));
  } catch (const std::exception&) {
    return {};
  }
}

PrintShortcutBindings PrintShortcutBindings::load(std::string_view storedText) {
  if (storedText.empty()) return defaults();
  platform::Value stored;
  try {
    stored = platform::JsonCoding::read(storedText);
  } catch (const platform::DecodingError& error) {
    shortcutsLog().error("the stored print shortcuts are not readable, the defaults apply: {}", error.what());
    return defaults();
  }
  const platform::Dictionary* members = stored.dictionaryIf();
  if (members == nullptr) {
    shortcutsLog().error("the stored print shortcuts are not an object, the defaults apply");
    return defaults();
  }
  const PrintShortcutBindings fallback = defaults();
  PrintShortcutBindings bindings;
  for (const auto& [name, value] : *members) {
    const std::optional<PrintShortcutAction> action = platform::fromRawValue<PrintShortcutAction>(name);
    if (!action) continue;
    if (const std::optional<KeyCombination> combination = storedCombination(value)) {
      bindings.combinations[*action] = *combination;
    } else {
      bindings.combinations[*action] = fallback.combinations.at(*action);
      shortcutsLog().error("the stored print shortcut of \u201C{}\u201D is malformed; its default {} applies",
                           title(*action), fallback.combinations.at(*action).displayText());
    }
  }
  return bindings;
}

bool PrintShortcutBindings::readsWhole(std::string_view storedText) {
  if (storedText.empty()) return true;
  platform::Value stored;
  try {
    stored = platform::JsonCoding::read(storedText);
  } catch (const platform::DecodingError&) {
    return false;
  }
  const platform::Dictionary* members = stored.dictionaryIf();
  if (members == nullptr) return false;
  for (const auto& [name, value] : *members) {
    if (platform::fromRawValue<PrintShortcutAction>(name) && !storedCombination(value)) return false;
  }
  return true;
}

}  // namespace orvin2

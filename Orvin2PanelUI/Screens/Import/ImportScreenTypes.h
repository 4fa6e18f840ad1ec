// The small enumerations of the import screen: where an import lands (DestinationType), which field
// of the session settings screen holds the keyboard focus (ImportFocusField) and which session
// template shapes the import (TemplateSource).
//
// Plain values; the raw values are for coding and settings only, never shown.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvin2 {

// The kind of session an import goes into. The import screen only ever uses `currentSession`; the
// other kinds exist so that stored values written by other versions still read.
enum class DestinationType { currentSession, newSession, existingSession, sessionTemplate };

inline constexpr std::array<DestinationType, 4> kAllDestinationTypes{
    DestinationType::currentSession, DestinationType::newSession, DestinationType::existingSession,
    DestinationType::sessionTemplate};

constexpr std::string_view rawValue(DestinationType type) {
  switch (type) {
    case DestinationType::currentSession: return "Current Session";
    case DestinationType::newSession: return "New Session";
    case DestinationType::existingSession: return "Existing Session";
    case DestinationType::sessionTemplate: return "Template";
  }
  return "Current Session";
}

// The case whose raw value is exactly `text` (letter case counts); none for any other text.
constexpr std::optional<DestinationType> destinationType(std::string_view text) {
  for (const DestinationType type : kAllDestinationTypes) {
    if (rawValue(type) == text) return type;
  }
  return std::nullopt;
}

// The field of the session settings screen that has the keyboard focus.
enum class ImportFocusField { destination, spotPosition, sessionName };

// The session template in force: the installed ones, or the one chosen in Settings.
enum class TemplateSource { installed, settings };

constexpr std::string_view rawValue(TemplateSource source) {
  return source == TemplateSource::settings ? "From settings" : "Installed";
}

}  // namespace orvin2

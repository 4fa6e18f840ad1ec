// PTSLVocabulary: the one table of host-version thresholds through which the scripting kit decides
// whether a command exists on the running Pro Tools and which spelling of a token to send.
//
// Three generations are told apart: before 2025.6 (legacy token spellings), from 2025.6 (modern
// prefixed tokens, the clip list, session events, typed timeline locations) and from 2025.10
// (track deletion, track colours, optional timeline rolls). Every function takes the detected host
// version as an optional value; an absent version is an older Pro Tools: every capability answers
// no, timeline rolls are required, and every token takes its legacy spelling.
//
// Pure functions; call from any thread.
#pragma once

#include <optional>
#include <string_view>

#include "VardaProToolsKit/Session/PTSLVersion.h"

namespace varda::protools {

using HostVersion = std::optional<PTSLVersion>;

namespace PTSLVocabulary {

inline constexpr PTSLVersion modernTokensSince{2025, 6, 0};
inline constexpr PTSLVersion clipListSince{2025, 6, 0};
inline constexpr PTSLVersion eventsSince{2025, 6, 0};
inline constexpr PTSLVersion timelineLocationTypeSince{2025, 6, 0};
inline constexpr PTSLVersion trackMutationSince{2025, 10, 0};
inline constexpr PTSLVersion optionalTimelineRollsSince{2025, 10, 0};

// True when `version` is present and at least `threshold`.
constexpr bool isAtLeast(const HostVersion& version, const PTSLVersion& threshold) {
  return version.has_value() && *version >= threshold;
}

constexpr bool usesModernTokens(const HostVersion& version) { return isAtLeast(version, modernTokensSince); }
constexpr bool hasClipList(const HostVersion& version) { return isAtLeast(version, clipListSince); }
constexpr bool hasEvents(const HostVersion& version) { return isAtLeast(version, eventsSince); }
constexpr bool hasTimelineLocationType(const HostVersion& version) {
  return isAtLeast(version, timelineLocationTypeSince);
}
constexpr bool hasDeleteTracks(const HostVersion& version) { return isAtLeast(version, trackMutationSince); }
constexpr bool hasTrackColors(const HostVersion& version) { return isAtLeast(version, trackMutationSince); }
// Whether a timeline-selection body must carry its roll fields.
constexpr bool requiresTimelineRolls(const HostVersion& version) {
  return !isAtLeast(version, optionalTimelineRollsSince);
}

// The legacy spelling before 2025.6 (or for an unknown host), the modern one from then on.
constexpr std::string_view pick(const HostVersion& version, std::string_view legacy, std::string_view modern) {
  return usesModernTokens(version) ? modern : legacy;
}

constexpr std::string_view exportSessionInfoOutputTypeString(const HostVersion& version) {
  return pick(version, "ESI_String", "ESIOType_String");
}
constexpr std::string_view exportSessionInfoTextFormatUTF8(const HostVersion& version) {
  return pick(version, "UTF8", "TFFormat_UTF8");
}

// The time-format field of the session-info export: the JSON key to write and the token under it.
struct TimeField {
  std::string_view field;
  std::string_view value;
  friend constexpr bool operator==(const TimeField&, const TimeField&) = default;
};
constexpr TimeField exportSessionInfoTimeField(const HostVersion& version) {
  return usesModernTokens(version) ? TimeField{"location_type", "TLType_MinSecs"}
                                   : TimeField{"track_offset_options", "MinSecs"};
}

// PTSL's three-valued boolean; only ever a true or a false token, never the third value.
constexpr std::string_view tripleBool(bool value, const HostVersion& version) {
  return value ? pick(version, "TB_True", "TBool_True") : pick(version, "TB_False", "TBool_False");
}

constexpr std::string_view trackFilterSelected(const HostVersion& version) {
  return pick(version, "Selected", "TLFilter_Selected");
}
constexpr std::string_view trackFilterAll(const HostVersion& version) { return pick(version, "All", "TLFilter_All"); }

}  // namespace PTSLVocabulary

}  // namespace varda::protools

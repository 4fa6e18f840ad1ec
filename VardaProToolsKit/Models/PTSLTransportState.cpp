/*
 * Maps a transport token to a state by searching a small fixed table, and keeps the text of a
 * token it does not find.
 */
#include "VardaProToolsKit/Models/PTSLTransportState.h"

#include <array>
#include <utility>

#include "Platform/Text/CharacterSet.h"

namespace varda::protools {
namespace {

// Entries are compared whole and case-sensitively, so "TS_TransportPlaying" never matches the
// half-speed token and the order of entries does not matter.
constexpr std::array<std::pair<std::string_view, PTSLTransportState::Kind>, 4> kRecognised{{
    {"TS_TransportStopped", PTSLTransportState::Kind::stopped},
    {"TS_TransportPlaying", PTSLTransportState::Kind::playing},
    {"TS_TransportRecording", PTSLTransportState::Kind::recording},
    {"TS_TransportPlayingHalfSpeed", PTSLTransportState::Kind::playingHalfSpeed},
}};

}  // namespace

PTSLTransportState PTSLTransportState::other(std::string token) {
  return PTSLTransportState(Kind::other, std::move(token));
}

PTSLTransportState PTSLTransportState::fromToken(std::string_view token) {
  // Space separators and the tab, never line breaks.
  std::string trimmed = platform::CharacterSet::whitespaces().trim(token);
  for (const auto& [text, kind] : kRecognised) {
    if (trimmed == text) return PTSLTransportState(kind);
  }
  // The trimmed text is what is kept: " TS_X " is stored as "TS_X".
  return other(std::move(trimmed));
}

}  // namespace varda::protools

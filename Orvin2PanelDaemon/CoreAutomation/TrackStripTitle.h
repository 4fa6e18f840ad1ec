// TrackStripTitle: the one table of the track strips the workstation's Edit window shows, each kind
// known by the end of its group's title ("Kick - Audio Track "), and the reading of such a title.
//
// Every strip counts, whatever its kind: audio, aux, VCA, instrument, MIDI and master tracks and
// both kinds of folder. A strip without "Audio IO" pop-ups (a VCA, a basic folder) simply reads as
// having no input or output. The drivers that find strips by their title (route discovery, the
// readers of ProToolsAX) all use this table, so they never disagree about what a strip is. Finding
// a track's strip by its name (ProToolsWindowOps::trackGroupsByPriority) is another rule and does
// not use it.
//
// Pure and thread-safe.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orvin2 {

enum class TrackStripKind { routingFolder, audio, aux, vca, instrument, midi, master, basicFolder };

struct TrackStripTitle {
  struct Suffix {
    std::string_view text;
    TrackStripKind kind;
  };

  static constexpr std::string_view kRoutingFolderSuffix = " - Routing Folder Track ";
  // The title endings of every kind, in the order they are tried; each begins with " - " and ends
  // with a blank.
  static constexpr std::array<Suffix, 8> kSuffixes{{
      {kRoutingFolderSuffix, TrackStripKind::routingFolder},
      {" - Audio Track ", TrackStripKind::audio},
      {" - Aux Track ", TrackStripKind::aux},
      {" - VCA Track ", TrackStripKind::vca},
      {" - Instrument Track ", TrackStripKind::instrument},
      {" - MIDI Track ", TrackStripKind::midi},
      {" - Master Track ", TrackStripKind::master},
      {" - Basic Folder Track ", TrackStripKind::basicFolder},
  }};

  // The track's name, trimmed of blanks and tabs at both ends.
  std::string trackName;
  TrackStripKind kind;

  // Whether a group titled `title` is a track strip: the title ends with one of kSuffixes.
  static bool isStripTitle(std::string_view title);
  // The track name and kind of a strip title; absent for a title that ends with no suffix, or
  // whose name is empty once trimmed. Only the last suffix is removed ("Lead - Audio Track  - Audio
  // Track " names "Lead - Audio Track").
  static std::optional<TrackStripTitle> parse(std::string_view title);

  friend bool operator==(const TrackStripTitle&, const TrackStripTitle&) = default;
};

}  // namespace orvin2

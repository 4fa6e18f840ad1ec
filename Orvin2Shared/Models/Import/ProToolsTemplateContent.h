// ProToolsTemplateContent: what the system knows about a Pro Tools session template once it has
// been read: its folder tracks, its placeable tracks and its route catalogue.
//
// The template reader fills it by opening the template (or the current session) in Pro Tools and
// keeps it in its template cache; the helper returns it to the panel in its answer to a template
// read, and the import screens and settings take template tracks, folders and routes from it (each
// folder becomes an import category routed to the folder's storedRoute()).
//
// Stored form: a keyed object with "sourcePath", "sessionPath" (file URL texts), "folders",
// "tracks" and "routes", all required. Folders and tracks are read tolerantly: a missing colour is
// opaque black, an unknown kind falls back to the first kind, and tracks written before kinds
// existed are read from their older "isAux" flag.
//
// Plain values: copyable, comparable (every field, lists in order); safe to use from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Paths/FileUrl.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

// Whether a folder track of a template routes audio (a routing folder) or only groups tracks.
enum class TemplateFolderKind { routing, basic };
inline constexpr platform::RawValueTable<TemplateFolderKind, 2> kTemplateFolderKindCases{
    "Kind", {{{TemplateFolderKind::routing, "routing"}, {TemplateFolderKind::basic, "basic"}}}};
constexpr const auto& rawValueTable(TemplateFolderKind) { return kTemplateFolderKindCases; }

// The kind of a placeable template track: audio, auxiliary input or VCA.
enum class TemplateTrackKind { audio, aux, vca };
inline constexpr platform::RawValueTable<TemplateTrackKind, 3> kTemplateTrackKindCases{
    "TemplateTrackKind",
    {{{TemplateTrackKind::audio, "audio"}, {TemplateTrackKind::aux, "aux"}, {TemplateTrackKind::vca, "vca"}}}};
constexpr const auto& rawValueTable(TemplateTrackKind) { return kTemplateTrackKindCases; }

struct ProToolsTemplateContent {
  // The opaque black a colour takes when none was stored.
  static constexpr std::uint32_t kDefaultColorArgb = 0xFF000000;

  using TemplateTrackKind = orvin2::TemplateTrackKind;

  // A folder track of the template.
  struct Folder {
    using Kind = TemplateFolderKind;

    std::string name;
    Kind kind = Kind::routing;
    // For a routing folder, the bus that feeds its input.
    std::optional<std::string> inputBus;
    // Alpha, red, green and blue bytes, alpha in the top byte.
    std::uint32_t colorArgb = kDefaultColorArgb;

    // The route through which audio reaches the folder: the input bus, as stored, when it holds a
    // character other than spaces and tabs; the folder's name otherwise.
    std::string storedRoute() const;

    // "name" is required; a missing or null "inputBus" is absent and "colorArgb" opaque black;
    // "kind" gives `basic` only for exactly "basic" and `routing` for anything else (other texts,
    // null, missing). A value of the wrong kind under any key fails.
    static Folder decode(const platform::Decoder& decoder);
    // Writes "name", "inputBus" (only when present), "colorArgb", "kind".
    platform::Value encode() const;

    friend bool operator==(const Folder&, const Folder&) = default;
  };

  // A template track that imported material can be placed on.
  struct TemplateTrack {
    std::string name;
    std::uint32_t colorArgb = kDefaultColorArgb;
    // The folder track that holds the track; absent at the top level.
    std::optional<std::string> folder;
    TemplateTrackKind kind = TemplateTrackKind::audio;

    // "name" is required; a missing or null "colorArgb" is opaque black and "folder" absent.
    // A present "kind" gives `aux` for "aux", `vca` for "vca" and `audio` for any other text; only
    // when "kind" is missing or null is the older flag "isAux" read (true gives `aux`, false or
    // missing `audio`, anything but a flag fails). A value of the wrong kind under any key fails.
    static TemplateTrack decode(const platform::Decoder& decoder);
    // Writes "name", "colorArgb", "folder" (only when present), "kind"; never "isAux".
    platform::Value encode() const;

    friend bool operator==(const TemplateTrack&, const TemplateTrack&) = default;
  };

  // The template file the content was read from (for a read of the current session, that session).
  platform::FileUrl sourcePath;
  // The session that was open in Pro Tools while the content was read.
  platform::FileUrl sessionPath;
  // The folder tracks, in the template's track order.
  std::vector<Folder> folders;
  // The audio, auxiliary input and VCA tracks, in track order.
  std::vector<TemplateTrack> tracks;
  // The template session's output paths and buses.
  std::vector<RouteOutput> routes;

  // The routing folders among `folders`, in their order.
  std::vector<Folder> routingFolders() const;

  // Every key is required; a failing folder, track or route fails the whole content.
  static ProToolsTemplateContent decode(const platform::Decoder& decoder);
  // Writes "sourcePath", "sessionPath", "folders", "tracks", "routes".
  platform::Value encode() const;

  friend bool operator==(const ProToolsTemplateContent&, const ProToolsTemplateContent&) = default;
};

}  // namespace orvin2

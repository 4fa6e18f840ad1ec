// PTSLMainPlaylistOptions: what happens to the main playlists of tracks imported from another
// session (replace the existing ones, overlay the new ones on them, or do not import), as the
// session-data part of the import body carries it.
//
// Two spellings: the raw value is the older token (the only one fromRawValue accepts), modernToken
// the newer one; token(value, version) picks the one the host expects.
// Plain value; every function may be called from any thread.
#pragma once

#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"
#include "VardaProToolsKit/Messaging/TokenSpelling.h"

namespace varda::protools {

enum class PTSLMainPlaylistOptions { replaceExisting, overlayNew, doNotImport };

inline constexpr platform::RawValueTable<PTSLMainPlaylistOptions, 3> kPTSLMainPlaylistOptionsCases{
    "PTSLMainPlaylistOptions",
    {{{PTSLMainPlaylistOptions::replaceExisting, "ImportReplaceExistingPlaylists"},
      {PTSLMainPlaylistOptions::overlayNew, "ImportOverlayNewOnExistingPlaylists"},
      {PTSLMainPlaylistOptions::doNotImport, "DoNotImport"}}}};

constexpr const auto& rawValueTable(PTSLMainPlaylistOptions) { return kPTSLMainPlaylistOptionsCases; }

inline constexpr OtherSpellings<PTSLMainPlaylistOptions, 3> kPTSLMainPlaylistOptionsModernTokens{{
    {PTSLMainPlaylistOptions::replaceExisting, "MPOptions_ImportReplaceExistingPlaylists"},
    {PTSLMainPlaylistOptions::overlayNew, "MPOptions_ImportOverlayNewOnExistingPlaylists"},
    {PTSLMainPlaylistOptions::doNotImport, "MPOptions_DoNotImport"}}};

// The newer spelling, sent to Pro Tools 2025.6 and later.
constexpr std::string_view modernToken(PTSLMainPlaylistOptions value) {
  return otherSpelling(kPTSLMainPlaylistOptionsModernTokens, value);
}

// The spelling to send to `version`: the raw value for an unknown host or one before 2025.6, the
// modern token from then on.
constexpr std::string_view token(PTSLMainPlaylistOptions value, const HostVersion& version) {
  return tokenFor(version, platform::rawValue(value), modernToken(value));
}

}  // namespace varda::protools

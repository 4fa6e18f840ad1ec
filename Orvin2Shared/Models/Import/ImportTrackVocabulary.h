// The vocabulary in which an import or organize job describes how audio is brought into the session
// and how the resulting tracks are shaped: how files are taken in, how tracks are set up per
// category, where the audio lands in time, where new tracks go in the track list, track height, a
// hard pan for a mono track, colouring, the casing of names, and the verdict on a stereo file's
// content. With them come the two operations that compute something: applying a naming style to a
// name (`applied`) and title-casing a text (`titleCased`).
//
// They are fields of the import settings and the import track records; NamingStyle is also a field
// of the export settings. Every value crosses the panel socket inside jobs and is kept in stored
// settings, so the raw values below are a storage and wire format: each is stored as its raw value
// alone and read back case-sensitively, with no other spellings. Note that ImportationType and
// PlaceTracksType store capitalised words with spaces that differ from their labels ("Top Session" is
// stored, "Top of Session" is shown). Labels are display texts for option pickers only, never stored.
// TrackPan and FakeToMono are never offered by a picker and have no labels.
#pragma once

#include <string>
#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

// How the workstation takes the audio files in; passed to its import as the convert, copy or add
// audio operation respectively. Its identity is its raw value.
enum class ImportAudioMode { copyAndConvert, copy, addWithoutCopying };
inline constexpr platform::RawValueTable<ImportAudioMode, 3> kImportAudioModeCases{
    "ImportAudioMode",
    {{{ImportAudioMode::copyAndConvert, "copyAndConvert", "Copy & Convert"},
      {ImportAudioMode::copy, "copy", "Copy"},
      {ImportAudioMode::addWithoutCopying, "addWithoutCopying", "Add without copying"}}}};
constexpr const auto& rawValueTable(ImportAudioMode) { return kImportAudioModeCases; }

// How the imported tracks of a category are set up: by routing them, by recalling track presets from
// the import's presets folder, or by matching them to tracks of the import's session template. Its
// identity is its raw value.
enum class ImportMode { routing, trackPreset, matchTemplate };
inline constexpr platform::RawValueTable<ImportMode, 3> kImportModeCases{
    "ImportMode",
    {{{ImportMode::routing, "routing", "Routing"},
      {ImportMode::trackPreset, "trackPreset", "Track preset"},
      {ImportMode::matchTemplate, "matchTemplate", "Match template"}}}};
constexpr const auto& rawValueTable(ImportMode) { return kImportModeCases; }

// Where in time the imported audio is placed: at the session start, at the timeline selection, at a
// marker (whose position the import settings carry as the spot location) or at the spot location.
enum class ImportationType { sessionStart, selection, marker, spot };
inline constexpr platform::RawValueTable<ImportationType, 4> kImportationTypeCases{
    "ImportationType",
    {{{ImportationType::sessionStart, "Session", "Session Start"},
      {ImportationType::selection, "Selection", "Selection"},
      {ImportationType::marker, "Marker", "Marker"},
      {ImportationType::spot, "Spot", "Spot"}}}};
constexpr const auto& rawValueTable(ImportationType) { return kImportationTypeCases; }

// Where the new tracks go in the track list; with belowATrack the import settings name the anchor
// track.
enum class PlaceTracksType { topOfSession, bottomOfSession, inRoutingFolder, belowATrack };
inline constexpr platform::RawValueTable<PlaceTracksType, 4> kPlaceTracksTypeCases{
    "PlaceTracksType",
    {{{PlaceTracksType::topOfSession, "Top Session", "Top of Session"},
      {PlaceTracksType::bottomOfSession, "Bottom Session", "Bottom of Session"},
      {PlaceTracksType::inRoutingFolder, "Routing Folder", "In Routing Folder"},
      {PlaceTracksType::belowATrack, "Below Track", "Below a Track"}}}};
constexpr const auto& rawValueTable(PlaceTracksType) { return kPlaceTracksTypeCases; }

// The height given to the imported tracks, smallest first. The position in this order (0 for small to
// 3 for jumbo, see trackHeightStep) is part of the meaning: the step that sets heights in the
// workstation steps from it. Its identity is its raw value.
enum class TrackHeight { small, medium, large, jumbo };
inline constexpr platform::RawValueTable<TrackHeight, 4> kTrackHeightCases{
    "TrackHeight",
    {{{TrackHeight::small, "small", "Small"},
      {TrackHeight::medium, "medium", "Medium"},
      {TrackHeight::large, "large", "Large"},
      {TrackHeight::jumbo, "jumbo", "Jumbo"}}}};
constexpr const auto& rawValueTable(TrackHeight) { return kTrackHeightCases; }

// The position of a height in the order small, medium, large, jumbo: 0 to 3.
constexpr int trackHeightStep(TrackHeight height) { return static_cast<int>(height); }

// A hard pan position the import gives a mono track.
enum class TrackPan { hardLeft, hardRight };
inline constexpr platform::RawValueTable<TrackPan, 2> kTrackPanCases{
    "TrackPan", {{{TrackPan::hardLeft, "hardLeft"}, {TrackPan::hardRight, "hardRight"}}}};
constexpr const auto& rawValueTable(TrackPan) { return kTrackPanCases; }

// How the imported tracks are coloured. Its identity is its raw value.
enum class ColourStyle { colorPalette, monochrome, none };
inline constexpr platform::RawValueTable<ColourStyle, 3> kColourStyleCases{
    "ColourStyle",
    {{{ColourStyle::colorPalette, "colorPalette", "Color palette"},
      {ColourStyle::monochrome, "monochrome", "Default"},
      {ColourStyle::none, "none", "None"}}}};
constexpr const auto& rawValueTable(ColourStyle) { return kColourStyleCases; }

// How the letters of a track or file name are cased; see `applied`.
enum class NamingStyle { none, titleCased, uppercased, capitalizedFirst, lowercased };
inline constexpr platform::RawValueTable<NamingStyle, 5> kNamingStyleCases{
    "NamingStyle",
    {{{NamingStyle::none, "none", "As typed"},
      {NamingStyle::titleCased, "titleCased", "Title Casing"},
      {NamingStyle::uppercased, "uppercased", "UPPERCASE"},
      {NamingStyle::capitalizedFirst, "capitalizedFirst", "Capitalize"},
      {NamingStyle::lowercased, "lowercased", "lowercase"}}}};
constexpr const auto& rawValueTable(NamingStyle) { return kNamingStyleCases; }

// The verdict of the panel's stereo-content detection on an audio file: nothing to fold, a stereo
// file whose two channels carry the same content, or content in the left or the right channel only.
enum class FakeToMono { none, fakeStereo, hardPannedLeft, hardPannedRight };
inline constexpr platform::RawValueTable<FakeToMono, 4> kFakeToMonoCases{
    "FakeToMono",
    {{{FakeToMono::none, "none"},
      {FakeToMono::fakeStereo, "fakeStereo"},
      {FakeToMono::hardPannedLeft, "hardPannedLeft"},
      {FakeToMono::hardPannedRight, "hardPannedRight"}}}};
constexpr const auto& rawValueTable(FakeToMono) { return kFakeToMonoCases; }

// `name` cased by `style`, with the full, locale-independent Unicode case mapping (a letter may
// become several: "ß" upper-cases to "SS"):
//   none              the name unchanged;
//   titleCased        titleCased(name);
//   uppercased        the whole name upper-cased;
//   capitalizedFirst  the first user-perceived character upper-cased and the rest exactly as given
//                     ("mIX" gives "MIX"); an empty name stays empty;
//   lowercased        the whole name lower-cased.
// Pure and never fails; ill-formed UTF-8 is read as U+FFFD except under `none`.
std::string applied(NamingStyle style, std::string_view name);

// `text` title-cased: each of the four separators space, ".", "_" and "-" is copied unchanged; in
// each word between them the first user-perceived character is upper-cased and the others are
// lower-cased (each on its own), except that a word already written all in capitals keeps them. So
// "hello WORLD-mix_2.wav" gives "Hello WORLD-Mix_2.Wav", "bass DI" gives "Bass DI" and "(live) take"
// gives "(live) Take": only the first character and those right after a separator are raised. Pure
// and never fails.
std::string titleCased(std::string_view text);

}  // namespace orvin2

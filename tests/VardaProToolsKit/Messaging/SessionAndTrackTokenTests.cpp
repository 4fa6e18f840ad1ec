// The option tokens of the session, track and colour bodies: their raw values, the exact lookup,
// their JSON form, and the one two-spelling enumeration among them.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaProToolsKit/Messaging/Color/Enums/PTSLColorPaletteTarget.h"
#include "VardaProToolsKit/Messaging/Session/Enums/PTSLIOSettings.h"
#include "VardaProToolsKit/Messaging/Session/Enums/PTSLSessionFileType.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLNewTrackType.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLSelectionMode.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLTrackFormat.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLTrackInsertionPoint.h"
#include "VardaProToolsKit/Messaging/Track/Enums/PTSLTrackTimebase.h"

namespace varda::protools {
namespace {

// Pins the text tokens of several enumerations through one generic check, which compares a table
// of values and tokens with the platform lookup in both directions and with the JSON writer. This
// helper makes the lower-case variants for that check, to show that lookup is case-sensitive. Each
// table must list all enumerators in declaration order, as it is compared with allCases as a
// whole. The last test covers the enumeration whose written spelling depends on the host version.
std::string lowerCased(std::string_view text) {
  std::string result(text);
  // The step through unsigned char is needed because tolower is undefined for negative values
  // other than EOF, and char may be signed.
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// Checks the declaration order and tokens of E, that each token is found only exactly (not in
// lower case, not with a space before or after it), that it is written as one JSON string, and
// that PTSL's other names for the values are not accepted.
template <class E>
void expectTokens(const std::vector<std::pair<E, std::string_view>>& expected,
                  const std::vector<std::string_view>& otherNames) {
  std::vector<E> order;
  for (const auto& [value, token] : expected) {
    // Inside this loop, token is the text from the table and hides the function of the same name
    // that the last test calls.
    SCOPED_TRACE(std::string(token));
    order.push_back(value);
    EXPECT_EQ(platform::rawValue(value), token);
    EXPECT_EQ(platform::fromRawValue<E>(token), value);
    // Relies on each token having a capital letter: TT_Audio becomes tt_audio, which must not be
    // found. A token wholly in lower case would be found, and this line would fail.
    EXPECT_EQ(platform::fromRawValue<E>(lowerCased(token)), std::nullopt);
    EXPECT_EQ(platform::fromRawValue<E>(" " + std::string(token)), std::nullopt);
    EXPECT_EQ(platform::fromRawValue<E>(std::string(token) + " "), std::nullopt);
    EXPECT_EQ(platform::JsonCoding::write(platform::encodeValue(value)), "\"" + std::string(token) + "\"");
  }
  // Fails on a missing, extra or reordered enumerator, so a new one must be added to its table at
  // the matching position.
  EXPECT_EQ(platform::allCases<E>(), order);
  EXPECT_EQ(platform::fromRawValue<E>(""), std::nullopt);
  for (const auto name : otherNames) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(platform::fromRawValue<E>(name), std::nullopt);
  }
}

TEST(SessionAndTrackTokenTests, SessionEnumerations) {
  expectTokens<PTSLIOSettings>({{PTSLIOSettings::none, "IO_None"},
                                {PTSLIOSettings::last, "IO_Last"},
                                {PTSLIOSettings::stereoMix, "IO_StereoMix"},
                                {PTSLIOSettings::filmMix51, "IO_51FilmMix"},
                                {PTSLIOSettings::smpteMix51, "IO_51SMPTEMix"},
                                {PTSLIOSettings::dtsMix51, "IO_51DTSMix"},
                                {PTSLIOSettings::userDefined, "IO_UserDefined"}},
                               {"IOSettings_None", "IOSettings_Last", "IOSettings_51FilmMix"});
  // FT_WAV is one letter short of FT_WAVE, so a lookup that matched on a prefix would fail here.
  expectTokens<PTSLSessionFileType>({{PTSLSessionFileType::wave, "FT_WAVE"}, {PTSLSessionFileType::aiff, "FT_AIFF"}},
                                    {"FType_WAVE", "FType_AIFF", "FT_WAV"});
}

TEST(SessionAndTrackTokenTests, TrackEnumerations) {
  // The modern spelling of a two-spelling enumeration is no raw value.
  expectTokens<PTSLNewTrackType>({{PTSLNewTrackType::audio, "TT_Audio"}, {PTSLNewTrackType::basicFolder, "TT_BasicFolder"}},
                                 {"TType_Audio", "TType_BasicFolder", "AudioTrack", "BasicFolder"});
  expectTokens<PTSLSelectionMode>({{PTSLSelectionMode::replace, "SM_Replace"},
                                   {PTSLSelectionMode::add, "SM_Add"},
                                   {PTSLSelectionMode::subtract, "SM_Subtract"}},
                                  {"SMode_Replace", "SMode_Add", "SMode_Subtract"});
  expectTokens<PTSLTrackFormat>({{PTSLTrackFormat::mono, "TF_Mono"}, {PTSLTrackFormat::stereo, "TF_Stereo"}},
                                {"TFormat_Mono", "TFormat_Stereo", "Mono"});
  expectTokens<PTSLTrackInsertionPoint>({{PTSLTrackInsertionPoint::before, "TIPoint_Before"},
                                         {PTSLTrackInsertionPoint::after, "TIPoint_After"},
                                         {PTSLTrackInsertionPoint::first, "TIPoint_First"},
                                         {PTSLTrackInsertionPoint::last, "TIPoint_Last"}},
                                        {"Before", "TIP_Last"});
  expectTokens<PTSLTrackTimebase>({{PTSLTrackTimebase::samples, "TTB_Samples"}, {PTSLTrackTimebase::ticks, "TTB_Ticks"}},
                                  {"TTimebase_Samples", "TTimebase_Ticks"});
}

TEST(SessionAndTrackTokenTests, ColourEnumeration) {
  // Two kinds of near miss are refused: Tracks lacks the prefix, and CPTarget_Track lacks the
  // final letter.
  expectTokens<PTSLColorPaletteTarget>({{PTSLColorPaletteTarget::tracks, "CPTarget_Tracks"},
                                        {PTSLColorPaletteTarget::clipInstances, "CPTarget_ClipInstances"},
                                        {PTSLColorPaletteTarget::clips, "CPTarget_Clips"},
                                        {PTSLColorPaletteTarget::groups, "CPTarget_Groups"},
                                        {PTSLColorPaletteTarget::markers, "CPTarget_Markers"}},
                                       {"Tracks", "CPTarget_Track"});
}

// Covers both enumerators on each side of 2025.6.0. The years 2024 and 2026 show that the year
// outranks the minor number: 2024.12.0 is older although 12 is above 6, and 2026.0.0 is modern
// although 0 is below 6.
TEST(SessionAndTrackTokenTests, NewTrackTypeSpellingFollowsTheHostVersion) {
  const struct {
    PTSLNewTrackType value;
    // Holds nullopt for an unknown host, which is expected to give the older TT_ spelling.
    HostVersion version;
    const char* expected;
  } cases[] = {
      {PTSLNewTrackType::audio, std::nullopt, "TT_Audio"},
      {PTSLNewTrackType::audio, PTSLVersion{2025, 5, 9}, "TT_Audio"},
      {PTSLNewTrackType::audio, PTSLVersion{2025, 6, 0}, "TType_Audio"},
      {PTSLNewTrackType::audio, PTSLVersion{2025, 10, 0}, "TType_Audio"},
      {PTSLNewTrackType::basicFolder, std::nullopt, "TT_BasicFolder"},
      {PTSLNewTrackType::basicFolder, PTSLVersion{2025, 5, 9}, "TT_BasicFolder"},
      {PTSLNewTrackType::basicFolder, PTSLVersion{2025, 6, 0}, "TType_BasicFolder"},
      {PTSLNewTrackType::basicFolder, PTSLVersion{2025, 10, 0}, "TType_BasicFolder"},
      {PTSLNewTrackType::basicFolder, PTSLVersion{2024, 12, 0}, "TT_BasicFolder"},
      {PTSLNewTrackType::basicFolder, PTSLVersion{2026, 0, 0}, "TType_BasicFolder"},
  };
  for (const auto& c : cases) {
    // The version is tested before it is dereferenced, because the nullopt rows have none to
    // describe.
    SCOPED_TRACE(std::string(platform::rawValue(c.value)) + " for " +
                 (c.version ? c.version->description() : std::string("unknown")));
    EXPECT_EQ(token(c.value, c.version), c.expected);
  }
  // modernToken takes no version and gives the new spelling directly, the same text that token is
  // expected to give from 2025.6.0 on.
  EXPECT_EQ(modernToken(PTSLNewTrackType::audio), "TType_Audio");
  EXPECT_EQ(modernToken(PTSLNewTrackType::basicFolder), "TType_BasicFolder");
}

}  // namespace
}  // namespace varda::protools

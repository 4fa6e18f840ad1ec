/*
 * Checks track types and track formats in their three forms: raw numbers for storage, labels for
 * display and the tokens the host sends. The two differ in how they treat a strange token: a type
 * falls back to audio and logs an error, while a format becomes `other` or `unknown` in silence.
 * Log captures around the calls make both behaviors visible. Stored numbers are stricter, and one
 * that is unknown throws.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "VardaProToolsKit/Models/TrackFormat.h"
#include "VardaProToolsKit/Models/TrackType.h"

namespace varda::protools {
namespace {

TEST(TrackTypeTest, RawNumbersLabelsAndOrder) {
  // Listed in raw-number order, since the position in this list is taken as the number, from 0 for
  // unknown to 16 for compLane. Inserting a type in the middle would shift the numbers after it
  // and change the meaning of values already stored.
  const std::vector<std::pair<TrackType, const char*>> expected{
      {TrackType::unknown, "Unknown"},       {TrackType::midi, "MIDI"},
      {TrackType::audio, "Audio"},           {TrackType::aux, "Aux"},
      {TrackType::video, "Video"},           {TrackType::vca, "VCA"},
      {TrackType::tempo, "Tempo"},           {TrackType::markers, "Markers"},
      {TrackType::meter, "Meter"},           {TrackType::keySignature, "Key Signature"},
      {TrackType::chordSymbols, "Chord Symbols"}, {TrackType::instrument, "Instrument"},
      {TrackType::master, "Master"},         {TrackType::heat, "Heat"},
      {TrackType::basicFolder, "Folder"},    {TrackType::routingFolder, "Routing Folder"},
      {TrackType::compLane, "Comp Lane"},
  };
  // Stops the test on a different count, so the loop cannot index past the end of allTrackTypes().
  ASSERT_EQ(allTrackTypes().size(), expected.size());
  for (std::size_t raw = 0; raw < expected.size(); ++raw) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(allTrackTypes()[raw], expected[raw].first);
    EXPECT_EQ(static_cast<std::size_t>(expected[raw].first), raw);
    EXPECT_EQ(label(expected[raw].first), expected[raw].second);
    EXPECT_EQ(trackTypeFromRawValue(raw), expected[raw].first);
  }
  // 17 is the first number past the last type, and 255 is the largest a UInt8 can hold.
  EXPECT_EQ(trackTypeFromRawValue(17), std::nullopt);
  EXPECT_EQ(trackTypeFromRawValue(255), std::nullopt);
}

TEST(TrackTypeTest, ReadsEachOfItsThreeTokensAndFallsBackToAudioWithALogLine) {
  // A type is read with the prefix "TType_" or "TT_", or bare. Audio and video have the bare forms
  // "AudioTrack" and "VideoTrack", so plain "Audio" ends up as audio only through the fallback,
  // which the expected log line reveals. Matching allows no other case, space or label.
  const struct {
    const char* token;
    TrackType expected;
    bool logs;
  } cases[] = {
      {"TType_RoutingFolder", TrackType::routingFolder, false},
      {"TT_RoutingFolder", TrackType::routingFolder, false},
      {"RoutingFolder", TrackType::routingFolder, false},
      {"TType_Midi", TrackType::midi, false},
      {"TT_Unknown", TrackType::unknown, false},
      {"Unknown", TrackType::unknown, false},
      {"AudioTrack", TrackType::audio, false},
      {"VideoTrack", TrackType::video, false},
      {"TType_Video", TrackType::video, false},
      {"KeySignature", TrackType::keySignature, false},
      {"TT_CompLane", TrackType::compLane, false},
      {"BasicFolder", TrackType::basicFolder, false},
      {"Video", TrackType::audio, true},  // the bare spelling is "VideoTrack"
      {"Audio", TrackType::audio, true},
      {"tt_routingfolder", TrackType::audio, true},
      {"Routing Folder", TrackType::audio, true},  // a label is no token
      {" TT_Aux", TrackType::audio, true},
      {"", TrackType::audio, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    // A fresh capture for each token, so the count below covers this call alone and not the lines
    // logged for earlier tokens.
    platform::LogCapture capture({.subsystem = std::string(kPtslLogSubsystem), .category = std::string(kPtslLogCategory)});
    EXPECT_EQ(trackTypeFromString(c.token), c.expected);
    if (c.logs) {
      // Must hold before entries()[0] is read, so a missing line ends the test instead of indexing
      // an empty list.
      ASSERT_EQ(capture.entries().size(), 1u);
      EXPECT_EQ(capture.entries()[0].level, platform::LogLevel::error);
      EXPECT_EQ(capture.entries()[0].message,
                std::string("TrackType: unrecognized PTSL track type '") + c.token + "' \u2014 defaulting to Audio");
    } else {
      EXPECT_TRUE(capture.entries().empty());
    }
  }
}

TEST(TrackFormatTest, RawNumbersLabelsTokensAndOrder) {
  EXPECT_EQ(allTrackFormats(),
            (std::vector<TrackFormat>{TrackFormat::unknown, TrackFormat::mono, TrackFormat::stereo, TrackFormat::other}));
  EXPECT_EQ(label(TrackFormat::unknown), "Unknown");
  EXPECT_EQ(label(TrackFormat::mono), "Mono");
  EXPECT_EQ(label(TrackFormat::stereo), "Stereo");
  // The label differs from the case's name, and it is no token either: "Surround" is read as
  // unknown below.
  EXPECT_EQ(label(TrackFormat::other), "Surround");
  EXPECT_EQ(trackFormatFromRawValue(3), TrackFormat::other);
  EXPECT_EQ(trackFormatFromRawValue(4), std::nullopt);

  // A prefix, "TF_" or "TFormat_", marks a token as a format, so an unfamiliar rest gives `other`,
  // even when nothing follows it, as in "TF_". Without a prefix only the known words count, and
  // "LCR" or a lowercase prefix gives `unknown`.
  const struct {
    const char* token;
    TrackFormat expected;
  } cases[] = {
      {"TF_Mono", TrackFormat::mono},         {"TFormat_Mono", TrackFormat::mono},
      {"Mono", TrackFormat::mono},            {"TF_Stereo", TrackFormat::stereo},
      {"TFormat_Stereo", TrackFormat::stereo}, {"Stereo", TrackFormat::stereo},
      {"TF_Unknown", TrackFormat::unknown},   {"TFormat_Unknown", TrackFormat::unknown},
      {"Unknown", TrackFormat::unknown},      {"", TrackFormat::unknown},
      {"TF_LCR", TrackFormat::other},         {"TF_Quad", TrackFormat::other},
      {"TF_5_1", TrackFormat::other},         {"TFormat_7_1_2", TrackFormat::other},
      {"TF_", TrackFormat::other},            {"Surround", TrackFormat::unknown},
      {"tf_mono", TrackFormat::unknown},      {"LCR", TrackFormat::unknown},
  };
  // One capture spans the whole loop, because the expected count is zero for all tokens together.
  // With no category given, it is not narrowed to the one the type test names.
  const platform::LogCapture capture({.subsystem = std::string(kPtslLogSubsystem)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(trackFormatFromString(c.token), c.expected);
  }
  EXPECT_TRUE(capture.entries().empty()) << "format tokens never log";
}

TEST(TrackKindCodingTest, StoredAsRawNumbersAndUnknownNumbersFailOnTheirOwn) {
  // Stored as bare numbers, 15 for routingFolder and 0 for unknown, so labels and tokens can
  // change without touching stored data.
  EXPECT_EQ(platform::JsonCoding::write(platform::encodeValue(std::vector<TrackType>{TrackType::routingFolder,
                                                                                      TrackType::unknown})),
            "[15,0]");
  EXPECT_EQ(platform::JsonCoding::write(platform::encodeValue(TrackFormat::other)), "3");
  EXPECT_EQ(platform::decodeValue<TrackType>(platform::Value(9)), TrackType::keySignature);
  EXPECT_EQ(platform::decodeValue<TrackFormat>(platform::Value(2)), TrackFormat::stereo);
  // Outside a track, an unknown type number is an error like any other unknown raw value.
  try {
    platform::decodeValue<TrackType>(platform::Value(40));
    // Reached only if decoding did not throw. A try block is used instead of EXPECT_THROW because
    // the error's text is checked as well.
    ADD_FAILURE() << "decoded";
  } catch (const platform::DecodingError& error) {
    EXPECT_EQ(error.debugDescription(), "Cannot initialize TrackType from invalid UInt8 value 40");
  }
  // A format is not read from its name: a text where the number belongs is an error.
  EXPECT_THROW(platform::decodeValue<TrackFormat>(platform::Value("stereo")), platform::DecodingError);
}

}  // namespace
}  // namespace varda::protools

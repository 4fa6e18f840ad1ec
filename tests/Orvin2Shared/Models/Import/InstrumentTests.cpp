/*
 * Tests the stored form of one imported track, and of the clip renaming choice kept beside it. A
 * track's identifier is not stored: reading makes a new one, so a record that was written and read
 * back is unequal under == and has to be compared with equalsIgnoringId. Other fields fall back to
 * defaults when their key is absent or null, but a value of the wrong kind or range fails the
 * whole record. Full and empty tracks cover the two ends, and a table of bad inputs covers the
 * errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/ClipRenaming.h"
#include "Orvin2Shared/Models/Import/Instrument.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;

// A track with every optional present and every field off its default.
Instrument fullTrack() {
  Instrument track;
  track.oldName = "Audio 1";
  track.name = "Kick In";
  track.colorArgb = 0xFFCC3300u;
  track.type = "Drums";
  track.instrumentType = "Kick";
  track.outputRoute = RouteOutput{"Drum Bus", RouteOutputType::bus, "Out 1-2"};
  track.filePath = "/Audio/Kick In.wav";
  track.originalFilePath = "/Drops/Kick In.wav";
  track.info = AudioInfo{93.5, 48000, 2, 24, "WAVE"};
  track.fakeToMono = FakeToMono::hardPannedLeft;
  track.hasF2m = true;
  track.pan = TrackPan::hardLeft;
  track.routeSet = true;
  track.templateTrack = "KICK";
  track.processed = true;
  return track;
}

TEST(InstrumentTest, AnEmptyObjectReadsAsDefaultsAndWritesTheNineAlwaysPresentKeys) {
  const Instrument track = fromJson<Instrument>("{}");
  // No identifier is in the text, yet the track gets a usable one.
  EXPECT_FALSE(track.id.isNil());
  EXPECT_EQ(track.oldName, "");
  EXPECT_EQ(track.name, "");
  EXPECT_EQ(track.type, "");
  EXPECT_EQ(track.filePath, "");
  EXPECT_EQ(track.colorArgb, 0xFF000000u);
  EXPECT_EQ(track.fakeToMono, FakeToMono::none);
  EXPECT_FALSE(track.hasF2m || track.routeSet || track.processed);
  EXPECT_FALSE(track.instrumentType || track.outputRoute || track.originalFilePath || track.info || track.pan ||
               track.templateTrack);
  // Optionals without a value are left out altogether, not written as null. The colour is stored
  // as a decimal number: 4278190080 is 0xFF000000, the default.
  EXPECT_EQ(jsonOf(track),
            R"({"oldName":"","name":"","type":"","color":4278190080,"file":"","f2m":"none","hasF2m":false,)"
            R"("routeSet":false,"processed":false})");
  // Null is treated like a missing key, also for fields that are not optional, such as the name
  // and the colour.
  const Instrument nulls = fromJson<Instrument>(R"({"name":null,"color":null,"info":null,"pan":null,"f2m":null})");
  EXPECT_TRUE(equalsIgnoringId(nulls, track));
}

TEST(InstrumentTest, GoldenDocumentAndRoundTripsKeepEverythingButTheId) {
  const Instrument track = fullTrack();
  const std::string golden = fixture("Import/Instrument.json");
  EXPECT_EQ(jsonOf(track), golden);
  const Instrument read = fromJson<Instrument>(golden);
  EXPECT_TRUE(equalsIgnoringId(read, track));
  EXPECT_NE(read, track) << "a read record has a fresh identifier";
  EXPECT_TRUE(equalsIgnoringId(throughPropertyList(track), track));
  // The search includes the quotes, so it looks for the key itself and not for these letters
  // inside other text.
  EXPECT_EQ(golden.find("\"id\""), std::string::npos);
}

TEST(InstrumentTest, EachReadMakesANewIdentity) {
  const Instrument first = fromJson<Instrument>(R"({"name":"Vox"})");
  const Instrument second = fromJson<Instrument>(R"({"name":"Vox"})");
  EXPECT_NE(first.id, second.id);
  EXPECT_NE(first, second);
  EXPECT_TRUE(equalsIgnoringId(first, second));
  // Copying keeps the identifier, so a copy equals its source until a field changes.
  Instrument copy = first;
  EXPECT_EQ(copy, first);
  copy.processed = true;
  EXPECT_FALSE(equalsIgnoringId(copy, first));
  // The copy is reset first so that info is the only difference in the next check. Without this,
  // the processed flag would already make the two unequal.
  copy = first;
  copy.info = AudioInfo{1, 44100, 1, std::nullopt, "AIFF"};
  EXPECT_FALSE(equalsIgnoringId(copy, first));
}

TEST(InstrumentTest, StoredFlagsAreTakenAsGivenAndOnlyTheStoredKeysAreRead) {
  const Instrument fake = fromJson<Instrument>(R"({"f2m":"fakeStereo"})");
  EXPECT_EQ(fake.fakeToMono, FakeToMono::fakeStereo);
  EXPECT_FALSE(fake.hasF2m) << "hasF2m is never derived from the verdict";
  const Instrument routed = fromJson<Instrument>(R"({"outputRoute":{"name":"Bus 1"}})");
  EXPECT_FALSE(routed.routeSet) << "routeSet is never derived from the route";
  EXPECT_EQ(fromJson<Instrument>(R"({"pan":"hardLeft"})").pan, TrackPan::hardLeft);
  // 4294901760 is 0xFFFF0000, so the number maps straight onto the four colour bytes.
  EXPECT_EQ(fromJson<Instrument>(R"({"color":4294901760})").colorArgb, 0xFFFF0000u);
  // These keys are spelled like the C++ members, not like the stored keys, which for two of them
  // are "file" and "color". They are ignored as unknown, and the fields keep their defaults.
  const Instrument camel = fromJson<Instrument>(R"({"templateTrack":"KICK","filePath":"/a.wav","colorArgb":1})");
  EXPECT_EQ(camel.templateTrack, std::nullopt);
  EXPECT_EQ(camel.filePath, "");
  EXPECT_EQ(camel.colorArgb, 0xFF000000u);
}

TEST(InstrumentTest, BadValuesFailTheWholeRecordWithTheirPath) {
  // A colour must fit in 32 unsigned bits: -1 lies below the range and 4294967296 is 2 to the
  // power 32, one past the largest value. Both are numbers, so they give dataCorrupted, while the
  // text "red" gives typeMismatch. An incomplete info is an error although info itself may be
  // absent.
  const struct {
    const char* json;
    DecodingError::Kind kind;
    const char* path;
  } cases[] = {
      {R"({"color":-1})", DecodingError::Kind::dataCorrupted, "color"},
      {R"({"color":4294967296})", DecodingError::Kind::dataCorrupted, "color"},
      {R"({"color":"red"})", DecodingError::Kind::typeMismatch, "color"},
      {R"({"f2m":"FakeStereo"})", DecodingError::Kind::dataCorrupted, "f2m"},
      {R"({"pan":"left"})", DecodingError::Kind::dataCorrupted, "pan"},
      {R"({"hasF2m":"true"})", DecodingError::Kind::typeMismatch, "hasF2m"},
      {R"({"name":7})", DecodingError::Kind::typeMismatch, "name"},
      {R"({"outputRoute":{"name":1}})", DecodingError::Kind::typeMismatch, "outputRoute.name"},
      {R"({"outputRoute":"Bus 1"})", DecodingError::Kind::typeMismatch, "outputRoute"},
      {R"({"info":{"durationSeconds":1,"sampleRate":48000,"channelCount":2}})", DecodingError::Kind::keyNotFound, "info"},
  };
  for (const auto& c : cases) {
    const DecodingError error = failureOf<Instrument>(c.json);
    EXPECT_EQ(error.kind(), c.kind) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
}

TEST(ClipRenamingTest, RawValuesLabelsAndOrder) {
  const struct {
    ClipRenaming value;
    const char* raw;
    const char* label;
  } cases[] = {{ClipRenaming::none, "none", "None"},
               {ClipRenaming::fromTrackName, "fromTrackName", "From track name"},
               {ClipRenaming::fromFileName, "fromFileName", "From file name"}};
  // Values are gathered in table order, so the comparison with allCases checks both completeness
  // and order.
  std::vector<ClipRenaming> order;
  for (const auto& c : cases) {
    EXPECT_EQ(platform::rawValue(c.value), c.raw);
    EXPECT_EQ(platform::label(c.value), c.label);
    order.push_back(c.value);
  }
  EXPECT_EQ(platform::allCases<ClipRenaming>(), order);
  EXPECT_EQ(jsonOf(ClipRenaming::fromFileName), R"("fromFileName")");
  // The label is a string but not a raw value, so it is refused as bad data.
  EXPECT_EQ(failureOf<ClipRenaming>(R"("From file name")").kind(), DecodingError::Kind::dataCorrupted);
}

}  // namespace
}  // namespace orvin2

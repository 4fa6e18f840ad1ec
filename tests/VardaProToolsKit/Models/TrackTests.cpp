/*
 * Exercises three things: building a Track from a PTSL entry, encoding and decoding its stored
 * form, and reading a TrackIsolationState. The two ways into a Track differ in strictness. An
 * entry read replaces a missing or mistyped value with a fallback, while a stored-form read
 * accepts missing or null keys but throws DecodingError for most values of the wrong type or
 * range. Most cases are table rows with the JSON in a SCOPED_TRACE, so a failure names its input.
 * leadVocal() is the shared reference value for the golden fixture, the UUID check and the
 * equality tests.
 */
#include "VardaProToolsKit/Models/Track.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <unordered_set>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "VardaProToolsKit/Models/TrackIsolationState.h"
#include "tests/VardaProToolsKit/Models/PtslEntryTestSupport.h"

namespace varda::protools {
namespace {

using platform::DecodingError;
using platform::JsonCoding;

std::string readFixture(const std::string& name) {
  std::ifstream file(std::string(ORVIN_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  // This check is non-fatal, because the ASSERT macros cannot be used in a function that returns a
  // value. With a missing file the failure names the fixture and the caller goes on with an empty
  // string.
  EXPECT_TRUE(file.good()) << name;
  // The braces select the string constructor that takes an iterator range. Together with the
  // binary open mode this returns the bytes unchanged, which the exact comparison with the golden
  // document needs.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using testsupport::entryFromJson;

// Lenient path: the JSON stands in for an entry received over PTSL, and mistyped values end in
// fallbacks instead of exceptions.
Track trackFromEntry(std::string_view json) { return Track::fromPtslEntry(entryFromJson(json)); }

// Strict path: the JSON is the stored form, and the caller must expect a DecodingError.
Track decodeTrack(std::string_view json) { return platform::decodeValue<Track>(JsonCoding::read(json)); }

// Returned as a temporary, so the capture is constructed directly in the caller's variable and
// needs no move. Create it before the read whose log lines are to be checked.
platform::LogCapture ptslCapture() {
  return platform::LogCapture({.subsystem = std::string(kPtslLogSubsystem), .category = std::string(kPtslLogCategory)});
}

// Must agree field by field with Track.json: changing a value here means changing that fixture
// too. Several values differ on purpose from the fallbacks, such as isOnline true and isOpen
// false, so a field dropped in encoding shows up as a difference.
Track leadVocal() {
  return Track{.id = *platform::Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"),
               .name = "Lead Vox",
               .type = TrackType::audio,
               .format = TrackFormat::mono,
               .category = "Vocals",
               .input = "In 1",
               .parent = "VOX",
               .output = "Bus 3-4",
               .color = 0xFFFF8000,
               .isExportable = true,
               .isOnline = true,
               .isHidden = false,
               .isInactive = true,
               .isOpen = false};
}

// ---- Reading PTSL track entries ----

TEST(TrackPtslEntryTest, AnEntryWithOnlyANameTakesEveryFallbackAndLogsTheMissingType) {
  platform::LogCapture capture({.subsystem = std::string(kPtslLogSubsystem), .category = std::string(kPtslLogCategory)});
  const Track track = trackFromEntry(R"({"name":"Kick"})");
  EXPECT_EQ(track.name, "Kick");
  EXPECT_EQ(track.type, TrackType::audio);
  EXPECT_EQ(track.format, TrackFormat::unknown);
  EXPECT_EQ(track.parent, "");
  EXPECT_EQ(track.category, "");
  // Colours are laid out as 0xAARRGGBB, so the fallback is opaque black, not zero.
  EXPECT_EQ(track.color, 0xFF000000u);
  EXPECT_TRUE(track.isExportable);
  EXPECT_FALSE(track.isOnline);
  EXPECT_FALSE(track.isHidden);
  EXPECT_FALSE(track.isInactive);
  EXPECT_TRUE(track.isOpen);
  // ElementsAre demands exactly this one line. The missing type is reported as an empty text,
  // while the missing format, colour and attributes leave no line in this category.
  EXPECT_THAT(capture.messages(),
              testing::ElementsAre("TrackType: unrecognized PTSL track type '' \u2014 defaulting to Audio"));
}

TEST(TrackPtslEntryTest, ReadsEveryKeyOfAFullEntry) {
  const Track track = trackFromEntry(
      R"({"name":"Gtr L","type":"TType_Audio","format":"TFormat_Stereo","parent_folder_name":"Guitars",)"
      R"("color":"#3366CC","id":"ignored","track_attributes":{"is_online":true,"is_hidden":"None",)"
      R"("is_inactive":"SetExplicitly","is_open":false}})");
  // The long spellings TType_ and TFormat_ appear here, the short TT_ and TF_ in other tests. The
  // stereo check shows that the long format spelling is understood, since the fallback would be
  // unknown.
  EXPECT_EQ(track.name, "Gtr L");
  EXPECT_EQ(track.type, TrackType::audio);
  EXPECT_EQ(track.format, TrackFormat::stereo);
  EXPECT_EQ(track.parent, "Guitars");
  EXPECT_EQ(track.color, 0xFF3366CCu);
  // The attributes come in two shapes: is_online and is_open are JSON booleans, while is_hidden
  // and is_inactive are state texts, where "None" means false and "SetExplicitly" means true.
  EXPECT_TRUE(track.isOnline);
  EXPECT_FALSE(track.isHidden);
  EXPECT_TRUE(track.isInactive);
  EXPECT_FALSE(track.isOpen);
  EXPECT_EQ(track.input, "");
  EXPECT_EQ(track.output, "");
}

TEST(TrackPtslEntryTest, AttributeStatesAndFlags) {
  // The first three rows show that a missing, mistyped or empty attributes object gives the same
  // result: only isOpen is true. The later rows change one or two attributes from there, so a
  // wrong fallback and a wrong parse can be told apart.
  const struct {
    const char* attributes;  // the value of "track_attributes", or nothing for a missing key
    bool hidden, inactive, open, online;
  } cases[] = {
      {nullptr, false, false, true, false},
      {R"("not an object")", false, false, true, false},
      {R"({})", false, false, true, false},
      {R"({"is_hidden":"SetExplicitly","is_inactive":"SetImplicitly"})", true, true, true, false},
      {R"({"is_hidden":"SetExplicitlyAndImplicitly","is_inactive":"None"})", true, false, true, false},
      {R"({"is_hidden":"AlreadySet?"})", true, false, true, false},  // "Set" anywhere counts
      {R"({"is_hidden":"set"})", false, false, true, false},         // letter case counts
      {R"({"is_hidden":true,"is_inactive":true})", false, false, true, false},  // a boolean is no state
      {R"({"is_open":false})", false, false, false, false},
      {R"({"is_open":"false","is_online":"true"})", false, false, true, false},  // texts are not flags
      {R"({"is_online":true,"is_open":true})", false, false, true, true},
  };
  for (const auto& c : cases) {
    // A null pointer leaves the key out altogether, which differs from an empty object. Otherwise
    // the row's raw JSON is spliced in and the closing brace ends the entry.
    const std::string entry = c.attributes == nullptr ? std::string(R"({"name":"T","type":"TT_Aux"})")
                                                      : std::string(R"({"name":"T","type":"TT_Aux","track_attributes":)") +
                                                            c.attributes + "}";
    SCOPED_TRACE(entry);
    const Track track = trackFromEntry(entry);
    EXPECT_EQ(track.isHidden, c.hidden);
    EXPECT_EQ(track.isInactive, c.inactive);
    EXPECT_EQ(track.isOpen, c.open);
    EXPECT_EQ(track.isOnline, c.online);
  }
}

TEST(TrackPtslEntryTest, MistypedValuesCountAsMissing) {
  const auto capture = ptslCapture();
  // 16711680 is 0xFF0000, so a reader that accepted numbers as colours would give opaque red here
  // instead of the black fallback.
  const Track track = trackFromEntry(R"({"name":7,"type":3,"format":["TF_Mono"],"parent_folder_name":false,"color":16711680})");
  EXPECT_EQ(track.name, "");
  EXPECT_EQ(track.type, TrackType::audio);
  EXPECT_EQ(track.format, TrackFormat::unknown);
  EXPECT_EQ(track.parent, "");
  EXPECT_EQ(track.color, 0xFF000000u);
  // The single line counted here matches the missing-type case: the other four mistyped values
  // fall back without logging.
  EXPECT_EQ(capture.messages().size(), 1u);
}

TEST(TrackPtslEntryTest, ColourTexts) {
  // Taken together the rows give this rule: drop one leading "#", read the rest as a signed
  // hexadecimal number, and add opacity 0xFF when the text has at most six characters. "#FF0000"
  // becomes 0x00FF0000 and then 0xFFFF0000, while the eleven characters of "000000000FF" stay
  // 0x000000FF. Text that does not parse, is negative or needs more than 32 bits gives 0xFF000000.
  const struct {
    const char* colorJson;
    std::uint32_t expected;
  } cases[] = {
      {R"("#FF0000")", 0xFFFF0000},
      {R"("FF0000")", 0xFFFF0000},
      {R"("#ff8000")", 0xFFFF8000},
      {R"("#80FF0000")", 0x80FF0000},   // eight digits keep their own opacity
      {R"("00FF0000")", 0x00FF0000},
      {R"("#0FF0000")", 0x0FF0000},     // seven digits are taken as they are, without opacity
      {R"("+FF")", 0xFF0000FF},         // the sign counts towards the six characters
      {R"("-0")", 0xFF000000},
      {R"("-1")", 0xFF000000},          // negative
      {R"("#")", 0xFF000000},
      {R"("")", 0xFF000000},
      {R"("+")", 0xFF000000},
      {R"("0xFF0000")", 0xFF000000},
      {R"("#FF 000")", 0xFF000000},
      {R"(" FF0000")", 0xFF000000},
      {R"("##FF0000")", 0xFF000000},    // only one "#" is removed
      {R"("1FFFFFFFF")", 0xFF000000},   // nine significant digits do not fit
      {R"("000000000FF")", 0x000000FF}, // leading zeros are not significant
      {R"("#GG0000")", 0xFF000000},
      {R"(16711680)", 0xFF000000},      // a number instead of a text
      {R"(null)", 0xFF000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colorJson);
    // The row carries its own quotes, so numbers and null can be put in the same place as texts.
    const Track track = trackFromEntry(std::string(R"({"name":"T","type":"TT_Audio","color":)") + c.colorJson + "}");
    EXPECT_EQ(track.color, c.expected);
  }
}

TEST(TrackPtslEntryTest, EveryReadDrawsANewIdentity) {
  const auto entry = entryFromJson(R"({"name":"Kick","type":"TT_Audio","format":"TF_Mono"})");
  const Track first = Track::fromPtslEntry(entry);
  const Track second = Track::fromPtslEntry(entry);
  EXPECT_NE(first.id, second.id);
  EXPECT_NE(first, second);
  // Copying only the id makes the two tracks equal, which proves that the identity was the sole
  // difference between the reads.
  Track sameIdentity = second;
  sameIdentity.id = first.id;
  EXPECT_EQ(first, sameIdentity);
}

// ---- The stored form ----

TEST(TrackStoredFormTest, WritesTheGoldenDocumentAndReadsItBack) {
  const std::string golden = readFixture("Track.json");
  // Compares whole texts, so a renamed key, a different key order or changed number formatting
  // fails here even if the result could still be decoded.
  EXPECT_EQ(JsonCoding::write(leadVocal().encode()), golden);
  EXPECT_EQ(decodeTrack(golden), leadVocal());
}

TEST(TrackStoredFormTest, RoundTripsThroughJsonAndPropertyLists) {
  // The last track stresses the writers: non-ASCII letters, quotes and a slash in the name, and
  // colour 0. A reader that took zero for a missing colour would return 0xFF000000 and fail.
  for (const Track& track : {leadVocal(), trackFromEntry(R"({"name":"Sub","type":"TT_BasicFolder","format":"TF_5_1"})"),
                             Track{.name = "Caf\u00e9 \u2014 \"Bus\" / 1", .type = TrackType::compLane, .color = 0}}) {
    SCOPED_TRACE(track.name);
    EXPECT_EQ(decodeTrack(JsonCoding::write(track.encode())), track);
    // Both formats start from the same encode() result and end in the same decodeValue call, so a
    // failure in only one of them points to that format's coder.
    const platform::Data plist = platform::BinaryPropertyList::encode(track.encode());
    EXPECT_EQ(platform::decodeValue<Track>(platform::BinaryPropertyList::decode(plist)), track);
  }
}

TEST(TrackStoredFormTest, MissingKeysTakeTheirFallbacks) {
  // An explicit null must behave like an absent key. The two documents go through the same checks
  // below.
  const Track fallback = decodeTrack(
      R"({"name":null,"type":null,"format":null,"color":null,"isExportable":null,"isOpen":null,"isHidden":null})");
  const Track empty = decodeTrack("{}");
  for (const Track& track : {fallback, empty}) {
    EXPECT_FALSE(track.id.isNil());
    EXPECT_EQ(track.name, "");
    EXPECT_EQ(track.type, TrackType::audio);
    EXPECT_EQ(track.format, TrackFormat::unknown);
    EXPECT_EQ(track.category, "");
    EXPECT_EQ(track.input, "");
    EXPECT_EQ(track.parent, "");
    EXPECT_EQ(track.output, "");
    EXPECT_EQ(track.color, 0xFF000000u);
    EXPECT_TRUE(track.isExportable);
    EXPECT_FALSE(track.isOnline);
    EXPECT_FALSE(track.isHidden);
    EXPECT_FALSE(track.isInactive);
    EXPECT_TRUE(track.isOpen);
  }
  EXPECT_NE(fallback.id, empty.id) << "each read without an id has an identity of its own";
}

TEST(TrackStoredFormTest, AnUnreadableIdentityIsReplacedSilently) {
  // Covers a text that is no UUID, a number, an object and UUID digits without hyphens. None of
  // them may throw, unlike a number given as the name, which is a typeMismatch.
  for (const char* id : {R"("not-a-uuid")", "42", "{}", R"("E621E1F8C36C495A93FC0C247A3E6E5F")"}) {
    SCOPED_TRACE(id);
    const Track track = decodeTrack(std::string(R"({"id":)") + id + R"(,"name":"Kick"})");
    EXPECT_EQ(track.name, "Kick");
    EXPECT_FALSE(track.id.isNil());
  }
  // The same digits as leadVocal()'s id in lower case: parsing ignores letter case.
  EXPECT_EQ(decodeTrack(R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"})").id, leadVocal().id);
}

TEST(TrackStoredFormTest, TypeNumbersOfUnknownKindsReadAsAudio) {
  // 40 and 255 fit in a UInt8 but name no kind, so they become audio. 256 does not fit and throws,
  // as the error table shows. Zero is a kind of its own, unknown, and is not turned into audio.
  EXPECT_EQ(decodeTrack(R"({"type":40})").type, TrackType::audio);
  EXPECT_EQ(decodeTrack(R"({"type":255})").type, TrackType::audio);
  EXPECT_EQ(decodeTrack(R"({"type":16})").type, TrackType::compLane);
  EXPECT_EQ(decodeTrack(R"({"type":0})").type, TrackType::unknown);
}

TEST(TrackStoredFormTest, ErrorsSayWhatAndWhere) {
  using Kind = DecodingError::Kind;
  // A value of the right JSON kind but outside the allowed range is dataCorrupted; the wrong JSON
  // kind is typeMismatch. 4294967296 is 2^32, one more than a UInt32 can hold. The path is empty
  // when the document itself has the wrong shape.
  const struct {
    const char* json;
    Kind kind;
    const char* path;
    const char* description;
  } cases[] = {
      {R"({"format":7})", Kind::dataCorrupted, "format", "Cannot initialize TrackFormat from invalid UInt8 value 7"},
      {R"({"format":-1})", Kind::dataCorrupted, "format", "Parsed JSON number <-1> does not fit in UInt8."},
      {R"({"type":256})", Kind::dataCorrupted, "type", "Parsed JSON number <256> does not fit in UInt8."},
      {R"({"type":"audio"})", Kind::typeMismatch, "type", "Expected to decode UInt8 but found a string instead."},
      {R"({"name":1})", Kind::typeMismatch, "name", "Expected to decode String but found a number instead."},
      {R"({"color":-1})", Kind::dataCorrupted, "color", "Parsed JSON number <-1> does not fit in UInt32."},
      {R"({"color":4294967296})", Kind::dataCorrupted, "color", "Parsed JSON number <4294967296> does not fit in UInt32."},
      {R"({"isOpen":"yes"})", Kind::typeMismatch, "isOpen", "Expected to decode Bool but found a string instead."},
      {R"([])", Kind::typeMismatch, "", "Expected to decode Dictionary but found an array instead."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      decodeTrack(c.json);
      // Reached only when decoding succeeded. It records a failure without leaving the loop, so
      // the remaining rows still run.
      ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(platform::describeCodingPath(error.codingPath()), c.path);
      EXPECT_EQ(error.debugDescription(), c.description);
    }
  }
}

TEST(TrackEqualityTest, ComparesEveryFieldAndNamesUnderCanonicalEquivalence) {
  const Track base = leadVocal();
  Track composed = base;
  // This name uses the single code point U+00E9; the other one uses "e" followed by the combining
  // accent U+0301. The bytes differ but the texts are canonically equivalent.
  composed.name = "Caf\u00e9";
  Track decomposed = base;
  decomposed.name = "Cafe\u0301";
  EXPECT_EQ(composed, decomposed);
  // Equal values must hash equally, or an unordered_set could keep both spellings as separate
  // elements.
  EXPECT_EQ(std::hash<Track>{}(composed), std::hash<Track>{}(decomposed));

  // One copy for each field that leadVocal() sets, each changed in exactly that field. A new Track
  // field needs another entry here and a larger count.
  std::vector<Track> variants(14, base);
  variants[0].id = platform::Uuid::random();
  variants[1].name = "Lead vox";
  variants[2].type = TrackType::aux;
  variants[3].format = TrackFormat::stereo;
  variants[4].category = "Vox";
  variants[5].input = "In 2";
  variants[6].parent = "";
  variants[7].output = "Bus 1-2";
  variants[8].color = 0xFFFF8001;
  variants[9].isExportable = false;
  variants[10].isOnline = false;
  variants[11].isHidden = true;
  variants[12].isInactive = false;
  variants[13].isOpen = true;
  std::unordered_set<Track> set{base};
  for (std::size_t i = 0; i < variants.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(variants[i], base);
    // The set already holds base and the earlier variants, so a successful insert shows that this
    // variant differs from all of them, not just from base.
    EXPECT_TRUE(set.insert(variants[i]).second);
  }
  EXPECT_FALSE(set.insert(base).second);
}

// ---- Isolation snapshots ----

TEST(TrackIsolationStateTest, ReadsFlagsFromTheEntryAndSkipsUnnamedEntries) {
  // The first flag comes from is_soloed, the other two from is_muted and is_soloed_safe. The key
  // is_solo_safe sets nothing, and the text "true" is not a flag. An entry whose name is empty,
  // mistyped or absent gives no state at all, even when its flags are set.
  const struct {
    const char* entry;
    std::optional<TrackIsolationState> expected;
  } cases[] = {
      {R"({"name":"Kick","track_attributes":{"is_soloed":true}})", TrackIsolationState{"Kick", true, false, false}},
      {R"({"name":"Kick","track_attributes":{"is_soloed":false,"is_muted":true,"is_soloed_safe":true}})",
       TrackIsolationState{"Kick", false, true, true}},
      {R"({"name":"Kick","track_attributes":{"is_solo_safe":true,"is_muted":"true"}})",
       TrackIsolationState{"Kick", false, false, false}},
      {R"({"name":"Kick","track_attributes":[true]})", TrackIsolationState{"Kick", false, false, false}},
      {R"({"name":"Kick"})", TrackIsolationState{"Kick", false, false, false}},
      {R"({"name":"","track_attributes":{"is_soloed":true}})", std::nullopt},
      {R"({"name":5})", std::nullopt},
      {R"({"track_attributes":{"is_soloed":true}})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(TrackIsolationState::fromPtslEntry(entryFromJson(c.entry)), c.expected);
  }
  // Snapshot names follow the same canonical equivalence as track names, so both spellings must
  // share a hash.
  EXPECT_EQ(std::hash<TrackIsolationState>{}({"Caf\u00e9", true, false, false}),
            std::hash<TrackIsolationState>{}({"Cafe\u0301", true, false, false}));
  EXPECT_NE((TrackIsolationState{"Kick", true, false, false}), (TrackIsolationState{"Kick", true, false, true}));
}

}  // namespace
}  // namespace varda::protools

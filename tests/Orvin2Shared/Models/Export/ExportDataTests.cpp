/*
 * Checks the complete export settings record and its nested location. The golden tests build a
 * record with fullRecord, compare its JSON with a fixture, then read the fixture back and compare
 * the records, so text and fields are both fixed. Other tests feed small JSON objects to show
 * which keys take defaults and which values fail the read, with the kind and path of the error.
 * The last tests cover equality, the location flag that is not stored, and the choice of the
 * bounce directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/ExportData.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;

// Fixed ids keep the written JSON identical on each run, which the comparison with the golden
// fixture needs.
constexpr const char* kPrintId = "0F8E2B7C-6A1D-4C39-B5E4-2D7A9C3F1E60";
constexpr const char* kTrackId = "A3C1E5F7-0B2D-4E6F-8A9B-1C3D5E7F9A0B";

// A record that sets every field away from its default, with one of each nested record.
ExportData fullRecord() {
  ExportData data;
  data.baseFileName = "Song";
  data.fileSuffixes = "v2";
  data.audioFormat = AudioFormat::aiff;
  data.method = Method::online;
  data.includeMp3 = true;
  data.includeMaster = false;
  data.bounceSecondCyclePass = true;
  data.includeAudioTail = false;
  data.addToProject = true;
  data.addToProjectPosition = PrintImportPosition::selection;
  data.includeAutomations = true;
  data.bypassEffects = true;
  data.normalize = Normalize::on;
  data.fileFormat = FileFormat::mono;
  data.usePrefixSampleRate = true;
  data.mp3Quality = MP3Quality::low;
  data.bitDepth = 16;
  data.sampleRate = 48000;
  data.timelineRecall = false;
  data.namingStyle = NamingStyle::titleCased;
  // The last flag, goingToVezori, is not stored, so it has to stay false here. With true, the
  // record read back from JSON would not equal this one.
  data.location = ExportLocation{false, "/Users/mix/Bounces", false};
  data.selectedProjectID = "P-17";
  data.selectedProjectName = "Album";
  data.routeOutput = RouteOutput{"Mix Bus", RouteOutputType::bus, "Out 1-2"};
  MultipleAudioFormat mp3;
  mp3.audioFormat = AudioFormat::mp3;
  mp3.formatSuffixStyle = FormatSuffixStyle::atBits;
  // The order of the two formats matters to AnyInvalidValueFailsTheWholeRecord. The first has no
  // optional fields, so its JSON ends with the sample rate; the second has a suffix style written
  // after it.
  data.multipleAudioFormats = {MultipleAudioFormat{}, mp3};
  Print print;
  print.id = *platform::Uuid::parse(kPrintId);
  print.name = "Stems";
  data.prints = {print};
  data.favoritePrints = {print};
  varda::protools::Track track;
  track.id = *platform::Uuid::parse(kTrackId);
  track.name = "Kick";
  data.sessionTracks = {track};
  return data;
}

TEST(ExportDataTest, EmptyObjectReadsAsTheBuiltInSettings) {
  const ExportData data = fromJson<ExportData>("{}");
  EXPECT_EQ(data, ExportData{});
  EXPECT_EQ(data.baseFileName, "");
  EXPECT_EQ(data.audioFormat, AudioFormat::wav);
  EXPECT_EQ(data.method, Method::automatic);
  EXPECT_TRUE(data.includeMaster);
  EXPECT_TRUE(data.includeAudioTail);
  EXPECT_TRUE(data.timelineRecall);
  EXPECT_EQ(data.addToProjectPosition, PrintImportPosition::sessionStart);
  EXPECT_EQ(data.normalize, Normalize::off);
  EXPECT_EQ(data.fileFormat, FileFormat::interleaved);
  EXPECT_EQ(data.mp3Quality, MP3Quality::high);
  EXPECT_EQ(data.bitDepth, 24);
  EXPECT_EQ(data.sampleRate, 44100);
  EXPECT_EQ(data.namingStyle, NamingStyle::none);
  // A single false for the whole expression shows that none of the four optionals holds a value.
  EXPECT_FALSE(data.location || data.selectedProjectID || data.selectedProjectName || data.routeOutput);
  EXPECT_TRUE(data.multipleAudioFormats.empty() && data.prints.empty() && data.favoritePrints.empty() &&
              data.sessionTracks.empty());

  // Written back: 24 keys in the record's key order, the four absent optionals left out.
  const std::string json = jsonOf(data);
  EXPECT_EQ(json, fixture("Export/ExportData-defaults.json"));
  // Counting the parsed keys is a check apart from the fixture: the record has 28 fields, and
  // leaving out the four empty optionals gives 24.
  EXPECT_EQ(platform::JsonCoding::read(json).dictionaryIf()->size(), 24u);
  EXPECT_EQ(fromJson<ExportData>(json), data);
}

TEST(ExportDataTest, GoldenDocumentReadsAndWritesBackUnchanged) {
  const std::string golden = fixture("Export/ExportData.json");
  const ExportData expected = fullRecord();
  // Comparing the text catches a renamed or moved key. A round trip alone could miss it, because
  // reader and writer might change together and still agree.
  EXPECT_EQ(jsonOf(expected), golden);
  const ExportData data = fromJson<ExportData>(golden);
  EXPECT_EQ(data, expected);
  EXPECT_EQ(data.prints.at(0).id, *platform::Uuid::parse(kPrintId));
  EXPECT_EQ(data.sessionTracks.at(0).name, "Kick");
  EXPECT_EQ(data.multipleAudioFormats.at(1).formatSuffixStyle, FormatSuffixStyle::atBits);
  EXPECT_EQ(throughPropertyList(expected), expected);
}

TEST(ExportDataTest, OnlyMissingOrNullKeysTakeTheirDefaults) {
  // Both fields default to true, so a stored false shows that a present value wins over the
  // default. A field that defaults to false could not tell the two cases apart.
  const ExportData stored = fromJson<ExportData>(R"({"includeMaster":false,"timelineRecall":false})");
  EXPECT_FALSE(stored.includeMaster);
  EXPECT_FALSE(stored.timelineRecall);
  const ExportData nulls = fromJson<ExportData>(
      R"({"includeMaster":null,"timelineRecall":null,"location":null,"prints":null,"selectedProjectID":null})");
  EXPECT_EQ(nulls, ExportData{});
}

TEST(ExportDataTest, AnyInvalidValueFailsTheWholeRecord) {
  // A wrong value is reported at its own path, such as location.customDirectory. A missing key is
  // reported at the object that lacks it, so a print without "format" gives prints[0] and not
  // prints[0].format.
  const struct {
    const char* json;
    const char* path;
    DecodingError::Kind kind;
  } cases[] = {
      {R"({"audioFormat":"WAV"})", "audioFormat", DecodingError::Kind::dataCorrupted},
      {R"({"audioFormat":"flac"})", "audioFormat", DecodingError::Kind::dataCorrupted},
      {R"({"addToProjectPosition":"sessionStart"})", "addToProjectPosition", DecodingError::Kind::dataCorrupted},
      {R"({"namingStyle":"Title Casing"})", "namingStyle", DecodingError::Kind::dataCorrupted},
      {R"({"bitDepth":"24"})", "bitDepth", DecodingError::Kind::typeMismatch},
      {R"({"includeMaster":"yes"})", "includeMaster", DecodingError::Kind::typeMismatch},
      {R"({"location":"/tmp"})", "location", DecodingError::Kind::typeMismatch},
      {R"({"location":{"customDirectory":5}})", "location.customDirectory", DecodingError::Kind::typeMismatch},
      {R"({"selectedProjectID":17})", "selectedProjectID", DecodingError::Kind::typeMismatch},
      {R"({"multipleAudioFormats":{}})", "multipleAudioFormats", DecodingError::Kind::typeMismatch},
      {R"({"prints":[{"name":"Stems"}]})", "prints[0]", DecodingError::Kind::keyNotFound},  // a print needs "format"
      {R"({"sessionTracks":[{"name":3}]})", "sessionTracks[0].name", DecodingError::Kind::typeMismatch},
      // The first failing key in field order is the one reported.
      {R"({"sampleRate":"x","baseFileName":1})", "baseFileName", DecodingError::Kind::typeMismatch},
  };
  for (const auto& c : cases) {
    const DecodingError error = failureOf<ExportData>(c.json);
    EXPECT_EQ(error.kind(), c.kind) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
  // A format that lacks a required key fails the record, although every other key is valid. (Only
  // the second format has a key after its sample rate.)
  std::string formats = jsonOf(fullRecord());
  // The trailing comma is what picks out the second format: in the first one the sample rate is
  // the last key and is followed by a brace. The record's own rate is 48000, so it cannot match
  // either.
  const std::string rate = R"("sampleRate":44100,)";
  // If the text were not found, find would return npos and erase would throw std::out_of_range, so
  // the test cannot go on with an unchanged record.
  formats.erase(formats.find(rate), rate.size());
  const DecodingError error = failureOf<ExportData>(formats);
  EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
  EXPECT_EQ(pathOf(error), "multipleAudioFormats[1]");
}

TEST(ExportDataTest, EqualityCoversTheFieldsAndCanonicalTexts) {
  ExportData a = fullRecord();
  ExportData b = a;
  EXPECT_EQ(a, b);
  a.baseFileName = "Caf\u00E9";
  b.baseFileName = "Cafe\u0301";
  EXPECT_EQ(a, b);
  // From here on one field is changed at a time and b is then copied afresh from a, so a failing
  // line points to the field that equality missed.
  b.favoritePrints.clear();
  EXPECT_NE(a, b);
  b = a;
  b.selectedProjectName.reset();
  EXPECT_NE(a, b);
  b = a;
  // The change sits inside a list element, 24 bits becoming 32, so the lists must be compared by
  // content and not just by length.
  b.multipleAudioFormats.at(1).bitDepth = 32;
  EXPECT_NE(a, b);
}

TEST(ExportLocationTest, CodingDefaultsAndTheUnstoredFlag) {
  EXPECT_EQ(fromJson<ExportLocation>("{}"), (ExportLocation{true, "", false}));
  const ExportLocation chosen{false, "/Volumes/Stems", true};
  // The writer escapes slashes as \/ in JSON text, and goingToVezori has no key although it is
  // true here.
  EXPECT_EQ(jsonOf(chosen), R"({"isSessionFolder":false,"customDirectory":"\/Volumes\/Stems"})");
  const ExportLocation back = throughJson(chosen);
  EXPECT_FALSE(back.goingToVezori);
  EXPECT_NE(back, chosen) << "the flag is not stored, so the round trip loses it";
  // The flag is the one difference after the round trip; the folder choice and the path survive.
  EXPECT_EQ(back, (ExportLocation{false, "/Volumes/Stems", false}));
  EXPECT_EQ(failureOf<ExportLocation>(R"({"isSessionFolder":"no"})").kind(), DecodingError::Kind::typeMismatch);
}

TEST(ExportLocationTest, WhereTheBouncedFilesGo) {
  // A custom directory is returned only when a location exists, isSessionFolder is false and the
  // path holds more than whitespace. In the second case the session folder wins even though a path
  // is filled in.
  const struct {
    std::optional<ExportLocation> location;
    std::optional<std::string> directory;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {ExportLocation{true, "/Volumes/Stems", false}, std::nullopt},
      {ExportLocation{false, "", false}, std::nullopt},
      {ExportLocation{false, "   ", false}, std::nullopt},  // only spaces: the session's bounce folder
      {ExportLocation{false, " \t\n", false}, std::nullopt},
      {ExportLocation{false, " /Volumes/Stems ", false}, " /Volumes/Stems "},  // used as stored
  };
  for (const auto& c : cases) {
    ExportData data;
    data.location = c.location;
    EXPECT_EQ(data.customBounceDirectory(), c.directory) << (c.location ? c.location->customDirectory : "none");
  }
}

}  // namespace
}  // namespace orvin2

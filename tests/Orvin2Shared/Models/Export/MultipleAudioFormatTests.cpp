/*
 * Checks one entry of the multiple-format list: its strict reading, its exact JSON, its file name
 * suffix and its equality. Most reading tests start from the golden fixture and use withKey to
 * drop or replace a single key, so an error can be traced to that change. Twelve keys must be
 * present with a value; the route output, the suffix switch and the suffix style are optional. The
 * suffix tests need no JSON and call the record's methods directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/MultipleAudioFormat.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;

// `json` with `key` replaced by `replacement` (a JSON text), or removed when there is none.
std::string withKey(const std::string& json, const std::string& key, const char* replacement = nullptr) {
  // The change is made on the parsed document, not on the text, so commas stay right wherever the
  // key stands. The top level of `json` must be an object.
  platform::Value document = platform::JsonCoding::read(json);
  // No replacement and the text "null" are two different requests: the first removes the key, the
  // second keeps it with a JSON null as its value.
  if (replacement == nullptr) {
    document.dictionaryIf()->erase(key);
  } else {
    document.dictionaryIf()->set(key, platform::JsonCoding::read(replacement));
  }
  return platform::JsonCoding::write(document);
}

// The optional routeOutput, addFormatToFileName and formatSuffixStyle are left out. A key that
// becomes optional, or a new required one, has to be changed here and in the exact text expected
// for the built-in format.
const char* const kRequiredKeys[] = {"audioFormat", "includeMp3",  "includeAudioTail",      "addToProject",
                                     "includeAutomations", "bypassEffects", "bounceSecondCyclePass", "normalize",
                                     "fileFormat",  "mp3Quality",  "bitDepth",              "sampleRate"};

TEST(MultipleAudioFormatTest, GoldenDocumentReadsAndWritesBackUnchanged) {
  const std::string golden = fixture("Export/MultipleAudioFormat.json");
  const MultipleAudioFormat format = fromJson<MultipleAudioFormat>(golden);
  // Fields not set below, such as bypassEffects, are expected to hold their defaults in the
  // fixture too.
  MultipleAudioFormat expected;
  expected.audioFormat = AudioFormat::aiff;
  expected.includeMp3 = true;
  expected.includeAudioTail = false;
  expected.addToProject = true;
  expected.includeAutomations = true;
  expected.bounceSecondCyclePass = true;
  expected.normalize = Normalize::overload;
  expected.fileFormat = FileFormat::multipleMono;
  expected.mp3Quality = MP3Quality::medium;
  expected.bitDepth = 32;
  expected.sampleRate = 96000;
  expected.routeOutput = RouteOutput{"Stems", RouteOutputType::bus, "Out 3-4"};
  expected.addFormatToFileName = false;
  expected.formatSuffixStyle = FormatSuffixStyle::atBits;
  EXPECT_EQ(format, expected);
  // Equality ignores the mapped output of a route, so the comparison above would pass even if it
  // had been lost in reading. It therefore needs its own check.
  EXPECT_EQ(format.routeOutput->mappedOutput, "Out 3-4");
  EXPECT_EQ(jsonOf(format), golden);
  EXPECT_EQ(throughPropertyList(format), format);
}

TEST(MultipleAudioFormatTest, WithoutOptionalFieldsExactlyTheTwelveRequiredKeysAreWritten) {
  const MultipleAudioFormat builtIn;
  EXPECT_EQ(jsonOf(builtIn),
            R"({"audioFormat":"wav","includeMp3":false,"includeAudioTail":true,"addToProject":false,)"
            R"("includeAutomations":false,"bypassEffects":false,"bounceSecondCyclePass":false,"normalize":"off",)"
            R"("fileFormat":"interleaved","mp3Quality":"high","bitDepth":24,"sampleRate":44100})");
  const MultipleAudioFormat back = throughJson(builtIn);
  EXPECT_EQ(back, builtIn);
  EXPECT_FALSE(back.routeOutput || back.addFormatToFileName || back.formatSuffixStyle);
  // Nulls in the optional keys read as absent.
  const std::string golden = fixture("Export/MultipleAudioFormat.json");
  // The golden record has a value for all three optional keys, so each null here replaces a real
  // value.
  std::string nulls = withKey(withKey(withKey(golden, "routeOutput", "null"), "addFormatToFileName", "null"),
                              "formatSuffixStyle", "null");
  const MultipleAudioFormat withNulls = fromJson<MultipleAudioFormat>(nulls);
  EXPECT_FALSE(withNulls.routeOutput || withNulls.addFormatToFileName || withNulls.formatSuffixStyle);
}

TEST(MultipleAudioFormatTest, EveryRequiredKeyIsRequired) {
  const std::string golden = fixture("Export/MultipleAudioFormat.json");
  for (const char* key : kRequiredKeys) {
    // A removed key and a null one both fail, but with different kinds: keyNotFound for the first
    // and valueNotFound for the second. Unlike in ExportData, no default steps in.
    const DecodingError missing = failureOf<MultipleAudioFormat>(withKey(golden, key));
    EXPECT_EQ(missing.kind(), DecodingError::Kind::keyNotFound) << key;
    const DecodingError null = failureOf<MultipleAudioFormat>(withKey(golden, key, "null"));
    EXPECT_EQ(null.kind(), DecodingError::Kind::valueNotFound) << key;
    EXPECT_EQ(pathOf(null), key);
  }
}

TEST(MultipleAudioFormatTest, WrongValuesFailTheRecordWithTheirPath) {
  const std::string golden = fixture("Export/MultipleAudioFormat.json");
  // Optional keys may be absent or null, but a value that is present is checked as strictly as a
  // required one. The rate 44100.5 is a number that is not whole, so it is corrupted data, while
  // the text "24" is a type mismatch.
  const struct {
    const char* key;
    const char* value;
    DecodingError::Kind kind;
  } cases[] = {
      {"audioFormat", R"("WAV")", DecodingError::Kind::dataCorrupted},
      {"fileFormat", R"("MultipleMono")", DecodingError::Kind::dataCorrupted},
      {"normalize", R"(true)", DecodingError::Kind::typeMismatch},
      {"includeMp3", R"("true")", DecodingError::Kind::typeMismatch},
      {"sampleRate", R"(44100.5)", DecodingError::Kind::dataCorrupted},
      {"bitDepth", R"("24")", DecodingError::Kind::typeMismatch},
      {"addFormatToFileName", R"("yes")", DecodingError::Kind::typeMismatch},
      {"formatSuffixStyle", R"("UnderscoreBit")", DecodingError::Kind::dataCorrupted},
      {"routeOutput", R"("Stems")", DecodingError::Kind::typeMismatch},
  };
  for (const auto& c : cases) {
    const DecodingError error = failureOf<MultipleAudioFormat>(withKey(golden, c.key, c.value));
    EXPECT_EQ(error.kind(), c.kind) << c.key << " = " << c.value;
    EXPECT_EQ(pathOf(error), c.key);
  }
  EXPECT_EQ(failureOf<MultipleAudioFormat>(R"([])").kind(), DecodingError::Kind::typeMismatch);
}

TEST(MultipleAudioFormatTest, FormatSuffixNaming) {
  MultipleAudioFormat format;
  format.sampleRate = 48000;
  format.bitDepth = 24;
  // The rate is shown in thousands, 48000 becoming 48k, followed by the bit depth.
  EXPECT_EQ(format.formatSuffixText(), "48k_24bit") << "underscoreBit when no style is chosen";
  format.formatSuffixStyle = FormatSuffixStyle::kiloHertzBits;
  EXPECT_EQ(format.formatSuffixText(), "48kHz24b");

  // An explicit true or false decides for both positions, whatever the prefix setting says. When
  // it is absent, the first format gets a suffix only if usePrefixSampleRate is set, while the
  // second gets one in either case.
  const struct {
    std::optional<bool> addFormatToFileName;
    bool usePrefixSampleRate;
    bool first;   // position 0
    bool second;  // position 1
  } cases[] = {
      {std::nullopt, false, false, true},
      {std::nullopt, true, true, true},
      {true, false, true, true},
      {false, true, false, false},  // an explicit false suppresses it for later formats too
  };
  for (const auto& c : cases) {
    format.addFormatToFileName = c.addFormatToFileName;
    EXPECT_EQ(format.addsFormatSuffix(0, c.usePrefixSampleRate), c.first);
    EXPECT_EQ(format.addsFormatSuffix(1, c.usePrefixSampleRate), c.second);
  }
}

TEST(MultipleAudioFormatTest, EqualityCoversEveryFieldButTheRouteMappedOutput) {
  MultipleAudioFormat plain;
  // The absent style falls back to underscoreBit when the suffix text is made, but the fallback is
  // not stored in the field, so the records stay unequal while their texts match.
  MultipleAudioFormat styled = plain;
  styled.formatSuffixStyle = FormatSuffixStyle::underscoreBit;
  EXPECT_NE(plain, styled) << "an absent style differs from an explicit one that names files alike";
  EXPECT_EQ(plain.formatSuffixText(), styled.formatSuffixText());

  MultipleAudioFormat mapped = plain;
  MultipleAudioFormat unmapped = plain;
  mapped.routeOutput = RouteOutput{"Bus 1", RouteOutputType::bus, "Out 1-2"};
  unmapped.routeOutput = RouteOutput{"Bus 1", RouteOutputType::bus, std::nullopt};
  EXPECT_EQ(mapped, unmapped);
  // A field that does count is changed on the same pair, which shows that the equality above comes
  // from the mapped output alone being ignored.
  unmapped.sampleRate = 48000;
  EXPECT_NE(mapped, unmapped);
}

}  // namespace
}  // namespace orvin2

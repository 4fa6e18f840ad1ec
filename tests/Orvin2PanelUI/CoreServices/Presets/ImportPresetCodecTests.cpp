// Preset bytes: the current form written and read back, the older form converted, and the one
// error every unreadable input ends in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2PanelUI/CoreServices/Presets/ImportPresetCodec.h"
#include "Platform/Coding/JsonCoding.h"

namespace orvin2 {
namespace {

std::string codecTestText(const platform::Data& bytes) { return std::string(bytes.begin(), bytes.end()); }

ExportScheme codecTestScheme() {
  ExportCategory drums;
  drums.id = "drums";
  drums.categoryName = "Drums";
  drums.folders = {"DRUMS"};
  return ExportScheme{{drums}, ExportCategorySourceMode::folders};
}

// Two categories are kept, one left at its defaults and one renamed, so the round trip covers
// both. The path contains slashes because the test checks how they are escaped.
ImportDefaults codecTestSettings() {
  ImportDefaults settings;
  settings.mode = ImportMode::matchTemplate;
  settings.templatePath = "/Users/me/Band.ptx";
  settings.categories.resize(2);
  settings.categories[1].name = "Vox";
  return settings;
}

// The result of dictionaryIf() is used unchecked, so the bytes must hold a JSON object at the top
// level.
std::vector<std::string> codecTestTopKeys(const platform::Data& bytes) {
  return platform::JsonCoding::read(codecTestText(bytes)).dictionaryIf()->keys();
}

TEST(ImportPresetCodecTest, WritesSortedPrettyJsonAndReadsItBack) {
  const platform::Data withScheme = ImportPresetCodec::encode(codecTestSettings(), codecTestScheme());
  EXPECT_EQ(codecTestTopKeys(withScheme), (std::vector<std::string>{"defaults", "export", "format"}));
  EXPECT_NE(codecTestText(withScheme).find("\"format\" : \"orvinbus\""), std::string::npos);
  // The literal stands for a backslash before each slash, so the encoder is expected to write
  // slashes escaped. Reading back must remove the backslashes again, which the equality check
  // below covers.
  EXPECT_NE(codecTestText(withScheme).find("\\/Users\\/me\\/Band.ptx"), std::string::npos);
  EXPECT_NE(codecTestText(withScheme).find('\n'), std::string::npos);
  EXPECT_EQ(ImportPresetCodec::decode(withScheme), (ImportPresetCodec::Contents{codecTestSettings(), codecTestScheme()}));

  const platform::Data withoutScheme = ImportPresetCodec::encode(codecTestSettings(), std::nullopt);
  // A missing scheme leaves the "export" key out altogether; it is not written as null.
  EXPECT_EQ(codecTestTopKeys(withoutScheme), (std::vector<std::string>{"defaults", "format"}));
  EXPECT_EQ(ImportPresetCodec::decode(withoutScheme), (ImportPresetCodec::Contents{codecTestSettings(), std::nullopt}));

  // Key order on output does not depend on the order of a file that was read.
  const std::string shuffled = R"({"format":"orvinbus","export":{"sourceMode":"folders","categories":[]},"defaults":{}})";
  const auto contents = ImportPresetCodec::decode(shuffled);
  // The file read has format, export, defaults in that order. Written again, the keys must come
  // out as defaults, export, format.
  EXPECT_EQ(codecTestTopKeys(ImportPresetCodec::encode(contents.defaults, contents.exportScheme)),
            (std::vector<std::string>{"defaults", "export", "format"}));
}

// The category count shows which path was taken. Defaults without a category list give 10, while
// an explicit empty list in the current form stays at 0. An empty older list gives 10 again, and
// one older class gives 1. For the scheme, a null export means none, but an empty object means one
// is present.
TEST(ImportPresetCodecTest, ReadsEachFormItAccepts) {
  const struct {
    const char* json;
    bool hasScheme;
    std::size_t categories;
  } cases[] = {
      {R"({"defaults":{}})", false, 10},
      {R"({"defaults":{},"format":"something else"})", false, 10},
      {R"({"defaults":{},"format":null,"export":null})", false, 10},
      {R"({"defaults":{"categories":[]},"export":{}})", true, 0},
      // Rejected as a current file for its numeric tag, then read as an older one.
      {R"({"defaults":{},"format":1,"instrument_classes":[{"id":"Drums"}]})", false, 1},
      {R"({"instrument_classes":[]})", false, 10},
      // Both forms in one file: the current form wins.
      {R"({"defaults":{"categories":[]},"instrument_classes":[{"id":"Drums"}]})", false, 0},
  };
  for (const auto& c : cases) {
    const auto contents = ImportPresetCodec::decode(std::string_view(c.json));
    EXPECT_EQ(contents.exportScheme.has_value(), c.hasScheme) << c.json;
    EXPECT_EQ(contents.defaults.categories.size(), c.categories) << c.json;
  }
}

TEST(ImportPresetCodecTest, EveryUnreadableInputEndsInTheOneError) {
  // 100,000 nested arrays: the decoder has to turn this down with the ordinary error and not run
  // out of stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The inputs cover text that is not JSON, JSON of the wrong top-level type, objects with neither
  // form's keys, and known keys holding wrong types or unknown values. One is a complete object
  // followed by a byte that is not valid UTF-8, so trailing bytes count too.
  for (const std::string& input : std::vector<std::string>{
           "", "[]", "not json", "{}", "null", "\"orvinbus\"", R"({"format":"orvinbus"})",
           R"({"defaults":{"moveIntoMatchingFolders":"yes"}})", R"({"defaults":{},"export":{"sourceMode":"buses"}})",
           R"({"defaults":[]})", R"({"instrument_classes":[{"types":[{"id":1}]}]})", R"({"renamingStyle":2})",
           std::string("{\"defaults\":{}}\xFF"), deep}) {
    try {
      ImportPresetCodec::decode(input);
      // Reached only when decode returns normally. The failure is recorded and the loop goes on to
      // the next input; the cut to 80 characters keeps the nested one from flooding the output.
      ADD_FAILURE() << "decoded: " << input.substr(0, 80);
    } catch (const CoreError& error) {
      // Only CoreError is caught, so an exception of an unrelated type from the parser would
      // escape and fail the test. The kind supplies the "Invalid state: " prefix in description(),
      // which the localized text lacks.
      EXPECT_EQ(error.kind(), CoreError::Kind::invalidState);
      EXPECT_EQ(error.localizedDescription(), "Unrecognised preset file (neither .orvinbus nor .varda).");
      EXPECT_EQ(error.description(), "Invalid state: Unrecognised preset file (neither .orvinbus nor .varda).");
    }
  }
}

}  // namespace
}  // namespace orvin2

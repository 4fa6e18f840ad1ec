/*
 * Checks how export categories and the source mode enum are read, written and compared. Each test
 * stands alone with no shared state: a JSON text or a record built in code goes through the
 * helpers of RecordCodingSupport.h, and the result is held against an expected record, an exact
 * JSON text or a decoding error. Reading is lenient about absent and null keys, which take
 * defaults, but strict about values that are present.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Export/ExportCategorySourceMode.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;

TEST(ExportCategoryTest, EmptyObjectTakesEveryDefault) {
  const ExportCategory category = fromJson<ExportCategory>("{}");
  EXPECT_EQ(category, ExportCategory{});
  EXPECT_EQ(category.colorArgb, 0xFFFF6B3Du);
  EXPECT_EQ(category.mode, Mode::solo);
  // The exact text also fixes the key order. The color is written as an unsigned decimal,
  // 0xFFFF6B3D becoming 4294929213, and the unset route output has no key at all.
  EXPECT_EQ(jsonOf(category),
            R"({"id":"","categoryName":"","folders":[],"color":4294929213,"match":false,"selected":false,"mode":"solo"})");
  // A null counts as absent, so this gives the same record as the empty object.
  EXPECT_EQ(fromJson<ExportCategory>(
                R"({"id":null,"categoryName":null,"routeOutput":null,"folders":null,"color":null,"match":null,)"
                R"("selected":null,"mode":null})"),
            category);
}

TEST(ExportCategoryTest, GoldenDocumentReadsAndWritesBackUnchanged) {
  const std::string golden = fixture("Export/ExportCategory.json");
  const ExportCategory category = fromJson<ExportCategory>(golden);
  const ExportCategory expected{"5C1A7E0B-2F44-4D8B-9A61-0E3B7F2C9D10",
                                "Drums",
                                RouteOutput{"Drums", RouteOutputType::bus, std::nullopt},
                                {"Kit", "Perc"},
                                0xFFFF0000,  // opaque red, never read as a signed number
                                true,
                                true,
                                Mode::mute};
  EXPECT_EQ(category, expected);
  EXPECT_EQ(jsonOf(category), golden);
  EXPECT_EQ(throughPropertyList(category), category);

  ExportCategory withoutRoute = category;
  withoutRoute.routeOutput.reset();
  EXPECT_EQ(jsonOf(withoutRoute).find("routeOutput"), std::string::npos);
  EXPECT_EQ(throughJson(withoutRoute), withoutRoute);
}

TEST(ExportCategoryTest, PresentValuesMustBeValid) {
  // The path leads to the innermost bad value: in ["Kit",3] the text at index 0 is accepted and
  // the 3 at index 1 fails, which gives folders[1].
  const struct {
    const char* json;
    const char* path;
    DecodingError::Kind kind;
  } cases[] = {
      {R"({"color":4294967296})", "color", DecodingError::Kind::dataCorrupted},  // past 32 bits
      {R"({"color":-1})", "color", DecodingError::Kind::dataCorrupted},
      {R"({"color":"orange"})", "color", DecodingError::Kind::typeMismatch},
      {R"({"mode":"Mute"})", "mode", DecodingError::Kind::dataCorrupted},
      {R"({"folders":"Kit"})", "folders", DecodingError::Kind::typeMismatch},
      {R"({"folders":["Kit",3]})", "folders[1]", DecodingError::Kind::typeMismatch},
      {R"({"match":1})", "match", DecodingError::Kind::typeMismatch},
      {R"({"routeOutput":{"name":7}})", "routeOutput.name", DecodingError::Kind::typeMismatch},
  };
  for (const auto& c : cases) {
    const DecodingError error = failureOf<ExportCategory>(c.json);
    EXPECT_EQ(error.kind(), c.kind) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
}

TEST(ExportCategoryTest, EqualityComparesFoldersInOrderAndTextsCanonically) {
  ExportCategory a;
  a.folders = {"Kit", "Perc"};
  ExportCategory b = a;
  b.folders = {"Perc", "Kit"};
  EXPECT_NE(a, b);
  b.folders = {"Kit", "Perc", "Amb"};
  EXPECT_NE(a, b);
  a.categoryName = "Caf\u00E9";
  a.folders = {"S\u00E9ance"};
  b = a;
  b.categoryName = "Cafe\u0301";
  b.folders = {"Se\u0301ance"};
  EXPECT_EQ(a, b);
  b.colorArgb = 0xFF000000;
  EXPECT_NE(a, b);
}

TEST(ExportCategorySourceModeTest, RawValuesAndStrictReading) {
  // The vectors are compared in order, so listing the cases the other way round fails here.
  EXPECT_EQ(platform::allCases<ExportCategorySourceMode>(),
            (std::vector<ExportCategorySourceMode>{ExportCategorySourceMode::routing, ExportCategorySourceMode::folders}));
  EXPECT_EQ(jsonOf(ExportCategorySourceMode::folders), R"("folders")");
  EXPECT_EQ(fromJson<ExportCategorySourceMode>(R"("routing")"), ExportCategorySourceMode::routing);
  // Case matters, and an unknown text is an error rather than a fallback to some default mode.
  for (const char* text : {R"("Routing")", R"("bus")"}) {
    EXPECT_EQ(failureOf<ExportCategorySourceMode>(text).kind(), DecodingError::Kind::dataCorrupted) << text;
  }
}

}  // namespace
}  // namespace orvin2

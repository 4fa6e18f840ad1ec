// The stored form of the panel's screen: one key naming the case over an empty record, read back
// from JSON and binary property lists alike, with only the case names counting.
#include <gmock/gmock.h>

#include <map>
#include <string>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using testsupport::failureOf;
using testsupport::fromJson;
using testsupport::jsonOf;

TEST(AppStateCoding, EveryCaseIsOneKeyOverAnEmptyRecordAndReadsBackInBothFormats) {
  const std::map<AppState, std::string> table{
      {AppState::dashboard, R"({"dashboard":{}})"},
      {AppState::organize, R"({"organize":{}})"},
      {AppState::exportScreen, R"({"export":{}})"},
      {AppState::import, R"({"import":{}})"},
      {AppState::processing, R"({"processing":{}})"},
  };
  for (const auto& [state, json] : table) {
    EXPECT_EQ(jsonOf(state), json);
    EXPECT_EQ(testsupport::throughJson(state), state) << json;
    EXPECT_EQ(testsupport::throughPropertyList(state), state) << json;
  }
}

TEST(AppStateCoding, OnlyTheCaseNamesCountAndTheirContentsAreNotRead) {
  const std::map<std::string, AppState> table{
      {R"({"export":{},"somethingElse":1})", AppState::exportScreen},  // an unknown key is ignored
      {R"({"import":{"anything":[1,2]}})", AppState::import},          // members inside are not read
      {R"({"0":{},"processing":{}})", AppState::processing},           // no integer form of a key
  };
  for (const auto& [json, state] : table) EXPECT_EQ(fromJson<AppState>(json), state) << json;
}

TEST(AppStateCoding, NoneOrSeveralCaseNamesOrAPayloadThatIsNoRecordIsRefused) {
  struct Row {
    std::string json;
    std::string description;
  };
  const std::string notOneKey = "Invalid number of keys found, expected one.";
  const std::vector<Row> table{
      {R"({"export":{},"import":{}})", notOneKey},
      {R"({})", notOneKey},
      {R"({"Export":{}})", notOneKey},  // case-sensitive
      {R"({"export":"yes"})", "Expected to decode Dictionary but found a string instead."},
      {R"({"export":[]})", "Expected to decode Dictionary but found an array instead."},
  };
  for (const Row& row : table) {
    const platform::DecodingError error = failureOf<AppState>(row.json);
    EXPECT_EQ(error.kind(), platform::DecodingError::Kind::typeMismatch) << row.json;
    EXPECT_EQ(error.debugDescription(), row.description) << row.json;
  }
}

TEST(AppStateCoding, ARefusedStateFailsTheRecordThatHoldsItAtItsOwnPlace) {
  const auto error = failureOf<std::map<std::string, AppState>>(R"({"recent":{"export":{},"import":{}}})");
  EXPECT_EQ(testsupport::pathOf(error), testsupport::pathOf(failureOf<std::map<std::string, bool>>(R"({"recent":1})")));
}

}  // namespace
}  // namespace orvin2

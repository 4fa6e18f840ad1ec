#include "VardaProToolsKit/Envelope/PTSLResponseError.h"

#include <gtest/gtest.h>

#include "VardaProToolsKit/Errors/PTSLError.h"

namespace varda::protools {
namespace {

using Entries = std::vector<PTSLCommandError>;

TEST(PTSLResponseErrorTests, ReadsTheListShapeThenTheSingleEntryShape) {
  struct Row {
    const char* payload;
    std::optional<Entries> expected;
  };
  const Row rows[] = {
      {R"({"errors":[{"command_error_type":"PT_A","command_error_message":"one","is_warning":true},)"
       R"({"command_error_type":"PT_B","unknown":1}]})",
       Entries{{"PT_A", "one", true}, {"PT_B", std::nullopt, std::nullopt}}},
      {R"({"errors":[]})", Entries{}},
      {R"({"command_error_type":"PT_NoOpenedSession","command_error_message":"none open"})",
       Entries{{"PT_NoOpenedSession", "none open", std::nullopt}}},
      // Null leaves a field absent.
      {R"({"command_error_type":null,"is_warning":false})", Entries{{std::nullopt, std::nullopt, false}}},
      // A mistyped "errors" entry fails the list shape; the single-entry shape then reads an entry
      // whose keys are simply not at the top level.
      {R"({"errors":[{"is_warning":"yes"}]})", Entries{{}}},
      {"{}", Entries{{}}},
      // A mistyped top-level key fails both shapes.
      {R"({"command_error_message":5})", std::nullopt},
      {R"({"is_warning":1})", std::nullopt},
      {"", std::nullopt},
      {"not json", std::nullopt},
      {"[]", std::nullopt},
      {R"("text")", std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(PTSLResponseError::decode(std::string_view(row.payload)), row.expected) << row.payload;
  }
}

TEST(PTSLErrorTests, MessagesAndEquality) {
  EXPECT_EQ(PTSLError::notConnected().message(), "Pro Tools is not reachable");
  EXPECT_EQ(PTSLError::commandFailed("x"), PTSLError::commandFailed("x"));
  EXPECT_NE(PTSLError::commandFailed("x"), PTSLError::commandFailed("y"));
  EXPECT_NE(PTSLError::commandFailed("x"), PTSLError::connectionFailed("x"));
  EXPECT_EQ(PTSLError::timeout("t").message(), "t");
}

}  // namespace
}  // namespace varda::protools

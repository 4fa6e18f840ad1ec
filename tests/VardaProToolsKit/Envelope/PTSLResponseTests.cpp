#include "VardaProToolsKit/Envelope/PTSLRequest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace varda::protools {
namespace {

// A reply whose fields are all optional, as most reply records are.
struct OptionalReply {
  std::optional<std::string> session_id;
  std::optional<std::int64_t> count;

  static OptionalReply decode(const platform::Decoder& d) {
    return {d.decodeIfPresent<std::string>("session_id"), d.decodeIfPresent<std::int64_t>("count")};
  }
};

// A reply with a required key.
struct RequiredReply {
  std::string name;
  static RequiredReply decode(const platform::Decoder& d) { return {d.decode<std::string>("name")}; }
};

// A reply whose own rule raises the kit's error.
struct RefusingReply {
  static RefusingReply decode(const platform::Decoder&) { throw PTSLError::noOpenSession("refused"); }
};

PTSLResponse withBody(std::string body) { return PTSLResponse{.bodyJSON = std::move(body)}; }

template <class Reply>
PTSLError failureOf(const PTSLResponse& response) {
  try {
    response.decodeBody<Reply>();
  } catch (const PTSLError& error) {
    return error;
  }
  ADD_FAILURE() << "decodeBody did not fail";
  return PTSLError::notConnected();
}

TEST(PTSLResponseTests, DecodesTheBodyIgnoringUnknownKeys) {
  const auto full = withBody(R"({"session_id":"abc","count":3,"extra":[1]})").decodeBody<OptionalReply>();
  EXPECT_EQ(full.session_id, "abc");
  EXPECT_EQ(full.count, 3);
  const auto empty = withBody("{}").decodeBody<OptionalReply>();
  EXPECT_EQ(empty.session_id, std::nullopt);
  EXPECT_EQ(empty.count, std::nullopt);
}

TEST(PTSLResponseTests, AnEmptyBodyIsItsOwnFailure) {
  EXPECT_EQ(failureOf<OptionalReply>(withBody("")), PTSLError::commandFailed("Empty PTSL response body"));
}

TEST(PTSLResponseTests, UnreadableBodiesFailAsMalformedCommands) {
  for (const char* body : {"[]", "not json", "{\"count\":\"3\"}", "{", "null"}) {
    const PTSLError error = failureOf<OptionalReply>(withBody(body));
    EXPECT_EQ(error.kind(), PTSLError::Kind::commandFailed) << body;
    EXPECT_EQ(error.message().rfind("Malformed PTSL response body: ", 0), 0u) << error.message();
    EXPECT_GT(error.message().size(), std::string("Malformed PTSL response body: ").size()) << body;
  }
  const PTSLError missing = failureOf<RequiredReply>(withBody("{}"));
  EXPECT_EQ(missing.kind(), PTSLError::Kind::commandFailed);
  EXPECT_NE(missing.message().find("name"), std::string::npos) << missing.message();
}

TEST(PTSLResponseTests, TheRecordsOwnScriptingErrorPassesUnchanged) {
  EXPECT_EQ(failureOf<RefusingReply>(withBody("{}")), PTSLError::noOpenSession("refused"));
}

}  // namespace
}  // namespace varda::protools

/*
 * Checks the JSON text written for the connection request and the reading of the registration and
 * version replies. Requests go through encodeBody and are compared as exact text, so key order and
 * escaping count; replies go through the read helper, which parses the JSON and hands it to the
 * reply's own decode. A missing reply field leaves its optional empty, while a field of the wrong
 * type throws.
 */
#include "VardaProToolsKit/Messaging/Connection/BodyConnection.h"

#include <gtest/gtest.h>

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaProToolsKit/Messaging/BodyMessage.h"
#include "VardaProToolsKit/Messaging/Connection/PTSLVersionReply.h"
#include "tests/VardaProToolsKit/Messaging/BodyTestSupport.h"

namespace varda::protools {
namespace {

using namespace bodytests;

TEST(ConnectionBodyTests, WritesBothNamesEvenWhenEmpty) {
  EXPECT_EQ(encodeBody(BodyConnection{.company_name = "Varda!", .application_name = "Orvin 2"}),
            R"({"company_name":"Varda!","application_name":"Orvin 2"})");
  EXPECT_EQ(encodeBody(BodyConnection{}), R"({"company_name":"","application_name":""})");
}

// An optional without a value gives no text at all, not even null, so it stays distinct from a
// body that exists but has no fields.
TEST(ConnectionBodyTests, AnAbsentBodyIsTheEmptyTextAndEmptyAloneIsAnObject) {
  EXPECT_EQ(encodeBody(std::optional<Empty>()), "");
  EXPECT_EQ(encodeBody(Empty{}), "{}");
}

TEST(ConnectionBodyTests, SlashesAreEscaped) {
  EXPECT_EQ(encodeBody(BodyConnection{.company_name = "a/b", .application_name = ""}),
            R"({"company_name":"a\/b","application_name":""})");
}

TEST(ConnectionBodyTests, RegistrationReplyReadsItsSessionId) {
  EXPECT_EQ(read<BodyConnection::Reply>(R"({"session_id":"abc","other":1})").session_id, "abc");
  EXPECT_EQ(read<BodyConnection::Reply>(R"({})").session_id, std::nullopt);
  // An explicit null counts as absent, but a number is not turned into text and throws.
  EXPECT_EQ(read<BodyConnection::Reply>(R"({"session_id":null})").session_id, std::nullopt);
  EXPECT_THROW(read<BodyConnection::Reply>(R"({"session_id":5})"), platform::DecodingError);
}

TEST(ConnectionBodyTests, VersionReplyReadsWhatIsThere) {
  const auto partial = read<PTSLVersionReply>(R"({"version":2025,"version_minor":10})");
  EXPECT_EQ(partial.version, 2025);
  EXPECT_EQ(partial.version_minor, 10);
  EXPECT_EQ(partial.version_revision, std::nullopt);
  const auto none = read<PTSLVersionReply>("{}");
  // The optionals are tested for presence and not for their number, so a version part of zero
  // would count as present here.
  EXPECT_FALSE(none.version || none.version_minor || none.version_revision);
  EXPECT_THROW(read<PTSLVersionReply>(R"({"version":"2025"})"), platform::DecodingError);
}

}  // namespace
}  // namespace varda::protools

/*
 * Checks that a FourCharID is exactly four printable ASCII characters, through packing, the
 * checked make and JSON coding. make reports a bad code by returning no value, while decoding
 * throws an error that names the kind of fault and, for a bad code, the key.
 */
#include "VardaAAXPanelKit/AAXPanelIdentity/FourCharID.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"

namespace varda::panelkit {
namespace {

TEST(FourCharIDTest, PackedValueHasTheFirstCharacterInTheTopByte) {
  // 'A' is 0x41 and lands in bits 24 to 31, 'D' is 0x44 and lands in the lowest byte.
  EXPECT_EQ(FourCharID("ABCD").packed(), 0x41424344u);
  EXPECT_EQ(FourCharID("abcd").packed(), 0x61626364u);
  EXPECT_EQ(FourCharID("~~~~").packed(), 0x7E7E7E7Eu);
  EXPECT_EQ(FourCharID("ABCD").text(), "ABCD");
  EXPECT_EQ(FourCharID("ABCD").description(), "ABCD");
}

TEST(FourCharIDTest, CheckedConstructorAppliesTheCodeRule) {
  // Space (0x20) and '~' (0x7E) are the two ends of the accepted range.
  for (const char* accepted : {"ABCD", "a b ", "    ", "~!0Z"}) {
    SCOPED_TRACE(accepted);
    ASSERT_TRUE(FourCharID::make(accepted).has_value());
    EXPECT_EQ(FourCharID::make(accepted)->text(), accepted);
  }
  // The literal after \x7F is split so that the C is not read as another hex digit. The one with a
  // NUL passes its length, since the string would otherwise end at "AB".
  const std::string refused[] = {
      "", "ABC", "ABCDE", "AB\tC", "AB\x7F" "C", std::string("AB\0C", 4),
      "AB\xC3\xA9",  // three characters, four bytes
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(FourCharID::make(text).has_value());
  }
}

TEST(FourCharIDTest, CodesAsItsTextAlone) {
  const FourCharID id("Vrd1");
  const platform::Value encoded = platform::encodeValue(id);
  EXPECT_EQ(platform::JsonCoding::write(encoded), "\"Vrd1\"");
  const FourCharID decoded = platform::decodeValue<FourCharID>(encoded);
  EXPECT_EQ(decoded, id);
  EXPECT_EQ(std::hash<FourCharID>()(decoded), std::hash<FourCharID>()(id));
  EXPECT_NE(FourCharID("Vrd1"), FourCharID("Vrd2"));
}

TEST(FourCharIDTest, DecodingRefusesOtherValuesAndBrokenCodes) {
  const platform::Value document = platform::JsonCoding::read(R"({"good": "ABCD", "short": "abc", "number": 12})");
  const platform::Decoder decoder(document);
  EXPECT_EQ(decoder.decode<FourCharID>("good"), FourCharID("ABCD"));
  try {
    decoder.decode<FourCharID>("short");
    FAIL() << "decoded a three-letter code";
  } catch (const platform::DecodingError& error) {
    EXPECT_EQ(error.kind(), platform::DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(error.debugDescription(),
              "'abc' is not a four-char code: exactly 4 printable ASCII characters are required");
    EXPECT_EQ(error.codingPath(), platform::CodingPath{"short"});
  }
  // A number is the wrong type, not a broken code, so the kind differs from the one for "abc".
  try {
    decoder.decode<FourCharID>("number");
    FAIL() << "decoded a number";
  } catch (const platform::DecodingError& error) {
    EXPECT_EQ(error.kind(), platform::DecodingError::Kind::typeMismatch);
  }
}

}  // namespace
}  // namespace varda::panelkit

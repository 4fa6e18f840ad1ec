/*
 * Checks the stored JSON form of a session template, a group and a name, and its use as a value in
 * hashed sets.
 */
#include "VardaProToolsKit/Models/PTSLSessionTemplate.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/JsonCoding.h"

namespace varda::protools {
namespace {

// Throws platform::DecodingError for JSON that is valid but has the wrong shape.
PTSLSessionTemplate decodeTemplate(std::string_view json) {
  return platform::decodeValue<PTSLSessionTemplate>(platform::JsonCoding::read(json));
}

TEST(PTSLSessionTemplateTest, JsonFormRoundTripsAndRequiresBothTexts) {
  const PTSLSessionTemplate band{.group = "Music", .name = "Band / Live"};
  const std::string json = platform::JsonCoding::write(band.encode());
  // The slash inside the name is written as "\/", and reading it back gives the plain slash.
  EXPECT_EQ(json, R"({"group":"Music","name":"Band \/ Live"})");
  EXPECT_EQ(decodeTemplate(json), band);
  EXPECT_EQ(decodeTemplate(R"({"name":"","group":"","extra":1})"), (PTSLSessionTemplate{"", ""}));
  // Both texts are required, though either may be empty: a missing key, a null, a number or an
  // array fails, while an extra key is ignored.
  for (const char* bad : {R"({"group":"Music"})", R"({"name":"Band"})", R"({"group":"Music","name":null})",
                          R"({"group":1,"name":"Band"})", R"(["Music","Band"])"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(decodeTemplate(bad), platform::DecodingError);
  }
}

TEST(PTSLSessionTemplateTest, EqualityAndHashingUseBothTexts) {
  const PTSLSessionTemplate band{"Music", "Band"};
  EXPECT_NE(band, (PTSLSessionTemplate{"Music", "Orchestra"}));
  EXPECT_NE(band, (PTSLSessionTemplate{"Post", "Band"}));
  // The same visible word in two Unicode forms, one code point against "e" plus a combining
  // accent. They compare equal although their bytes differ, so the hash must agree too, or the set
  // below would accept the second form as new.
  const PTSLSessionTemplate composed{"Caf\u00e9", "Jazz"};
  const PTSLSessionTemplate decomposed{"Cafe\u0301", "Jazz"};
  EXPECT_EQ(composed, decomposed);
  std::unordered_set<PTSLSessionTemplate> set{band, composed};
  EXPECT_FALSE(set.insert(decomposed).second);
  EXPECT_TRUE(set.insert(PTSLSessionTemplate{"Music", "Orchestra"}).second);
}

}  // namespace
}  // namespace varda::protools

/*
 * Exercises the binary property list codec from both ends: values are encoded and decoded again,
 * and hand-built files are decoded to check what the reader accepts and refuses. Malformed files
 * come from small byte helpers feeding one assembler, which fills in a consistent offset table and
 * trailer unless a case overrides a field. Refusals pass through one checker that demands the
 * error kind, the standard sentence and a reason. Size and memory tests hold the default limits to
 * the file's length. A last group runs Python's plistlib in a child process, when one was
 * configured, and compares results in both directions.
 */
#include "Platform/Coding/BinaryPropertyList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/CodingError.h"
#include "tests/Support/AllocationCounter.h"
#include "tests/Support/HostilePropertyLists.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kUInt64Max = std::numeric_limits<std::uint64_t>::max();

// ---- Helpers ------------------------------------------------------------------------------------

// Widths above 8 (for malformed trailers) are zero-padded.
void appendBigEndian(Bytes& out, std::uint64_t value, unsigned width) {
  // The index counts down, so the most significant byte goes first: 0x0102 at width 2 gives 01 02.
  // Shifting a 64-bit value by 64 or more is undefined, hence the test for 8. Width 0 appends
  // nothing, and a value too wide for its field keeps only its low bytes.
  for (unsigned i = width; i-- > 0;) out.push_back(i < 8 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0);
}

// Spaces and newlines are skipped before digits are paired, so literals may be grouped freely.
// Adjacent string literals join with nothing between them, so each piece must hold an even number
// of digits for the pairs to stay aligned.
Bytes fromHex(std::string_view hex) {
  Bytes out;
  std::string digits;
  for (const char c : hex) {
    if (c == ' ' || c == '\n') continue;
    digits.push_back(c);
    if (digits.size() == 2) {
      out.push_back(static_cast<std::uint8_t>(std::stoul(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return out;
}

// Joins a marker to a payload built another way, such as a repeated byte or text, which a single
// braced list cannot express.
Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Copies the characters alone, without a terminator or marker; the caller supplies the marker
// whose low four bits carry the length.
Bytes ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

// An array object referring to `refs`, each `refSize` bytes wide.
Bytes arrayObject(const std::vector<std::uint64_t>& refs, unsigned refSize = 1) {
  Bytes out;
  // The low four bits of the marker hold a count of 0 to 14; the value 15 says that an integer
  // object with the real count follows.
  if (refs.size() < 15) {
    out.push_back(static_cast<std::uint8_t>(0xA0 | refs.size()));
  } else {
    // 0x11 introduces a 2-byte integer, so this form covers up to 65535 references. Twenty
    // references give AF 11 00 14 and then the references themselves.
    out = {0xAF, 0x11};
    appendBigEndian(out, refs.size(), 2);
  }
  for (const auto ref : refs) appendBigEndian(out, ref, refSize);
  return out;
}

// Builds a file from raw object bytes, so that a malformed case states only what is wrong with it.
// Every field left unset is what a correct writer would put there.
struct Layout {
  // Used both to write the offsets and as the size byte in the trailer, so the two agree even for
  // refused sizes such as 0, which writes no offsets, or 9, which pads each with a leading zero.
  unsigned offsetSize = 1;
  // Goes only into the trailer. References sit inside the raw object bytes, so a case that changes
  // this must also write them at the same width, for example through the second argument of
  // arrayObject.
  unsigned refSize = 1;
  // Index into the offset table, not a byte position.
  std::uint64_t top = 0;
  // Unset, this is the number of offsets written. Setting it changes the trailer's claim and
  // leaves the table as it is.
  std::optional<std::uint64_t> objectCount;
  // Unset, this is where the table really begins. Setting it moves only the trailer's pointer, not
  // the table.
  std::optional<std::uint64_t> offsetTable;
  // Replaces the computed offsets as a whole when it is not empty, and then also decides the
  // default object count.
  std::vector<std::uint64_t> offsets;
  // The first object starts right after this text, so replacements keep its eight characters and
  // object 0 stays at offset 8.
  std::string header = "bplist00";
};

// Lays out header, objects, offset table and a 32-byte trailer. For the single object 10 01, the
// object is at 8, the table at 10 holds the byte 08, and the trailer starts at 11, which makes 43
// bytes in all.
Bytes assemble(const std::vector<Bytes>& objects, const Layout& layout = {}) {
  Bytes out(layout.header.begin(), layout.header.end());
  std::vector<std::uint64_t> offsets;
  for (const auto& object : objects) {
    // Taken before the object is appended, so it is the position of the object's marker.
    offsets.push_back(out.size());
    out.insert(out.end(), object.begin(), object.end());
  }
  if (!layout.offsets.empty()) offsets = layout.offsets;
  // Must be read before the offsets are appended, since the trailer has to point at the first of
  // them.
  const std::uint64_t offsetTable = out.size();
  for (const auto offset : offsets) appendBigEndian(out, offset, layout.offsetSize);
  // The trailer opens with six bytes that are zero here. Two size bytes and three 8-byte numbers
  // follow, in this order: object count, top object, table position.
  out.insert(out.end(), 6, 0);
  out.push_back(static_cast<std::uint8_t>(layout.offsetSize));
  out.push_back(static_cast<std::uint8_t>(layout.refSize));
  appendBigEndian(out, layout.objectCount.value_or(offsets.size()), 8);
  appendBigEndian(out, layout.top, 8);
  appendBigEndian(out, layout.offsetTable.value_or(offsetTable), 8);
  return out;
}

// The fields a writer chooses by itself. The order matters because the expected values are given
// as bare lists, so {2, 1, 3} means 2-byte offsets, 1-byte references and three objects.
struct Trailer {
  unsigned offsetSize;
  unsigned refSize;
  std::uint64_t objectCount;
};

// Reads the last 32 bytes, where the sizes are at 6 and 7 and the big-endian object count is at 8
// to 15. The input must be at least 32 bytes long, so this is for encoder output and not for
// malformed files.
Trailer trailerOf(const Data& bytes) {
  const std::size_t at = bytes.size() - 32;
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < 8; ++i) count = (count << 8) | bytes[at + 8 + i];
  return {bytes[at + 6], bytes[at + 7], count};
}

// Matched at the very start of the error's description; the specific reason may stand anywhere in
// it.
constexpr std::string_view kCorruptSentence = "The given data was not a valid property list.";

// Decoding must fail cleanly: dataCorrupted, the standard sentence, then a reason naming the fault.
::testing::AssertionResult failsToDecode(const Bytes& bytes, std::string_view reason,
                                         const BinaryPropertyListLimits& limits = {}) {
  // Only DecodingError is caught. Any other exception leaves this function and fails the test, so
  // an allocation failure or a range error does not pass as a refusal.
  try {
    BinaryPropertyList::decode(bytes, limits);
  } catch (const DecodingError& error) {
    const std::string& text = error.debugDescription();
    if (error.kind() != DecodingError::Kind::dataCorrupted) return ::testing::AssertionFailure() << "kind: " << text;
    // Searching backwards from position 0 can match only there, which makes this a prefix test. An
    // empty reason is found in any text, so callers pass "" when just the kind and the sentence
    // matter.
    if (text.rfind(kCorruptSentence, 0) != 0 || text.find(reason) == std::string::npos) {
      return ::testing::AssertionFailure() << "message: " << text;
    }
    return ::testing::AssertionSuccess();
  }
  // Reached only when decode returned normally, which is the failure these checks look for.
  return ::testing::AssertionFailure() << "decoded without an error";
}

// The innermost empty array counts as the first level, so the loop starts at 1: one level gives
// [], three give [[[]]].
Value nestedArrays(std::size_t levels) {
  Value value = Array{};
  for (std::size_t i = 1; i < levels; ++i) value = Array{std::move(value)};
  return value;
}

// ---- Round trips and layout ---------------------------------------------------------------------

TEST(BinaryPropertyListTest, RoundTripsEveryKindOfValue) {
  // The length is past 65535, so it does not fit a 2-byte count. Multiplying by 7, which is odd,
  // runs through all 256 byte values before repeating, so a shifted or dropped block would show.
  Data pattern(70000);
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7);
  Array manyStrings;
  Dictionary manyKeys;
  // With the container itself, 300 strings make 301 objects, more than a 1-byte reference can
  // number. The keys go in from "key 299" down to "key 0", so a codec that sorted them would be
  // noticed.
  for (int i = 0; i < 300; ++i) {
    manyStrings.emplace_back("item " + std::to_string(i));
    manyKeys.set("key " + std::to_string(299 - i), i);
  }

  struct Case {
    const char* name;
    Value value;
  };
  // Numbers sit on both sides of each width boundary, such as 255 and 256. Lengths do the same
  // around 14 and 15, where the count no longer fits in the marker. Text covers ASCII, single
  // UTF-16 units, a surrogate pair and an embedded NUL, whose length is passed explicitly because
  // a literal would stop at it.
  const Case cases[] = {
      {"null", Value()},
      {"false", false},
      {"true", true},
      {"zero", 0},
      {"largest 1-byte", 255},
      {"smallest 2-byte", 256},
      {"largest 2-byte", 65535},
      {"smallest 4-byte", 65536},
      {"largest 4-byte", std::uint64_t{0xFFFFFFFF}},
      {"smallest 8-byte", std::uint64_t{0x100000000}},
      {"int64 max", kInt64Max},
      {"minus one", -1},
      {"int64 min", kInt64Min},
      {"above int64 max", std::uint64_t{kInt64Max} + 1},
      {"uint64 max", kUInt64Max},
      {"real", -2.5},
      {"huge real", 1e300},
      {"smallest subnormal", std::numeric_limits<double>::denorm_min()},
      {"infinity", std::numeric_limits<double>::infinity()},
      {"float widened", 0.1f},
      {"reference date", Date{0}},
      {"unix epoch", Date::fromUnixTime(0)},
      {"fractional date", Date{1e9 + 0.25}},
      {"empty string", ""},
      {"14 characters", "fourteen chars"},
      {"15 characters", "fifteen chars!!"},
      {"300 characters", std::string(300, 'x')},
      {"latin", "na\u00efve caf\u00e9"},
      {"long non-ASCII", "\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3092\u66f8\u304f\u3068\u304d\u306f\u3001\u6ce8\u610f"},
      {"surrogate pair", "smile \U0001F600!"},
      {"NUL inside", std::string("nul\0inside", 10)},
      {"empty data", Data{}},
      {"data", Data{0x00, 0xFF, 0x80}},
      {"15 bytes of data", Data(15, 0xAB)},
      {"70000 bytes of data", pattern},
      {"empty array", Array{}},
      {"empty dictionary", Dictionary{}},
      {"nested", Array{Value(Array{Value(Array{})}), Dictionary{{"d", Dictionary{{"e", Array{Value()}}}}}}},
      {"mixed array", Array{1, "two", 3.0, false, Value(), Date{2}, Data{4}}},
      {"dictionary order kept", Dictionary{{"zebra", 1}, {"apple", 2}, {"\u00e9t\u00e9", 3}, {"", 4}, {"mango", 5}}},
      {"repeated strings and scalars", Array{"same", "same", Dictionary{{"same", "same"}}, 7, 7, 2.5, 2.5}},
      {"equal containers", Array{Array{1}, Array{1}, Dictionary{{"k", 1}}, Dictionary{{"k", 1}}}},
      {"300 strings", manyStrings},
      {"300 keys", manyKeys},
      {"data then string", Array{pattern, "tail"}},
      {"deepest the reader accepts", nestedArrays(BinaryPropertyList::kMaxEncodedDepth)},
      // Read back with the default limits, which bound the tree by the file's size.
      {"a long string in a thousand places", Array(1000, Value(std::string(200, 'x')))},
      {"long data in a thousand places", Array(1000, Value(Data(100, 7)))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Data bytes = BinaryPropertyList::encode(c.value);
    // No limits are passed, so each of these values must also fit the bounds derived from its own
    // encoded size.
    const Value decoded = BinaryPropertyList::decode(bytes);
    EXPECT_TRUE(decoded == c.value);
    // Byte-identical re-encoding shows that key order and every number's form survived.
    EXPECT_TRUE(BinaryPropertyList::encode(decoded) == bytes);
  }
}

// NaN compares unequal to itself, so the equality used for the other round trips would fail even
// on a correct result. The payloads of the real and of the date are tested one by one instead.
TEST(BinaryPropertyListTest, NotANumberRoundTripsAsNotANumber) {
  const Value decoded = BinaryPropertyList::decode(
      BinaryPropertyList::encode(Array{std::numeric_limits<double>::quiet_NaN(), Date{std::nan("")}}));
  EXPECT_TRUE(std::isnan((*decoded.arrayIf())[0].real()));
  EXPECT_TRUE(std::isnan((*decoded.arrayIf())[1].dateIf()->secondsSinceReferenceDate));
}

// Strings and data are shared only up to the length at which sharing would expand the file past
// the reader's default limits.
TEST(BinaryPropertyListTest, ChoosesTheNarrowestOffsetsAndReferencesAndSharesLeaves) {
  // The 300 distinct integers and their array make 301 objects, so references need 2 bytes. The
  // objects end at 8 + 604 + 900 = 1512, which is past 255, so offsets need 2 as well.
  Array manyIntegers;
  for (int i = 0; i < 300; ++i) manyIntegers.emplace_back(1000 + i);
  // 70000 distinct integers and the array exceed the 65536 objects a 2-byte reference can number.
  // The expected width is then 4, not 3.
  Array tooManyForTwoByteRefs;
  for (int i = 0; i < 70000; ++i) tooManyForTwoByteRefs.emplace_back(i);
  // Each of these characters is two bytes in UTF-8 and one 2-byte UTF-16 unit in the file, so 32
  // of them make 64 bytes, the same sharing limit as for ASCII and data.
  std::string e32;
  for (int i = 0; i < 32; ++i) e32 += "\u00e9";

  struct Case {
    const char* name;
    Value value;
    Trailer expected;
  };
  // The counts show what was shared. Two equal 64-character strings give two objects, the array
  // and one string; at 65 characters there are three. In "object past offset 255" the array ends
  // at 11 and the data takes 304 bytes, so "tail" lies at 315 and offsets widen to 2 bytes while
  // references stay at 1.
  const Case cases[] = {
      {"tiny dictionary", Dictionary{{"a", 1}}, {1, 1, 3}},
      {"301 objects", manyIntegers, {2, 2, 301}},
      {"70001 objects", tooManyForTwoByteRefs, {4, 4, 70001}},
      {"object past offset 255", Array{Data(300), "tail"}, {2, 1, 3}},
      {"object past offset 65535", Array{Data(70000), "tail"}, {4, 1, 3}},
      {"one string written once", Array{"same", "same", Dictionary{{"same", "same"}}}, {1, 1, 3}},
      {"one of each scalar", Array{1, 1, 1.0, 1.0, true, true, Date{1}, Date{1}, Value(), Value()}, {1, 1, 6}},
      {"containers never shared", Array{Array{1}, Array{1}}, {1, 1, 4}},
      {"64-character strings shared", Array{std::string(64, 'a'), std::string(64, 'a')}, {1, 1, 2}},
      {"longer strings written in each place", Array{std::string(65, 'a'), std::string(65, 'a')}, {1, 1, 3}},
      {"32 UTF-16 units shared", Array{e32, e32}, {1, 1, 2}},
      {"33 UTF-16 units written in each place", Array{e32 + "\u00e9", e32 + "\u00e9"}, {1, 1, 3}},
      {"64 bytes of data shared", Array{Data(64, 1), Data(64, 1)}, {1, 1, 2}},
      {"65 bytes of data written in each place", Array{Data(65, 1), Data(65, 1)}, {1, 1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the trailer is examined here; that the contents survive is the concern of the
    // round-trip test.
    const Trailer trailer = trailerOf(BinaryPropertyList::encode(c.value));
    EXPECT_EQ(trailer.offsetSize, c.expected.offsetSize);
    EXPECT_EQ(trailer.refSize, c.expected.refSize);
    EXPECT_EQ(trailer.objectCount, c.expected.objectCount);
  }
}

// Laid out by hand from the format: header, objects in pre-order (a dictionary's keys before its
// values), offset table, trailer.
TEST(BinaryPropertyListTest, WritesTheExpectedBytes) {
  struct Case {
    const char* name;
    Value value;
    const char* hex;
  };
  // Offsets can be checked by adding lengths. In the last case the array takes 3 bytes from 8, the
  // one-unit string 3 from 11, and the long string 3 + 15 = 18 from 14, so the table begins at 32,
  // or 0x20, the trailer's final number.
  const Case cases[] = {
      {"{\"a\": 1}", Dictionary{{"a", 1}},
       "62706C6973743030"                    // bplist00
       "D1 01 02"                            // @8  dictionary, key ref 1, value ref 2
       "51 61"                               // @11 "a"
       "10 01"                               // @13 1
       "08 0B 0D"                            // @15 offset table
       "000000000000 01 01"                  // unused, sort version, offset and reference sizes
       "0000000000000003 0000000000000000"   // 3 objects, top object 0
       "000000000000000F"},                  // offset table at 15
      {"[\"a\", \"a\", -1, true]", Array{"a", "a", -1, true},
       "62706C6973743030"
       "A4 01 01 02 03"                      // @8  array: the string is written once
       "51 61"                               // @13 "a"
       "13 FFFFFFFFFFFFFFFF"                 // @15 -1, negative integers take 8 bytes
       "09"                                  // @24 true
       "08 0D 0F 18"                         // @25 offset table
       "000000000000 01 01 0000000000000004 0000000000000000 0000000000000019"},
      {"[\"\u00e9\", 15 ASCII characters]", Array{"\u00e9", "abcdefghijklmno"},
       "62706C6973743030"
       "A2 01 02"                            // @8  array
       "61 00E9"                             // @11 one UTF-16 code unit
       "5F 10 0F 6162636465666768696A6B6C6D6E6F"  // @14 count 15 follows as an integer object
       "08 0B 0E"                            // @32 offset table
       "000000000000 01 01 0000000000000003 0000000000000000 0000000000000020"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Writer and reader are each held to the hand-made bytes. A round trip alone would pass if
    // both made the same mistake.
    EXPECT_EQ(BinaryPropertyList::encode(c.value), fromHex(c.hex));
    EXPECT_TRUE(BinaryPropertyList::decode(fromHex(c.hex)) == c.value);
  }
}

// Files other writers may produce that ours never does.
TEST(BinaryPropertyListTest, ReadsEveryFormTheFormatAllows) {
  struct Case {
    const char* name;
    Bytes file;
    Value expected;
  };
  // For numbers the marker's low bits give the size as a power of two, so 0x22 is a real of 2^2
  // bytes and 3F C0 00 00 is 1.5. In "unused objects" the second object, 0x4F, lacks its count,
  // but nothing refers to it, so the file must still read as 7.
  const Case cases[] = {
      {"4-byte real", assemble({{0x22, 0x3F, 0xC0, 0x00, 0x00}}), 1.5},
      {"2-byte integer is unsigned", assemble({{0x11, 0xFF, 0xFF}}), 65535},
      {"4-byte integer is unsigned", assemble({{0x12, 0xFF, 0xFF, 0xFF, 0xFF}}), std::uint64_t{0xFFFFFFFF}},
      {"wider integer than needed", assemble({{0x13, 0, 0, 0, 0, 0, 0, 0, 5}}), 5},
      {"16-byte small integer", assemble({{0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}}), 5},
      {"16-byte sign-extended negative",
       assemble({{0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}}), kInt64Min},
      {"count as an integer object for a short string", assemble({concat({{0x5F, 0x10, 0x03}, ascii("abc")})}),
       "abc"},
      {"8-byte offsets and 2-byte references",
       assemble({{0xA1, 0x00, 0x01}, {0x09}}, Layout{.offsetSize = 8, .refSize = 2}), Array{true}},
      // libplist writes offsets in the fewest bytes that hold them, 3 for a file past 64 KiB.
      {"3-byte offsets and references",
       assemble({{0xA1, 0x00, 0x00, 0x01}, {0x09}}, Layout{.offsetSize = 3, .refSize = 3}), Array{true}},
      {"5-byte offsets and 7-byte references",
       assemble({{0xA1, 0, 0, 0, 0, 0, 0, 0x01}, {0x09}}, Layout{.offsetSize = 5, .refSize = 7}), Array{true}},
      {"top object other than the first", assemble({{0x08}, {0x09}}, Layout{.top = 1}), true},
      {"unused objects", assemble({{0x10, 0x07}, {0x4F}}), 7},
      {"repeated key keeps the last value",
       assemble({{0xD2, 0x01, 0x01, 0x02, 0x03}, {0x51, 'k'}, {0x10, 1}, {0x10, 2}}),
       Dictionary{{"k", 2}}},
      {"shared subtree", assemble({{0xA2, 0x01, 0x01}, {0xA1, 0x02}, {0x51, 'x'}}), Array{Array{"x"}, Array{"x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the decoded value is compared. Encoding it again would give the writer's own form, not
    // the bytes of the case.
    EXPECT_TRUE(BinaryPropertyList::decode(c.file) == c.expected);
  }
}

// ---- Malformed input -----------------------------------------------------------------------------

TEST(BinaryPropertyListTest, RefusesEveryTruncationOfAValidFile) {
  // Mixes strings, reals, integers of several widths, data, a date and nested containers, so that
  // cuts fall inside many kinds of object.
  const Data file = BinaryPropertyList::encode(Dictionary{
      {"name", "Lead Vocal \u00e9"}, {"gain", -3.5}, {"items", Array{1, 70000, kInt64Min, Data{1, 2}, Date{3}}}});
  // Stops one byte short of the whole file, which is valid. A cut also moves the last 32 bytes,
  // where the trailer is looked for, so the reason varies with the length and none is asked for.
  for (std::size_t length = 0; length < file.size(); ++length) {
    EXPECT_TRUE(failsToDecode(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length)), ""))
        << "length " << length;
  }
}

// Owns its strings, because some reasons are put together at run time from the size of the file.
struct MalformedCase {
  std::string name;
  Bytes file;
  std::string reason;
};

std::vector<MalformedCase> malformedFiles() {
  // A valid integer object. Alone in a file it occupies 8 and 9, with the offset table at 10 and
  // the trailer at 11; the header and trailer cases below break one of these numbers at a time.
  const Bytes one = {0x10, 0x01};
  // Huge counts test the arithmetic as well as the bounds: 2^63-1 UTF-16 units double to 2^64-2
  // bytes, and adding a position to that wraps round in 64 bits. "String past the object table"
  // claims five characters and has two; enough bytes follow in the table and trailer, so the limit
  // has to be the end of the objects, not of the file.
  std::vector<MalformedCase> cases = {
      {"empty", {}, "too short"},
      {"bad magic", assemble({one}, Layout{.header = "xplist00"}), "does not start with \"bplist\""},
      {"other version", assemble({one}, Layout{.header = "bplist01"}), "version is not \"00\""},
      {"offset size 0", assemble({one}, Layout{.offsetSize = 0}), "offsets a size of 0"},
      {"offset size 9", assemble({one}, Layout{.offsetSize = 9}), "offsets a size of 9"},
      {"reference size 0", assemble({one}, Layout{.refSize = 0}), "references a size of 0"},
      {"reference size 9", assemble({one}, Layout{.refSize = 9}), "references a size of 9"},
      {"no objects", assemble({one}, Layout{.objectCount = 0}), "holds no objects"},
      {"top object out of range", assemble({one}, Layout{.top = 1}), "top object 1"},
      {"offset table past the end", assemble({one}, Layout{.offsetTable = std::uint64_t{1} << 62}), "offset table"},
      {"offset table inside the header", assemble({one}, Layout{.offsetTable = 4}), "offset table"},
      {"offset table into the trailer", assemble({one}, Layout{.objectCount = 1000}), "runs into the trailer"},
      {"huge object count", assemble({one}, Layout{.objectCount = kUInt64Max}), "runs into the trailer"},
      {"offset into the header", assemble({one}, Layout{.offsets = {2}}), "outside the object table"},
      {"offset into the offset table", assemble({one}, Layout{.offsets = {10}}), "outside the object table"},
      {"offset past the end", assemble({one}, Layout{.offsets = {1000}}), "outside the object table"},
      {"reference out of range", assemble({{0xA1, 0x05}}), "refers to object 5"},
      {"array that contains itself", assemble({{0xA1, 0x00}}), "contains itself"},
      {"indirect cycle", assemble({{0xA1, 0x01}, {0xA1, 0x00}}), "contains itself"},
      {"dictionary value cycle", assemble({{0xD1, 0x01, 0x00}, {0x51, 'k'}}), "contains itself"},
      {"data claiming 2^62 bytes", assemble({{0x4F, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 0}}), "run past the end"},
      {"array claiming 2^62 elements", assemble({{0xAF, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 0}}), "run past the end"},
      {"UTF-16 claiming 2^63-1 units", assemble({{0x6F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}),
       "run past the end"},
      {"negative count", assemble({{0x4F, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), "negative"},
      {"count that is not an integer", assemble({{0x5F, 0x23, 0, 0, 0, 0, 0, 0, 0, 0}}), "count is not"},
      {"count missing", assemble({{0x5F}}), "count is missing"},
      {"count cut short", assemble({{0x5F, 0x11, 0x00}}), "count runs past"},
      {"string past the object table", assemble({{0x55, 'a', 'b'}}), "run past the end"},
      {"integer cut short", assemble({{0x13, 0x00, 0x00}}), "run past the end"},
      {"32-byte integer", assemble({concat({{0x15}, Bytes(32, 0)})}), "Integers of 2^5 bytes"},
      {"16-byte integer beyond 64 bits", assemble({concat({{0x14}, Bytes(7, 0), {1}, Bytes(8, 0)})}),
       "does not fit in 64 bits"},
      {"16-byte negative not sign-extended", assemble({concat({{0x14}, Bytes(8, 0xFF), {0x7F}, Bytes(7, 0)})}),
       "does not fit in 64 bits"},
      {"2-byte real", assemble({{0x21, 0x00, 0x00}}), "Reals of 2^1 bytes"},
      {"date marker of another width", assemble({{0x32, 0, 0, 0, 0}}), "Unknown marker 0x32"},
      {"non-ASCII byte in an ASCII string", assemble({{0x52, 'a', 0xC3}}), "holds the byte 0xC3"},
      {"high surrogate at the end", assemble({{0x61, 0xD8, 0x00}}), "unpaired high surrogate"},
      {"high surrogate before a letter", assemble({{0x62, 0xD8, 0x00, 0x00, 0x41}}), "unpaired high surrogate"},
      {"lone low surrogate", assemble({{0x61, 0xDC, 0x00}}), "unpaired low surrogate"},
      {"dictionary key that is a number", assemble({{0xD1, 0x01, 0x02}, {0x10, 1}, {0x10, 2}}),
       "Dictionary key 0 is not a string"},
      {"UID", assemble({{0x80, 0x01}}), "UID objects are not supported"},
      {"set", assemble({{0xC1, 0x01}, {0x09}}), "Sets are not supported"},
      {"ordered set", assemble({{0xB1, 0x01}, {0x09}}), "Sets are not supported"},
      {"UTF-8 string object", assemble({{0x71, 'a'}}), "UTF-8 string objects are not supported"},
      {"fill byte", assemble({{0x0F}}), "Fill bytes are not a value"},
      {"unknown marker 0x0C", assemble({{0x0C}}), "Unknown marker 0x0C"},
      {"unknown marker 0x90", assemble({{0x90}}), "Unknown marker 0x90"},
  };

  // 600 arrays, each holding the next.
  std::vector<Bytes> deep;
  // Objects 0 to 598 each refer to the next, and the empty array pushed after them is object 599.
  // Indexes pass 255, so references are 2 bytes wide, and the layout must say the same.
  for (std::uint64_t i = 0; i < 599; ++i) deep.push_back(arrayObject({i + 1}, 2));
  deep.push_back({0xA0});
  cases.push_back(
      {"600 nested arrays", assemble(deep, Layout{.offsetSize = 2, .refSize = 2}), "nested deeper than 512"});

  // Two chains, 300 and 250 deep, each fine alone; the second ends in the first, which the walk has
  // already measured, so only its recorded height shows the 551 levels.
  std::vector<Bytes> chains;
  // Objects 0 to 299 are the first chain, ending in an empty array.
  for (std::uint64_t i = 0; i < 299; ++i) chains.push_back(arrayObject({i + 1}, 2));
  chains.push_back({0xA0});
  // Objects 300 to 548 lead on to 549, which refers back to object 0, so the second chain has 250
  // arrays of its own.
  for (std::uint64_t i = 300; i < 549; ++i) chains.push_back(arrayObject({i + 1}, 2));
  chains.push_back(arrayObject({0}, 2));
  // Object 550 is the top. It names object 0 first, so the first chain is finished before the
  // second reaches it. The longest path is 1 + 250 + 300 = 551 levels.
  chains.push_back(arrayObject({0, 300}, 2));
  cases.push_back({"two chains joined past the depth limit",
                   assemble(chains, Layout{.offsetSize = 2, .refSize = 2, .top = 550}), "nested deeper than 512"});

  // "Billion laughs": 30 levels of arrays holding ten references each to the level below, so about
  // 100 bytes of objects expand into 10^30 values.
  std::vector<Bytes> laughs;
  // The array at each level has that level as its object index, so "level + 1" names the next one
  // down; the last array refers to object 30, the string added after the loop.
  for (std::uint64_t level = 0; level < 30; ++level) {
    laughs.push_back(arrayObject(std::vector<std::uint64_t>(10, level + 1)));
  }
  laughs.push_back(concat({{0x53}, ascii("lol")}));
  // Refused at the bound that follows from the file's size, twice its bytes, long before the
  // fixed ceiling.
  const Bytes laughsFile = assemble(laughs, Layout{.offsetSize = 2});
  // The expected number is computed from the assembled file, so the case stays right if its layout
  // changes.
  cases.push_back({"shared-reference explosion", laughsFile,
                   "more than " + std::to_string(2 * laughsFile.size()) + " values"});

  // Six levels of ten-fold sharing of 1000 bytes of data: a million values (within the node budget)
  // holding a gigabyte.
  std::vector<Bytes> heavy;
  // Objects 0 to 5 are arrays of ten references to the following object, and object 6 is the data.
  // That gives 10^6 paths to the same 1000 bytes.
  for (std::uint64_t level = 0; level < 6; ++level) {
    heavy.push_back(arrayObject(std::vector<std::uint64_t>(10, level + 1)));
  }
  // 0x4F says that a count follows, and 11 03 E8 is that count as a 2-byte integer, 1000.
  heavy.push_back(concat({{0x4F, 0x11, 0x03, 0xE8}, Bytes(1000, 0x55)}));
  cases.push_back({"shared data explosion", assemble(heavy, Layout{.offsetSize = 2}), "bytes of strings and data"});
  return cases;
}

TEST(BinaryPropertyListTest, RefusesMalformedFilesWithAReason) {
  for (const auto& c : malformedFiles()) {
    EXPECT_TRUE(failsToDecode(c.file, c.reason)) << c.name;
  }
}

// What a refused file may cost: the reader's bookkeeping for its objects and the error's text,
// never the tree it claims to hold.
std::size_t refusalBudget(std::size_t fileSize) { return 16 * fileSize + 16 * 1024; }

// Bodies a peer could send to make the reader spend a great deal of memory. Each is refused with a
// decoding error before the tree is built or a claimed count is reserved, and with the default
// limits: no caller has to remember to pass its own.
TEST(BinaryPropertyListTest, RefusesHostileFilesWithoutSpendingMemoryOnThem) {
  for (const auto& hostile : testsupport::hostilePropertyLists()) {
    SCOPED_TRACE(hostile.name + ": " + hostile.what + ", " + std::to_string(hostile.bytes.size()) + " bytes");
    // Made afresh for each file and after the trace text, so its lifetime covers just the decode
    // and its checks.
    testsupport::AllocationCounter counter;
    EXPECT_TRUE(failsToDecode(hostile.bytes, ""));
    // The allowance grows with the input and not with what the input claims: a 100-byte file may
    // cost 1600 + 16384 = 17984 bytes.
    EXPECT_LE(counter.peakBytes(), refusalBudget(hostile.bytes.size()));
  }
}

// The default limits grow with the file: at most twice as many values as the file has bytes
// (every value but the top one is named by a reference of at least one byte, so a file whose
// containers are each referred to once never comes near), and at most 64 bytes of strings and data
// for each byte of the file.
TEST(BinaryPropertyListTest, DefaultLimitsScaleWithTheFile) {
  // Each record is a dictionary, five keys and five values, so the tree has 11,001 values. Keys
  // and values are shared, which leaves about 25 bytes of file a record: 21 for the dictionary, 2
  // for its reference and 2 for its offset. The bound is then above 50,000 values.
  Array records;
  for (int i = 0; i < 1000; ++i) {
    records.emplace_back(Dictionary{{"bounceSecondCyclePass", false},
                                    {"includeAudioTail", true},
                                    {"formatSuffixStyle", "kiloHertzBits"},
                                    {"normalize", "off"},
                                    {"addToProjectPosition", "session_start"}});
  }
  // Forty characters are few enough to be shared, so the file has one string and a thousand 1-byte
  // references. It comes to 1091 bytes, which allows 69,824 bytes of content against the 40,000
  // used.
  Array sameLongString(1000, Value(std::string(40, 'n')));

  // [X, X, ...]: `copies` references to X, an array of 14 references to `true`.
  auto sharedArray = [](std::size_t copies) {
    // Each copy adds 15 values, the array and its 14 elements. Eight copies make 1 + 120 = 121
    // against a bound of 2 * 68 = 136; twenty make 301 against 2 * 83 = 166.
    std::vector<Bytes> objects = {arrayObject(std::vector<std::uint64_t>(copies, 1), 1),
                                  arrayObject(std::vector<std::uint64_t>(14, 2)), {0x09}};
    return assemble(objects);
  };
  // [S, S, ...]: `copies` references to S, a string of `length` characters.
  auto sharedString = [](std::size_t copies, std::size_t length) {
    // A string whose count follows as a 2-byte integer. With 200 characters, 100 copies use 20,000
    // bytes of the 64 * 352 = 22,528 allowed, and 200 copies use 40,000 where 64 * 452 = 28,928
    // are allowed.
    Bytes string = {0x5F, 0x11};
    appendBigEndian(string, length, 2);
    string.insert(string.end(), length, 's');
    return assemble({arrayObject(std::vector<std::uint64_t>(copies, 1)), string}, Layout{.offsetSize = 2});
  };

  struct Case {
    const char* name;
    Bytes file;
    const char* reason;  // null: read
  };
  const Case cases[] = {
      {"records sharing every key and value", BinaryPropertyList::encode(records), nullptr},
      {"one string in a thousand places", BinaryPropertyList::encode(sameLongString), nullptr},
      {"a shared array within twice the file's size", sharedArray(8), nullptr},  // 121 values, 68 bytes
      {"a shared array past twice the file's size", sharedArray(20), "values"},  // 301 values, 83 bytes
      {"a shared string within 64 bytes a byte", sharedString(100, 200), nullptr},  // 20,000 of 352 bytes
      {"a shared string past 64 bytes a byte", sharedString(200, 200), "bytes of strings"},  // 40,000 of 452
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.reason == nullptr) {
      // Acceptance is all that is tested here; the decoded tree is discarded.
      EXPECT_NO_THROW(BinaryPropertyList::decode(c.file));
    } else {
      EXPECT_TRUE(failsToDecode(c.file, c.reason));
    }
  }
}

TEST(BinaryPropertyListTest, NamesWhereTheFaultIs) {
  const Bytes items = ascii("items");
  struct Case {
    const char* name;
    Bytes file;
    std::string path;
  };
  // In the first file the dictionary's value is object 2, an array of objects 3 and 4, and object
  // 4 is the bad string, hence items[1]. In the second, 0x63 asks for object 99 of 4 from inside
  // the array that is element 0 of "items", hence items[0][0]. A fault in the top object has an
  // empty path.
  const Case cases[] = {
      // {"items": [1, <unpaired surrogate>]}
      {"bad string in an array in a dictionary",
       assemble({{0xD1, 0x01, 0x02}, concat({{0x55}, items}), {0xA2, 0x03, 0x04}, {0x10, 1}, {0x61, 0xD8, 0x00}}),
       "items[1]"},
      // {"items": [[<reference out of range>]]}: the path names the element that cannot be found.
      {"bad reference two levels down",
       assemble({{0xD1, 0x01, 0x02}, concat({{0x55}, items}), {0xA1, 0x03}, {0xA1, 0x63}}), "items[0][0]"},
      {"fault in the top object", assemble({{0x61, 0xDC, 0x00}}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      BinaryPropertyList::decode(c.file);
      // Without this a file that decoded by mistake would pass, since the path is checked only in
      // the handler.
      ADD_FAILURE() << "decoded without an error";
    } catch (const DecodingError& error) {
      EXPECT_EQ(describeCodingPath(error.codingPath()), c.path) << error.what();
    }
  }
}

TEST(BinaryPropertyListTest, AppliesTheCallersLimits) {
  struct Case {
    const char* name;
    Value value;
    // Each case names one limit, and the fields it leaves out keep their default values.
    BinaryPropertyListLimits limits;
    const char* reason;  // null: within the limits
  };
  // Depth counts containers only, so [[1]] has depth 2. Nodes include the container and the keys:
  // {"a": 1} is three. Content is counted as it expands: three uses of "ab" come to 6 bytes
  // although the string is stored once, and three UTF-16 units also make 6, both over a limit of
  // 4.
  const Case cases[] = {
      {"depth at the limit", Array{Value(Array{1})}, {.maxDepth = 2}, nullptr},
      {"depth past the limit", Array{Value(Array{Value(Array{1})})}, {.maxDepth = 2}, "nested deeper than 2"},
      {"nodes at the limit", Array{1, 2}, {.maxNodes = 3}, nullptr},
      {"nodes past the limit", Array{1, 2, 3}, {.maxNodes = 3}, "more than 3 values"},
      {"dictionary keys count as nodes", Dictionary{{"a", 1}}, {.maxNodes = 2}, "more than 2 values"},
      {"content at the limit", "abcd", {.maxContentBytes = 4}, nullptr},
      {"content past the limit", Data{1, 2, 3, 4, 5}, {.maxContentBytes = 4}, "more than 4 bytes"},
      {"UTF-16 counts two bytes a unit", "\u00e9\u00e9\u00e9", {.maxContentBytes = 4}, "more than 4 bytes"},
      {"shared string counted per use", Array{"ab", "ab", "ab"}, {.maxContentBytes = 4}, "more than 4 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Encoding takes no limits, so the file is written in full and the caller's limits act on
    // reading alone.
    const Data file = BinaryPropertyList::encode(c.value);
    if (c.reason == nullptr) {
      EXPECT_TRUE(BinaryPropertyList::decode(file, c.limits) == c.value);
    } else {
      EXPECT_TRUE(failsToDecode(file, c.reason, c.limits));
    }
  }
}

// ---- Writer errors --------------------------------------------------------------------------------

TEST(BinaryPropertyListTest, RefusesStringsThatAreNotUtf8) {
  struct Case {
    const char* name;
    Value value;
    std::string path;
  };
  // Each string breaks one rule of UTF-8: C0 AF spells "/" in two bytes where one is enough, ED A0
  // 80 is the surrogate U+D800, F4 90 80 80 is U+110000, and E2 82 lacks its third byte. A bad key
  // is reported at the dictionary that holds it, so the path is "outer" and does not contain the
  // invalid text.
  const Case cases[] = {
      {"stray continuation byte", Array{"ok", "\x80"}, "[1]"},
      {"invalid byte", Array{"\xFF"}, "[0]"},
      {"overlong slash", Dictionary{{"list", Array{"ok", "\xC0\xAF"}}}, "list[1]"},
      {"encoded surrogate", Dictionary{{"name", "\xED\xA0\x80"}}, "name"},
      {"above U+10FFFF", Array{"\xF4\x90\x80\x80"}, "[0]"},
      {"truncated sequence", Array{"ab\xE2\x82"}, "[0]"},
      {"five-byte form", Array{"\xF8\x88\x80\x80\x80"}, "[0]"},
      {"dictionary key", Dictionary{{"outer", Dictionary{{"bad\xFF", 1}}}}, "outer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      BinaryPropertyList::encode(c.value);
      // Makes a successful encode count as a failure; otherwise the checks in the handler would
      // simply not run.
      ADD_FAILURE() << "encoded without an error";
    } catch (const EncodingError& error) {
      EXPECT_EQ(describeCodingPath(error.codingPath()), c.path);
      EXPECT_THAT(error.debugDescription(), HasSubstr("not valid UTF-8"));
    }
  }
}

TEST(BinaryPropertyListTest, RefusesToWriteNestingTheReaderWouldRefuse) {
  // One level more than the deepest case of the round-trip test, so the two together fix the exact
  // limit.
  EXPECT_THROW(BinaryPropertyList::encode(nestedArrays(BinaryPropertyList::kMaxEncodedDepth + 1)), EncodingError);
}

// ---- Against an independent implementation: Python's plistlib ------------------------------------

#ifdef ORVIN_PYTHON3

// Prints each named file as one line of JSON that keeps every type apart: reals as {"real": repr},
// data as {"data": hex}, dates as {"date": seconds since the reference date}, keys in file order.
constexpr const char* kRenderScript = R"(
import datetime, json, plistlib, sys
REFERENCE = datetime.datetime(2001, 1, 1)
def canon(v):
    if v is None or isinstance(v, (bool, int, str)):
        return v
    if isinstance(v, float):
        return {"real": repr(v)}
    if isinstance(v, bytes):
        return {"data": v.hex()}
    if isinstance(v, datetime.datetime):
        return {"date": repr((v - REFERENCE).total_seconds())}
    if isinstance(v, list):
        return [canon(x) for x in v]
    if isinstance(v, dict):
        return {k: canon(x) for k, x in v.items()}
    raise TypeError(type(v))
for path in sys.argv[1:]:
    with open(path, "rb") as f:
        print(json.dumps(canon(plistlib.load(f)), separators=(",", ":")))
)";

// Writes, with plistlib's own binary writer, a document of every type plistlib can write (it has no
// null), keys in insertion order.
constexpr const char* kWriteScript = R"(
import datetime, plistlib, sys
doc = {
    "false": False, "true": True, "small": 7, "two bytes": 300, "four bytes": 70000,
    "eight bytes": 2**40, "negative": -5, "int64 min": -2**63, "uint64 max": 2**64 - 1,
    "real": 2.5, "date": datetime.datetime(2001, 1, 1, 0, 0, 1, 500000),
    "data": bytes([0, 1, 254, 255]), "ascii": "plain text longer than fifteen",
    "unicode": "h\u00e9llo \U0001F600", "array": [1, "two", [3]], "empty array": [],
    "empty dict": {}, "repeated": ["same", "same", "same"],
}
with open(sys.argv[1], "wb") as f:
    plistlib.dump(doc, f, fmt=plistlib.FMT_BINARY, sort_keys=False)
)";

// Gives each test a folder of its own for the script and the files exchanged with Python, and the
// means to run a script there.
class BinaryPropertyListPythonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep apart runs that happen at the same time, whether in
    // one process after another or in parallel.
    folder_ = std::filesystem::temp_directory_path() /
              ("bplist-" + std::to_string(::getpid()) + "-" + std::string(test->name()));
    std::filesystem::create_directories(folder_);
  }
  // GoogleTest calls this after a failed ASSERT too, so the folder does not outlive the test.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The stream is closed when the function returns, so the bytes are on file before a path is
  // handed to Python. Binary mode keeps them unchanged.
  std::filesystem::path writeFile(const std::string& name, const Data& bytes) const {
    const auto path = folder_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Runs `script` with `arguments`; returns its standard output, or nullopt when it failed.
  std::optional<std::string> runPython(const char* script, const std::vector<std::filesystem::path>& arguments) const {
    const auto scriptPath = folder_ / "script.py";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the interpreter opens it.
    std::ofstream(scriptPath) << script;
    std::string command = quote(ORVIN_PYTHON3) + " " + quote(scriptPath.string());
    for (const auto& argument : arguments) command += " " + quote(argument.string());
    // popen hands the command to a shell, which is why each part is quoted. Only standard output
    // is captured; a Python traceback goes to the test's own error stream.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string output;
    // Output is read in blocks until fread returns 0. Reading to the end before pclose matters: a
    // script with more output than the pipe holds would otherwise be unable to finish.
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // pclose waits for the child and returns its status. An uncaught Python exception gives a
    // nonzero one, so partial output is thrown away rather than compared.
    if (::pclose(pipe) != 0) return std::nullopt;
    return output;
  }

  // Within single quotes the shell neither splits at spaces nor expands anything, so a temporary
  // path with spaces stays one argument.
  static std::string quote(const std::string& text) { return "'" + text + "'"; }

  std::filesystem::path folder_;
};

TEST_F(BinaryPropertyListPythonTest, PlistlibReadsWhatWeWrite) {
  Data pattern(70000);
  std::string patternHex;
  // Lower case, to match the hex text that the render script prints for data.
  static constexpr char kDigits[] = "0123456789abcdef";
  Array big;
  std::string bigJson = "[";
  for (int i = 0; i < 300; ++i) {
    big.emplace_back("item " + std::to_string(i));
    // Every item leaves a comma behind it, which is correct JSON only because the data object is
    // appended last and closes the list.
    bigJson += "\"item " + std::to_string(i) + "\",";
  }
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    pattern[i] = static_cast<std::uint8_t>(i * 7);
    // The high four bits come first, so 0x0E becomes "0e".
    patternHex += kDigits[pattern[i] >> 4];
    patternHex += kDigits[pattern[i] & 0x0F];
  }
  big.emplace_back(pattern);
  bigJson += "{\"data\":\"" + patternHex + "\"}]";

  struct Case {
    const char* name;
    Value value;
    // Compared as text and not parsed, so it must match the script's output exactly: no spaces
    // after separators, keys in file order.
    std::string json;
  };
  const std::vector<Case> cases = {
      {"every kind",
       Dictionary{{"null", Value()},
                  {"false", false},
                  {"true", true},
                  {"small", 7},
                  {"negative", -5},
                  {"int64 min", kInt64Min},
                  {"int64 max", kInt64Max},
                  {"uint64 max", kUInt64Max},
                  {"real", 2.5},
                  {"huge real", 1e300},
                  {"date", Date{1.5}},
                  {"unix epoch", Date::fromUnixTime(0)},
                  {"data", Data{0, 1, 254, 255}},
                  {"ascii", "plain text longer than fifteen"},
                  {"unicode", "h\u00e9llo w\u00f6rld \u65e5\u672c \U0001F600"},
                  {"array", Array{1, "two", Array{3}}},
                  {"empty array", Array{}},
                  {"empty dict", Dictionary{}},
                  {"nested", Dictionary{{"z", 1}, {"a", "z"}}}},
       R"({"null":null,"false":false,"true":true,"small":7,"negative":-5,"int64 min":-9223372036854775808,)"
       R"("int64 max":9223372036854775807,"uint64 max":18446744073709551615,"real":{"real":"2.5"},)"
       R"("huge real":{"real":"1e+300"},"date":{"date":"1.5"},"unix epoch":{"date":"-978307200.0"},)"
       R"("data":{"data":"0001feff"},"ascii":"plain text longer than fifteen",)"
       R"("unicode":"h\u00e9llo w\u00f6rld \u65e5\u672c \ud83d\ude00","array":[1,"two",[3]],)"
       R"("empty array":[],"empty dict":{},"nested":{"z":1,"a":"z"}})"},
      {"2-byte references and 4-byte offsets", big, bigJson},
      {"a string alone", "just a string", R"("just a string")"},
      {"a negative number alone", -1, "-1"},
  };
  std::vector<std::filesystem::path> files;
  std::string expected;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Files are passed in case order to a single interpreter, which prints one line for each, so
    // the expected text is the cases' lines joined in the same order.
    files.push_back(writeFile(std::to_string(i) + ".bplist", BinaryPropertyList::encode(cases[i].value)));
    expected += cases[i].json + "\n";
  }
  const auto output = runPython(kRenderScript, files);
  // Stops the test here on failure, because the next line dereferences the result.
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(*output, expected);
}

TEST_F(BinaryPropertyListPythonTest, WeReadWhatPlistlibWrites) {
  // Mirrors the document in the write script, entry by entry and in the same order; a change to
  // one needs the same change in the other. The script's date, one and a half seconds into 2001,
  // is Date{1.5} here.
  const Value expected = Dictionary{
      {"false", false},
      {"true", true},
      {"small", 7},
      {"two bytes", 300},
      {"four bytes", 70000},
      {"eight bytes", std::int64_t{1} << 40},
      {"negative", -5},
      {"int64 min", kInt64Min},
      {"uint64 max", kUInt64Max},
      {"real", 2.5},
      {"date", Date{1.5}},
      {"data", Data{0, 1, 254, 255}},
      {"ascii", "plain text longer than fifteen"},
      {"unicode", "h\u00e9llo \U0001F600"},
      {"array", Array{1, "two", Array{3}}},
      {"empty array", Array{}},
      {"empty dict", Dictionary{}},
      {"repeated", Array{"same", "same", "same"}},
  };
  const auto path = folder_ / "plistlib.bplist";
  // This script prints nothing, so success is an empty string. Testing has_value keeps that apart
  // from a failed run.
  ASSERT_TRUE(runPython(kWriteScript, {path}).has_value());
  std::ifstream in(path, std::ios::binary);
  const Data written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  const Value decoded = BinaryPropertyList::decode(written);
  EXPECT_TRUE(decoded == expected);
  // Checks the key sequence on its own. The script turns off plistlib's sorting, so the file keeps
  // insertion order, from "false" to "repeated".
  EXPECT_EQ(decoded.dictionaryIf()->keys(), expected.dictionaryIf()->keys());
  // Both writers share equal leaves and lay objects out in the same order, so the bytes agree too.
  EXPECT_EQ(BinaryPropertyList::encode(expected), written);
}

#else

// Stands in for the fixture's tests when no interpreter was configured, and shows as skipped so
// the gap is visible. It can reuse the suite name with plain TEST only because the fixture is not
// compiled in this branch; GoogleTest does not allow both kinds in one suite.
TEST(BinaryPropertyListPythonTest, NeedsPython) { GTEST_SKIP() << "python3 was not found when configuring"; }

#endif

}  // namespace
}  // namespace platform

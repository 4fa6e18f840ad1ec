/*
 * Codes a small family of records through Decoder and KeyedEncoder and compares the resulting
 * documents, values and errors. JSON text is read into a Value, a Decoder walks it by key and
 * index while recording the path, and each record's decode pulls out its fields; encode builds a
 * Value again in the order of its calls. The later tests go below the records, to single value
 * conversions, array and keyed access, and the encoder. Error texts and paths are compared
 * exactly, so rewording a message means changing the tables here too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"

// A small record family written the way every record of the system is: a plain enum coded through a
// Coding specialisation, an enum with associated values coded as a one-key dictionary, a nested
// record, optionals, arrays, maps, data, dates, defaults for missing keys and an older form.
namespace fixture {

// Has no coding members of its own; the Coding specialisation below maps it to strings.
enum class Shape { circle, square };

struct Region {
  double start = 0;
  double length = 0;

  static Region decode(const platform::Decoder& d) {
    // Called for its check alone: a null or a non-dictionary is reported as such before any field
    // is looked up.
    d.container();
    // Braced initialisers are evaluated from left to right, so when both keys are missing the
    // error names "start".
    return Region{d.decode<double>("start"), d.decode<double>("length")};
  }
  platform::Value encode() const { return platform::KeyedEncoder().encode("start", start).encode("length", length).value(); }
  friend bool operator==(const Region&, const Region&) = default;
};

// Coded as {"none":{}}, {"linear":{"seconds":2}} or {"curve":{"_0":0.5,"_1":"log"}}.
struct Fade {
  // The names in decode, the switch in encode and this list must stay in step; a new kind needs an
  // entry in all three.
  enum class Kind { none, linear, curve };
  Kind kind = Kind::none;
  // Holds "seconds" for linear and "_0" for curve. Fields that a kind does not code must keep
  // their defaults, because the defaulted == compares them all and decode cannot restore them.
  double amount = 0;
  std::string curve;

  static Fade decode(const platform::Decoder& d) {
    // Yields the single key and a decoder for what it holds. Two keys and an unknown name are both
    // refused here, with the same error, so the code below meets only the three listed names.
    const auto [name, payload] = d.oneKeyEnumeration({"none", "linear", "curve"});
    if (name == "linear") return Fade{Kind::linear, payload.decode<double>("seconds"), {}};
    if (name == "curve") return Fade{Kind::curve, payload.decode<double>("_0"), payload.decode<std::string>("_1")};
    // Only "none" gets this far. It has no fields to read, so its payload is checked explicitly to
    // be a dictionary.
    payload.container();
    return Fade{};
  }
  platform::Value encode() const {
    platform::KeyedEncoder e;
    switch (kind) {
      // The empty callback is still needed: it produces "none":{} and with it the one key that
      // decode looks for.
      case Kind::none: e.nested("none", [](platform::KeyedEncoder&) {}); break;
      case Kind::linear: e.nested("linear", [&](platform::KeyedEncoder& c) { c.encode("seconds", amount); }); break;
      case Kind::curve: e.nested("curve", [&](platform::KeyedEncoder& c) { c.encode("_0", amount).encode("_1", curve); }); break;
    }
    return std::move(e).value();
  }
  friend bool operator==(const Fade&, const Fade&) = default;
};

// The tests fill this aggregate by position, as in Marker{"a"}, so the order of the fields
// matters. Equality covers each field, which lets one comparison check a whole round trip.
struct Marker {
  std::string name;
  std::optional<double> start;
  int kind = 0;
  Shape shape = Shape::circle;
  std::vector<Region> regions;
  Fade fade;
  std::map<std::string, std::int64_t> counters;
  platform::Data thumbnail;
  platform::Date created;

  // Only "name" is required. For the start, contains decides which key is used, and it is true
  // even for null: {"start":null,"position":4} therefore gives no start, and "position" counts
  // only when "start" is absent altogether.
  static Marker decode(const platform::Decoder& d) {
    d.container();
    Marker m;
    m.name = d.decode<std::string>("name");
    // Older documents kept the start under "position".
    m.start = d.contains("start") ? d.decodeIfPresent<double>("start") : d.decodeIfPresent<double>("position");
    // The fallback also fixes the type to decode: 0 asks for an int, which errors call Int32. It
    // replaces a missing or null value, but a value of the wrong kind still throws.
    m.kind = d.decode("kind", 0);
    m.shape = d.decode("shape", Shape::circle);
    m.regions = d.decode("regions", std::vector<Region>{});
    // Same effect as the two-argument decode: missing or null becomes a fade of kind none, and a
    // malformed fade still throws.
    m.fade = d.decodeIfPresent<Fade>("fade").value_or(Fade{});
    m.counters = d.decode("counters", std::map<std::string, std::int64_t>{});
    m.thumbnail = d.decode("thumbnail", platform::Data{});
    m.created = d.decode("created", platform::Date{});
    return m;
  }
  // The order of the calls is the order of the keys in the document, so moving one changes the
  // fixed text in the tests. An empty start is left out by encodeIfPresent, where encode would
  // write null. The older "position" key is read but not written.
  platform::Value encode() const {
    return platform::KeyedEncoder()
        .encode("name", name)
        .encodeIfPresent("start", start)
        .encode("kind", kind)
        .encode("shape", shape)
        .encode("regions", regions)
        .encode("fade", fade)
        .encode("counters", counters)
        .encode("thumbnail", thumbnail)
        .encode("created", created)
        .value();
  }
  friend bool operator==(const Marker&, const Marker&) = default;
};

}  // namespace fixture

// Lets decode and encode handle the enum like a built-in type. The two functions must agree on the
// names, or written documents would not read back.
template <>
struct platform::Coding<fixture::Shape> {
  static fixture::Shape decode(const platform::Decoder& d) {
    // A value that is not a string already fails here, before the names are compared.
    const auto raw = d.decodeSingle<std::string>();
    if (raw == "circle") return fixture::Shape::circle;
    if (raw == "square") return fixture::Shape::square;
    // Built through the decoder so that the error carries the path, for example "shape" inside a
    // Marker.
    throw d.dataCorrupted("Cannot initialize Shape from invalid String value " + raw);
  }
  static platform::Value encode(fixture::Shape shape) { return shape == fixture::Shape::circle ? "circle" : "square"; }
};

namespace platform {
namespace {

using fixture::Marker;

Marker decodeMarker(std::string_view json) {
  return decodeValue<Marker>(JsonCoding::read(json));
}

TEST(KeyedCodingTest, RecordRoundTripsThroughItsFixedDocument) {
  // The counters are listed as b, a but come out as a, b because std::map iterates in key order.
  // The bytes 0, 1, 2 become "AAEC", and whole reals such as 4.0 are written without a fraction.
  const Marker marker{"Intro",
                      1.5,
                      2,
                      fixture::Shape::square,
                      {{0, 2.25}, {4, 0.5}},
                      {fixture::Fade::Kind::curve, 0.5, "log"},
                      {{"b", -2}, {"a", 1}},
                      {0, 1, 2},
                      Date{86400}};
  const std::string json = JsonCoding::write(encodeValue(marker));
  EXPECT_EQ(json,
            R"({"name":"Intro","start":1.5,"kind":2,"shape":"square","regions":[{"start":0,"length":2.25},)"
            R"({"start":4,"length":0.5}],"fade":{"curve":{"_0":0.5,"_1":"log"}},"counters":{"a":1,"b":-2},)"
            R"("thumbnail":"AAEC","created":86400})");
  EXPECT_EQ(decodeMarker(json), marker);

  // Takes the other side of each choice: no start, empty containers and a linear fade. With the
  // reset to none further down, all three fade kinds make the round trip.
  Marker plain{"Verse", std::nullopt, 0, fixture::Shape::circle, {}, {fixture::Fade::Kind::linear, 2, {}}, {}, {}, {}};
  const std::string plainJson = JsonCoding::write(encodeValue(plain));
  // Searching the whole text works only because regions is empty; a Region would bring its own
  // "start" key.
  EXPECT_EQ(plainJson.find("start"), std::string::npos) << "an absent optional is omitted";
  EXPECT_EQ(decodeMarker(plainJson), plain);
  plain.fade = {};
  EXPECT_EQ(decodeMarker(JsonCoding::write(encodeValue(plain))), plain);
}

TEST(KeyedCodingTest, MissingOrNullKeysTakeDefaultsAndOlderFormsStillRead) {
  const Marker minimal = decodeMarker(R"({"name":"a"})");
  // The fields not listed take their default initialisers, so this checks each default at once.
  EXPECT_EQ(minimal, Marker{"a"});
  EXPECT_EQ(decodeMarker(R"({"name":"a","kind":null,"start":null,"fade":null})"), Marker{"a"});
  EXPECT_EQ(decodeMarker(R"({"name":"a","position":4})").start, 4.0);
  EXPECT_EQ(decodeMarker(R"({"name":"a","position":4,"start":5})").start, 5.0);
  EXPECT_EQ(decodeMarker(R"({"name":"a","thumbnail":"AAEC","created":7})").created, Date{7});
}

TEST(KeyedCodingTest, ErrorsSayWhatAndWhere) {
  using Kind = DecodingError::Kind;
  // A missing key is reported at its container, with the key named in the text: "regions[0]" and
  // "length". A value that is present but wrong is reported at its own path, as in
  // "regions[1].start". The number 3000000000 exceeds the Int32 maximum of 2147483647, and "AAE"
  // lacks its padding.
  const struct {
    const char* json;
    Kind kind;
    const char* path;
    const char* description;
  } cases[] = {
      {R"({})", Kind::keyNotFound, "", R"(No value associated with key "name".)"},
      {R"({"name":null})", Kind::valueNotFound, "name", "Expected String value but found null instead."},
      {R"({"name":1})", Kind::typeMismatch, "name", "Expected to decode String but found a number instead."},
      {R"([])", Kind::typeMismatch, "", "Expected to decode Dictionary but found an array instead."},
      {R"(null)", Kind::valueNotFound, "", "Cannot get keyed decoding container -- found null value instead."},
      {R"({"name":"a","kind":"x"})", Kind::typeMismatch, "kind", "Expected to decode Int32 but found a string instead."},
      {R"({"name":"a","kind":3000000000})", Kind::dataCorrupted, "kind",
       "Parsed JSON number <3000000000> does not fit in Int32."},
      {R"({"name":"a","kind":1.5})", Kind::dataCorrupted, "kind", "Parsed JSON number <1.5> does not fit in Int32."},
      {R"({"name":"a","start":true})", Kind::typeMismatch, "start", "Expected to decode Double but found a boolean instead."},
      {R"({"name":"a","regions":{}})", Kind::typeMismatch, "regions", "Expected to decode Array but found a dictionary instead."},
      {R"({"name":"a","regions":[{"start":0,"length":1},{"start":"x","length":1}]})", Kind::typeMismatch,
       "regions[1].start", "Expected to decode Double but found a string instead."},
      {R"({"name":"a","regions":[{"start":0}]})", Kind::keyNotFound, "regions[0]", R"(No value associated with key "length".)"},
      {R"({"name":"a","regions":[null]})", Kind::valueNotFound, "regions[0]",
       "Cannot get keyed decoding container -- found null value instead."},
      {R"({"name":"a","fade":{"linear":{"seconds":1},"none":{}}})", Kind::typeMismatch, "fade",
       "Invalid number of keys found, expected one."},
      {R"({"name":"a","fade":{"sideways":{}}})", Kind::typeMismatch, "fade", "Invalid number of keys found, expected one."},
      {R"({"name":"a","fade":{"linear":{}}})", Kind::keyNotFound, "fade.linear", R"(No value associated with key "seconds".)"},
      {R"({"name":"a","shape":"triangle"})", Kind::dataCorrupted, "shape", "Cannot initialize Shape from invalid String value triangle"},
      {R"({"name":"a","counters":{"a":"x"}})", Kind::typeMismatch, "counters.a", "Expected to decode Int but found a string instead."},
      {R"({"name":"a","thumbnail":"AAE"})", Kind::dataCorrupted, "thumbnail", "Encountered Data is not valid Base64."},
      {R"({"name":"a","thumbnail":[0]})", Kind::typeMismatch, "thumbnail", "Expected to decode Data but found an array instead."},
      {R"({"name":"a","created":"today"})", Kind::typeMismatch, "created", "Expected to decode Date but found a string instead."},
  };
  for (const auto& c : cases) {
    try {
      decodeMarker(c.json);
      // Reached only when nothing was thrown; the loop then goes on to the next row.
      ADD_FAILURE() << "decoded: " << c.json;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), c.kind) << c.json;
      EXPECT_EQ(describeCodingPath(error.codingPath()), c.path) << c.json;
      EXPECT_EQ(error.debugDescription(), c.description) << c.json;
    }
  }
}

TEST(KeyedCodingTest, WhatNamesTheKindAndThePath) {
  try {
    decodeMarker(R"({"name":"a","regions":[{"start":0}]})");
    FAIL();
  } catch (const DecodingError& error) {
    // what() puts the kind, the path and the description into one line, for logs that show nothing
    // else.
    EXPECT_STREQ(error.what(), R"(Key not found at regions[0]: No value associated with key "length".)");
  }
}

// ---- Conversions of single values ----

template <class T>
std::string failureOf(const Value& value) {
  // Success returns the word "decoded" instead of failing, so a missing error shows up at the
  // caller as a plain string mismatch. T cannot be deduced from the argument and must be given.
  // Only the description is returned; kind and path are not compared here.
  try {
    decodeValue<T>(value);
    return "decoded";
  } catch (const DecodingError& error) {
    return error.debugDescription();
  }
}

TEST(SingleValueCodingTest, IntegersAreRangeChecked) {
  // 127 and 128 lie on either side of the Int8 border. Messages use the names Int for 64 bits and
  // Int32 for int.
  EXPECT_EQ(decodeValue<std::int8_t>(Value(127)), 127);
  EXPECT_EQ(failureOf<std::int8_t>(Value(128)), "Parsed JSON number <128> does not fit in Int8.");
  EXPECT_EQ(failureOf<std::int16_t>(Value(-40000)), "Parsed JSON number <-40000> does not fit in Int16.");
  EXPECT_EQ(failureOf<std::uint8_t>(Value(-1)), "Parsed JSON number <-1> does not fit in UInt8.");
  // The operand is 64 bits wide because shifting a 32-bit int by 32 is undefined. The result,
  // 4294967296, is one above the UInt32 maximum.
  EXPECT_EQ(failureOf<std::uint32_t>(Value(std::int64_t{1} << 32)), "Parsed JSON number <4294967296> does not fit in UInt32.");
  EXPECT_EQ(decodeValue<std::uint64_t>(Value(std::numeric_limits<std::uint64_t>::max())),
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(failureOf<std::int64_t>(Value(std::numeric_limits<std::uint64_t>::max())),
            "Parsed JSON number <18446744073709551615> does not fit in Int.");
  EXPECT_EQ(failureOf<std::uint64_t>(Value(-1)), "Parsed JSON number <-1> does not fit in UInt64.");
  EXPECT_EQ(failureOf<int>(Value(true)), "Expected to decode Int32 but found a boolean instead.");
  EXPECT_EQ(failureOf<int>(Value()), "Expected Int32 value but found null instead.");
}

TEST(SingleValueCodingTest, RealsWithoutAFractionDecodeAsIntegers) {
  EXPECT_EQ(decodeValue<int>(Value(2.0)), 2);
  // Negative zero counts as whole and in range even for an unsigned type; the sign is dropped.
  EXPECT_EQ(decodeValue<std::uint8_t>(Value(-0.0)), 0);
  // -2^63 is exactly representable as a double and is the lowest value that fits.
  EXPECT_EQ(decodeValue<std::int64_t>(Value(-9223372036854775808.0)), std::numeric_limits<std::int64_t>::min());
  // This is 2^64 - 2048, the largest double below 2^64, so it must still be accepted.
  EXPECT_EQ(decodeValue<std::uint64_t>(Value(18446744073709549568.0)), 18446744073709549568u);
  // 2^63 is one above the int64 maximum, yet that maximum rounds to 2^63 when converted to double.
  // A range check written as "not greater than the converted maximum" would let it through.
  EXPECT_EQ(failureOf<std::int64_t>(Value(9223372036854775808.0)),
            "Parsed JSON number <9.223372036854776e+18> does not fit in Int.");
  EXPECT_EQ(failureOf<std::uint64_t>(Value(18446744073709551616.0)),
            "Parsed JSON number <1.8446744073709552e+19> does not fit in UInt64.");
  EXPECT_EQ(failureOf<int>(Value(0.5)), "Parsed JSON number <0.5> does not fit in Int32.");
  // NaN makes each ordered comparison false, so a check that only looks for values outside the
  // range would miss it.
  EXPECT_EQ(failureOf<int>(Value(std::numeric_limits<double>::quiet_NaN())), "Parsed JSON number <nan> does not fit in Int32.");
  EXPECT_EQ(failureOf<int>(Value(std::numeric_limits<double>::infinity())), "Parsed JSON number <inf> does not fit in Int32.");
}

TEST(SingleValueCodingTest, FloatingPointAcceptsEveryNumberInRange) {
  // The shift binds tighter than the |, giving 2^53 + 1. It lies halfway between two doubles and
  // rounds to the even one, 2^53; lost precision is no reason to refuse.
  EXPECT_EQ(decodeValue<double>(Value(std::int64_t{1} << 53 | 1)), 9007199254740992.0);  // nearest double
  EXPECT_EQ(decodeValue<double>(Value(std::numeric_limits<std::uint64_t>::max())), 18446744073709551616.0);
  EXPECT_EQ(decodeValue<float>(Value(0.1)), 0.1f);
  // As a double this lies slightly above the largest float but still rounds to it, so comparing
  // with the maximum before rounding would refuse it wrongly. 1e39 is truly out of range.
  EXPECT_EQ(decodeValue<float>(Value(3.4028235e38)), std::numeric_limits<float>::max());
  EXPECT_EQ(failureOf<float>(Value(1e39)), "Parsed JSON number <1e+39> does not fit in Float.");
  EXPECT_EQ(failureOf<double>(Value("1")), "Expected to decode Double but found a string instead.");
  EXPECT_EQ(failureOf<bool>(Value(1)), "Expected to decode Bool but found a number instead.");
  // A float is written with its own shortest digits and reads back as the same float.
  EXPECT_EQ(JsonCoding::write(encodeValue(0.1f)), "0.1");
  // 2^24 is the point above which a float no longer holds every integer.
  EXPECT_EQ(decodeValue<float>(JsonCoding::read(JsonCoding::write(encodeValue(16777216.0f)))), 16777216.0f);
}

TEST(SingleValueCodingTest, DataAndDatesAcceptTheirJsonForms) {
  // A Value that never went through JSON still holds Data or Date itself, while one read from text
  // holds a string or a number. Both forms must decode to the same result.
  EXPECT_EQ(decodeValue<Data>(Value(Data{1, 2})), (Data{1, 2}));
  EXPECT_EQ(decodeValue<Data>(Value("AQI=")), (Data{1, 2}));
  EXPECT_EQ(decodeValue<Date>(Value(Date{3.5})), Date{3.5});
  EXPECT_EQ(decodeValue<Date>(Value(-60)), Date{-60});
  // Asking for a Value passes null through, where a plain type such as int would throw.
  EXPECT_EQ(decodeValue<Value>(Value()), Value());
  EXPECT_EQ(decodeValue<std::vector<std::optional<int>>>(Value(Array{1, nullptr})),
            (std::vector<std::optional<int>>{1, std::nullopt}));
}

// ---- Containers ----

TEST(DecoderTest, ArrayAccessPutsTheIndexInThePath) {
  const Value value = JsonCoding::read(R"({"list":[10,"x"]})");
  const Decoder list = Decoder(value).nested("list");
  // Fatal, because the element accesses below depend on the count.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.element(0).decodeSingle<int>(), 10);
  EXPECT_EQ(describeCodingPath(list.element(1).codingPath()), "list[1]");
  // Decoding restarts from the bare Value here, so only the description is compared.
  EXPECT_EQ(failureOf<std::vector<int>>(list.value()), "Expected to decode Int32 but found a string instead.");
  try {
    // Index 2 equals the size, the first one out of range. The error path still names the index
    // that was asked for.
    list.element(2);
    FAIL();
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.kind(), DecodingError::Kind::valueNotFound);
    EXPECT_EQ(describeCodingPath(error.codingPath()), "list[2]");
  }
  // The outer value is a dictionary, and size is meant for arrays.
  EXPECT_THROW(Decoder(value).size(), DecodingError);
}

TEST(DecoderTest, KeyedAccessChecksKindsEvenWhenOptional) {
  const Value value = JsonCoding::read(R"({"n":null,"s":"x","o":{"k":1}})");
  const Decoder d(value);
  // A key that holds null is present. Marker relies on this when it chooses between "start" and
  // "position".
  EXPECT_TRUE(d.contains("n"));
  EXPECT_FALSE(d.contains("missing"));
  EXPECT_EQ(d.keys(), (std::vector<std::string>{"n", "s", "o"}));
  EXPECT_EQ(d.decodeIfPresent<int>("n"), std::nullopt);
  EXPECT_EQ(d.decodeIfPresent<int>("missing"), std::nullopt);
  // Optional access forgives a missing key or null, not a value of the wrong kind; the same goes
  // for a default.
  EXPECT_THROW(d.decodeIfPresent<int>("s"), DecodingError);
  EXPECT_THROW(d.decode("s", 0), DecodingError);
  EXPECT_EQ(d.decode<std::optional<int>>("n"), std::nullopt);
  EXPECT_EQ(d.decode<Value>("n"), Value());
  EXPECT_EQ(d.nested("o").decode<int>("k"), 1);
  // A nested decoder may stand on a scalar: "k" holds 1, and the path is extended all the same.
  EXPECT_EQ(describeCodingPath(d.nested("o").nested("k").codingPath()), "o.k");
  EXPECT_THROW(d.nested("missing"), DecodingError);
  // Returns the error instead of throwing it, so the caller can write throw in front, and adds the
  // given key to the path.
  const DecodingError located = d.nested("o").dataCorrupted("k", "bad");
  EXPECT_EQ(describeCodingPath(located.codingPath()), "o.k");
}

// ---- Encoder ----

TEST(EncoderTest, KeysFollowTheCallsAndOptionalsAreOmittedOrNull) {
  const std::optional<int> none;
  KeyedEncoder e;
  // Encoding "z" again at the end of the chain changes its value to 2 but leaves it first. For an
  // empty optional, encodeIfPresent writes no key while encode writes null, and an empty optional
  // inside an array becomes null so that the positions hold.
  e.encode("z", 1)
      .encodeIfPresent("absent", none)
      .encodeIfPresent("present", std::optional<std::string>("p"))
      .encode("null", none)
      .encode("a", "text")
      .encode("list", std::vector<std::optional<int>>{1, std::nullopt})
      .encode("map", std::map<std::string, bool>{{"y", true}, {"x", false}})
      .nested("child", [](KeyedEncoder& c) { c.encode("k", 2.5); })
      .nestedArray("mixed", [](UnkeyedEncoder& a) {
        // Array items are appended in call order, and the empty callback still adds an item, the
        // final [].
        a.encode(1).encode("two").nested([](KeyedEncoder& c) { c.encode("three", 3); }).nestedArray([](UnkeyedEncoder&) {});
      })
      .encode("z", 2);  // replaces in place
  // The skipped optional must leave no trace in the encoder itself, not only in the text.
  EXPECT_FALSE(e.contains("absent"));
  EXPECT_EQ(JsonCoding::write(e.value()),
            R"({"z":2,"present":"p","null":null,"a":"text","list":[1,null],"map":{"x":false,"y":true},)"
            R"("child":{"k":2.5},"mixed":[1,"two",{"three":3},[]]})");
}

}  // namespace
}  // namespace platform

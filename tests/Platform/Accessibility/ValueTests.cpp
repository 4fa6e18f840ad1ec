// Value: the kinds an attribute can hold, the Boolean/number bridging the automation relies on,
// and the tagged form values travel in on the endpoint wire.
#include "Platform/Accessibility/Value.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "Platform/Accessibility/EndpointProtocol.h"

namespace platform::ax {
namespace {

using json = nlohmann::json;

// Each row gives one value and the answer expected from asNumber(), asBool() and asString(), where
// nullopt means the accessor must refuse that kind. A Boolean and a number each answer both of the
// first two: 0.25 has to read as true, so a conversion that cut it to an integer first would fail
// here.
TEST(AxValueTest, BooleansAndNumbersBridgeAndNothingElseConverts) {
  struct Case {
    const char* name;
    Value value;
    std::optional<double> number;
    std::optional<bool> flag;
    std::optional<std::string> text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"false reads as number 0", Value::fromBool(false), 0.0, false, std::nullopt},
      {"true reads as number 1", Value::fromBool(true), 1.0, true, std::nullopt},
      {"0 reads as false", Value::fromNumber(0), 0.0, false, std::nullopt},
      {"-0 reads as false", Value::fromNumber(-0.0), -0.0, false, std::nullopt},
      {"0.25 reads as true", Value::fromNumber(0.25), 0.25, true, std::nullopt},
      {"-3 reads as true", Value::fromNumber(-3), -3.0, true, std::nullopt},
      {"a text is never a number", Value::fromString("1"), std::nullopt, std::nullopt, "1"},
      {"an empty text is not false", Value::fromString(""), std::nullopt, std::nullopt, ""},
      {"a point is neither", Value::fromPoint({1, 2}), std::nullopt, std::nullopt, std::nullopt},
      {"an element is neither", Value::fromElement(Element("e", "x")), std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.asNumber(), c.number);
    EXPECT_EQ(c.value.asBool(), c.flag);
    EXPECT_EQ(c.value.asString(), c.text);
  }
  // NaN stays out of the table because it compares unequal to itself, so the asNumber() check
  // there would fail even on a correct answer.
  EXPECT_EQ(Value::fromNumber(nan).asBool(), true) << "NaN is not zero";
  EXPECT_FALSE(Value::fromPoint({1, 2}).asSize()) << "a point is not a size";
  EXPECT_FALSE(Value::fromSize({1, 2}).asPoint()) << "a size is not a point";
  EXPECT_FALSE(Value::fromElement(Element("e", "x")).asElements()) << "one element is not a list";
}

// Checks both directions against a fixed wire text. A round trip alone would still pass if the
// encoder and decoder changed their tags together.
TEST(AxValueTest, EveryKindTravelsTaggedAndReadsBackEqual) {
  struct Case {
    Value value;
    const char* wire;
  };
  const Case cases[] = {
      {Value::fromString("Edit: Song \"1\"\n"), R"({"string":"Edit: Song \"1\"\n"})"},
      {Value::fromString("Scroll to Track…"), R"({"string":"Scroll to Track…"})"},
      {Value::fromNumber(-12.5), R"({"number":-12.5})"},
      {Value::fromBool(true), R"({"bool":true})"},
      {Value::fromElement(Element("/run/x.ax", "e12")), R"({"element":"e12"})"},
      {Value::fromElements({Element("/run/x.ax", "e1"), Element("/run/x.ax", "app")}),
       R"({"elements":["e1","app"]})"},
      {Value::fromElements({}), R"({"elements":[]})"},
      {Value::fromPoint({10.5, -4}), R"({"point":[10.5,-4.0]})"},
      {Value::fromSize({300, 20}), R"({"size":[300.0,20.0]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wire);
    // The comparison is between parsed JSON values, so spacing in the wire text plays no part, and
    // a whole number equals its floating form. An element goes out as its id alone: "e12" carries
    // no trace of "/run/x.ax", which decodeValue() has to get from its second argument for the
    // elements to compare equal.
    const json encoded = EndpointProtocol::encodeValue(c.value);
    EXPECT_EQ(encoded, json::parse(c.wire));
    // Elements come back on the endpoint the reply arrived from.
    EXPECT_EQ(EndpointProtocol::decodeValue(encoded, "/run/x.ax"), c.value);
  }
}

// A tagged value is an object with exactly one known tag and a payload of that tag's own type. The
// decoder must not coerce: true is no number, 1 is no Boolean, and a single bad id spoils a whole
// list.
TEST(AxValueTest, MalformedTaggedValuesReadAsNothing) {
  const char* cases[] = {
      R"(null)",
      R"("text")",
      R"({})",
      R"({"string":"a","number":1})",   // two tags
      R"({"text":"a"})",                // unknown tag
      R"({"string":1})",
      R"({"number":"1"})",
      R"({"number":true})",
      R"({"bool":1})",
      R"({"element":""})",
      R"({"element":5})",
      R"({"elements":["a",""]})",
      R"({"elements":"a"})",
      R"({"point":[1]})",
      R"({"point":[1,2,3]})",
      R"({"point":[1,"2"]})",
      R"({"size":{"w":1,"h":2}})",
      R"({"size":[null,2]})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(EndpointProtocol::decodeValue(json::parse(text), "ep"));
  }
  // The JSON library keeps an infinity as a floating value in memory and turns it into null only
  // when it writes text. This compares the value in memory, so encodeValue() itself must have put
  // the null there.
  EXPECT_EQ(EndpointProtocol::encodeValue(Value::fromNumber(std::numeric_limits<double>::infinity())),
            json::parse(R"({"number":null})"))
      << "JSON has no infinity; it must not pass for a number";
}

// A slot is either a tagged value or an object whose one key is "error", so one unsupported
// attribute in a batch need not spoil the others.
TEST(AxValueTest, CopyMultiSlotsCarryAValueOrTheirOwnError) {
  EXPECT_EQ(EndpointProtocol::encodeSlot(Result<Value>(AxError::noValue)), json::parse(R"({"error":"noValue"})"));
  EXPECT_EQ(EndpointProtocol::decodeSlot(json::parse(R"({"error":"attributeUnsupported"})"), "ep"),
            Result<Value>(AxError::attributeUnsupported));
  EXPECT_EQ(EndpointProtocol::decodeSlot(json::parse(R"({"string":"AXWindow"})"), "ep"),
            Result<Value>(Value::fromString("AXWindow")));
  // Three slots to refuse: success is no error to report, timedOut is not among the AxError kinds,
  // and an error next to a value is ambiguous. Result throws when built from success, so the
  // decoder has to turn that name away before it builds one.
  EXPECT_FALSE(EndpointProtocol::decodeSlot(json::parse(R"({"error":"success"})"), "ep"));
  EXPECT_FALSE(EndpointProtocol::decodeSlot(json::parse(R"({"error":"timedOut"})"), "ep"));
  EXPECT_FALSE(EndpointProtocol::decodeSlot(json::parse(R"({"error":"noValue","string":"x"})"), "ep"));
}

TEST(AxErrorTest, EveryKindHasItsWireName) {
  const AxError kinds[] = {AxError::success,         AxError::failure,       AxError::illegalArgument,
                           AxError::invalidElement,  AxError::cannotComplete, AxError::attributeUnsupported,
                           AxError::actionUnsupported, AxError::noValue,     AxError::apiDisabled};
  // Reading each name back also proves the names distinct: if two kinds shared one, at least one
  // of them would come back as the other.
  for (const AxError kind : kinds) EXPECT_EQ(axErrorFromRawValue(rawValue(kind)), kind) << rawValue(kind);
  EXPECT_EQ(rawValue(AxError::cannotComplete), "cannotComplete");
  EXPECT_FALSE(axErrorFromRawValue("CannotComplete"));
  // A Result holds a value or a real error. Built from success it would have neither, so the
  // constructor throws.
  EXPECT_THROW(static_cast<void>(Result<int>(AxError::success)), std::invalid_argument);
}

// The same id on two endpoints names two different elements, so code that keys on elements has to
// keep the endpoint with the id.
TEST(AxElementTest, IdentityIsEndpointAndId) {
  EXPECT_EQ(Element("/a.ax", "e1"), Element("/a.ax", "e1"));
  EXPECT_NE(Element("/a.ax", "e1"), Element("/b.ax", "e1"));
  EXPECT_NE(Element("/a.ax", "e1"), Element("/a.ax", "e2"));
  EXPECT_TRUE(Element("/a.ax", "app").isApplication());
  EXPECT_TRUE(Element().isNull());
  EXPECT_FALSE(Element::systemWide().isNull());
  EXPECT_TRUE(Element::systemWide().isSystemWide());
  EXPECT_FALSE(Element("/a.ax", "").isSystemWide());
  // Equal elements must hash alike to work as keys in unordered containers. Nothing is asserted
  // for unequal ones, since hash collisions are allowed.
  EXPECT_EQ(std::hash<Element>{}(Element("/a.ax", "e1")), std::hash<Element>{}(Element("/a.ax", "e1")));
}

}  // namespace
}  // namespace platform::ax

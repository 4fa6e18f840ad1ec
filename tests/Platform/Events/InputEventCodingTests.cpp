// InputEventCoding: postKey and postMouse requests keep every field verbatim, and anything
// malformed reads as no event.
#include "Platform/Events/InputEventCoding.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using json = nlohmann::json;

// Each row is checked in both directions, from event to JSON and back. An encoder and decoder that
// shared the same mistake would pass a plain round trip, but not the comparison with the
// written-out JSON.
TEST(InputEventCodingTest, EventsTravelVerbatim) {
  struct Case {
    InputRequest request;
    const char* wire;
  };
  // Flags travel as plain sums: Shift is 131072, Control with Option is 262144 + 524288 = 786432,
  // and Shift with Option is 131072 + 524288 = 655360. Text travels as a list of UTF-16 units and
  // is left out when empty. That lets the lone surrogate 0xDC00 pass as 56320, although it has no
  // valid form in a JSON string. A pid event carries its pid, and the row without a bundle
  // identifier has no such key at all.
  const Case cases[] = {
      {{KeyEvent{0, true, ModifierFlag::shift, u"", EventTarget::hid()}, "com.avid.ProTools"},
       R"({"op":"postKey","code":0,"down":true,"flags":131072,"target":"hid","bundleIdentifier":"com.avid.ProTools"})"},
      {{KeyEvent{0, false, 0, u"é", EventTarget::hid()}, "com.avid.ProTools"},
       R"({"op":"postKey","code":0,"down":false,"flags":0,"utf16":[233],"target":"hid","bundleIdentifier":"com.avid.ProTools"})"},
      {{KeyEvent{0, true, 0, std::u16string(1, char16_t(0xDC00)), EventTarget::hid()}, "a"},
       R"({"op":"postKey","code":0,"down":true,"flags":0,"utf16":[56320],"target":"hid","bundleIdentifier":"a"})"},
      {{KeyEvent{53, true, 0, u"", EventTarget::process(4242)}, std::nullopt},
       R"({"op":"postKey","code":53,"down":true,"flags":0,"target":"pid","pid":4242})"},
      {{KeyEvent{126, true, ModifierFlag::control | ModifierFlag::option, u"", EventTarget::hid()}, "b"},
       R"({"op":"postKey","code":126,"down":true,"flags":786432,"target":"hid","bundleIdentifier":"b"})"},
      {{MouseEvent{MouseEventKind::leftDown, {120.5, 40}, ModifierFlag::shift | ModifierFlag::option}, "c"},
       R"({"op":"postMouse","kind":"leftDown","point":[120.5,40],"flags":655360,"target":"hid","bundleIdentifier":"c"})"},
      {{MouseEvent{MouseEventKind::rightUp, {0, 0}, 0}, "c"},
       R"({"op":"postMouse","kind":"rightUp","point":[0,0],"flags":0,"target":"hid","bundleIdentifier":"c"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wire);
    // The event is a variant, and std::visit picks the encode overload for the key or mouse event
    // it holds.
    const json encoded = std::visit(
        [&](const auto& event) { return InputEventCoding::encode(event, c.request.bundleIdentifier); },
        c.request.event);
    // Compares parsed values and not text, so key order does not matter and the coordinate 40
    // equals 40.0.
    EXPECT_EQ(encoded, json::parse(c.wire));
    EXPECT_EQ(InputEventCoding::decode(encoded), c.request);
  }
}

TEST(InputEventCodingTest, MalformedRequestsAreNoEvent) {
  // The rows cover missing fields, wrong types and values out of range. Code 65536 and unit 65536
  // are one past what 16 bits hold, 1 is not accepted for a boolean, and a pid target needs a pid
  // other than 0. A list of 33 text units is refused, and so is a mouse event aimed at a pid.
  const char* cases[] = {
      R"({"op":"postKey","down":true,"flags":0,"target":"hid"})",
      R"({"op":"postKey","code":65536,"down":true,"flags":0,"target":"hid"})",
      R"({"op":"postKey","code":-1,"down":true,"flags":0,"target":"hid"})",
      R"({"op":"postKey","code":1.5,"down":true,"flags":0,"target":"hid"})",
      R"({"op":"postKey","code":0,"down":1,"flags":0,"target":"hid"})",
      R"({"op":"postKey","code":0,"down":true,"flags":-1,"target":"hid"})",
      R"({"op":"postKey","code":0,"down":true,"target":"hid"})",
      R"({"op":"postKey","code":0,"down":true,"flags":0,"target":"nowhere"})",
      R"({"op":"postKey","code":0,"down":true,"flags":0,"target":"pid"})",
      R"({"op":"postKey","code":0,"down":true,"flags":0,"target":"pid","pid":0})",
      R"({"op":"postKey","code":0,"down":true,"flags":0,"target":"hid","bundleIdentifier":3})",
      R"({"op":"postKey","code":0,"down":true,"flags":0,"target":"hid","utf16":"é"})",
      R"({"op":"postKey","code":0,"down":true,"flags":0,"target":"hid","utf16":[65536]})",
      R"({"op":"postKey","code":0,"down":true,"flags":0,"target":"hid","utf16":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33]})",
      R"({"op":"postMouse","kind":"middleDown","point":[1,2],"flags":0})",
      R"({"op":"postMouse","kind":"leftDown","point":[1],"flags":0})",
      R"({"op":"postMouse","kind":"leftDown","point":[1,"2"],"flags":0})",
      R"({"op":"postMouse","kind":"leftDown","point":[1,2],"flags":0,"target":"pid","pid":3})",
      R"({"op":"copy","code":0})",
      R"([])",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // Every row is valid JSON, so parse succeeds and the refusal is decode's own. It must return
    // an empty optional even for an array in place of an object, since an exception would fail the
    // test too.
    EXPECT_FALSE(InputEventCoding::decode(json::parse(text)));
  }
}

}  // namespace
}  // namespace platform

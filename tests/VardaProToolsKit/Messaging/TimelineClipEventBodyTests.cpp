/*
 * Pins down the exact JSON text that request bodies write for hosts of different versions. The
 * rows of two tables each pair a writer function with a host version and the text expected from
 * it, and a single test walks both tables, calls the writer and compares strings. The first table
 * holds the timeline selection bodies, whose keys and flag spellings change with the host, and the
 * second holds bodies that take no version. Small helper functions fix the arguments of a
 * selection, so rows that share a helper differ in the version alone. The remaining tests cover
 * the location type tokens, the inert rolls and empty position texts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "VardaProToolsKit/Messaging/BodyMessage.h"
#include "VardaProToolsKit/Messaging/Clip/BodyGetClipList.h"
#include "VardaProToolsKit/Messaging/Events/BodySubscribeToEvents.h"
#include "VardaProToolsKit/Messaging/Export/PTSLTimelineLocation.h"
#include "VardaProToolsKit/Messaging/Import/TimelineLocation.h"
#include "VardaProToolsKit/Messaging/MemoryLocations/BodyGetMemoryLocations.h"
#include "VardaProToolsKit/Messaging/SelectionClip/BodySelectAllClipsOnTrack.h"
#include "VardaProToolsKit/Messaging/Session/BodyGetTimelineSelection.h"
#include "VardaProToolsKit/Messaging/Session/BodySetTimelineSelection.h"
#include "tests/VardaProToolsKit/Messaging/BodyTestSupport.h"

namespace varda::protools {
namespace {

using namespace bodytests;
using Type = PTSLTimelineLocationType;
using Rolls = BodySetTimelineSelection::Rolls;

// One body built for one host version, and the exact text it must write.
struct GoldenRow {
  // A label for the failure message. Rows for different hosts share it, so the message prints the
  // version beside it to tell them apart.
  std::string body;
  // Handed to the writer and named in the failure message. Rows from versionFreeRows() have
  // writers that ignore it.
  HostVersion version;
  // Called when the test reaches the row, not when the table is built. Being a std::function, it
  // holds the plain helper functions as well as lambdas with captures; an empty one would throw
  // std::bad_function_call when called.
  std::function<std::string(const HostVersion&)> write;
  // Compared as plain text, not as parsed JSON, so the order of keys, the spacing and the escapes
  // all count. Writing the same keys in another order fails the row.
  std::string expected;
};

// The version is a field of the body, and it decides the key: timeCode gives "time_scale" with
// "TimeCode" for 2025.5.9, but "location_type" with "TLType_TimeCode" for 2025.6.0.
std::string getSelection(Type type, const HostVersion& version) {
  return encodeBody(BodyGetTimelineSelection{.locationType = type, .hostVersion = version});
}

// A selection in samples with no rolls given: the roll keys depend on the host alone.
std::string setSelectionWithoutRolls(const HostVersion& version) {
  // The first text comes out as in_time, the second as out_time and the third as the play start
  // marker. All three differ, so a swap between them changes the text. For hosts before 2025.10
  // the start and end appear a second time, as pre_roll_start_time 48000 and post_roll_stop_time
  // 96000.
  return encodeBody(BodySetTimelineSelection("48000", "96000", "0", Type::samples, std::nullopt, version));
}

// Same selection as setSelectionWithoutRolls(), so any difference in the text for the same host
// comes from the rolls.
std::string setSelectionWithRolls(const HostVersion& version) {
  // The pre-roll starts 24000 samples before the selection (48000 - 24000) and the post-roll stops
  // 24000 after it (96000 + 24000). Neither value equals a selection edge, so rolls replaced by
  // inert ones would show, and with one flag on and one off a mix-up of the two flags shows as
  // well.
  const Rolls rolls{.preRollStart = "24000", .postRollStop = "120000", .preRollEnabled = true, .postRollEnabled = false};
  return encodeBody(BodySetTimelineSelection("48000", "96000", "0", Type::samples, rolls, version));
}

// The short form: marker at the start, never a unit.
std::string setSelectionSpanning(const HostVersion& version) {
  // This constructor takes neither a marker nor a location type, and std::nullopt stands for the
  // rolls. The start text therefore appears as marker and in_time, and a third time as
  // pre_roll_start_time on hosts that need rolls.
  return encodeBody(BodySetTimelineSelection("01:00:00:00", "01:00:10:00", std::nullopt, version));
}

// These rolls hold the same values that a host before 2025.10 gets when none are given. The two
// cases part at 2025.10: absent rolls leave the four roll keys out, while these are still written.
std::string setSelectionWithInertRolls(const HostVersion& version) {
  return encodeBody(BodySetTimelineSelection("100", "200", Rolls::inert("100", "200"), version));
}

// Rows sit on both sides of each switch: 2025.5.9 against 2025.6.0 for the typed location and the
// flag spelling, 2025.9.0 against 2025.10.0 for the optional rolls. The second pair also needs
// versions compared as numbers, since as text "10" sorts before "9". An unknown version is
// expected to write what a host before 2025.6 gets.
const std::vector<GoldenRow>& goldenRows() {
  // Static, so the rows are built once, on the first call, and the reference returned stays valid.
  // The test keeps the address of this table while it loops.
  static const std::vector<GoldenRow> rows = {
      // GetTimelineSelection: a legacy "time_scale" word before 2025.6, the typed location from then on.
      {"get timeCode", kUnknown, [](auto& v) { return getSelection(Type::timeCode, v); }, R"({"time_scale":"TimeCode"})"},
      {"get timeCode", k2025_5_9, [](auto& v) { return getSelection(Type::timeCode, v); }, R"({"time_scale":"TimeCode"})"},
      {"get timeCode", k2025_6_0, [](auto& v) { return getSelection(Type::timeCode, v); }, R"({"location_type":"TLType_TimeCode"})"},
      {"get timeCode", k2025_10_0, [](auto& v) { return getSelection(Type::timeCode, v); }, R"({"location_type":"TLType_TimeCode"})"},
      {"get samples", kUnknown, [](auto& v) { return getSelection(Type::samples, v); }, R"({"time_scale":"Samples"})"},
      {"get minSecs", k2025_5_9, [](auto& v) { return getSelection(Type::minSecs, v); }, R"({"time_scale":"MinSecs"})"},
      {"get barsBeats", k2025_5_9, [](auto& v) { return getSelection(Type::barsBeats, v); }, R"({"time_scale":"BarsBeats"})"},
      {"get feetFrames", PTSLVersion{2024, 10, 0}, [](auto& v) { return getSelection(Type::feetFrames, v); }, R"({"time_scale":"FeetFrames"})"},
      // No legacy word exists for these three: the typed key even for old hosts.
      {"get seconds", PTSLVersion{2024, 10, 0}, [](auto& v) { return getSelection(Type::seconds, v); }, R"({"location_type":"TLType_Seconds"})"},
      {"get ticks", kUnknown, [](auto& v) { return getSelection(Type::ticks, v); }, R"({"location_type":"TLType_Ticks"})"},
      {"get frames", k2025_5_9, [](auto& v) { return getSelection(Type::frames, v); }, R"({"location_type":"TLType_Frames"})"},
      {"get feetFrames", k2025_6_0, [](auto& v) { return getSelection(Type::feetFrames, v); }, R"({"location_type":"TLType_FeetFrames"})"},

      // SetTimelineSelection without rolls: inert rolls are required before 2025.10 and left out from it;
      // the unit is sent only from 2025.6.
      {"set without rolls", kUnknown, setSelectionWithoutRolls,
       R"({"play_start_marker_time":"0","in_time":"48000","out_time":"96000","pre_roll_start_time":"48000","post_roll_stop_time":"96000","pre_roll_enabled":"TB_False","post_roll_enabled":"TB_False"})"},
      {"set without rolls", k2025_5_9, setSelectionWithoutRolls,
       R"({"play_start_marker_time":"0","in_time":"48000","out_time":"96000","pre_roll_start_time":"48000","post_roll_stop_time":"96000","pre_roll_enabled":"TB_False","post_roll_enabled":"TB_False"})"},
      {"set without rolls", k2025_6_0, setSelectionWithoutRolls,
       R"({"play_start_marker_time":"0","in_time":"48000","out_time":"96000","location_type":"TLType_Samples","pre_roll_start_time":"48000","post_roll_stop_time":"96000","pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_False"})"},
      {"set without rolls", PTSLVersion{2025, 9, 0}, setSelectionWithoutRolls,
       R"({"play_start_marker_time":"0","in_time":"48000","out_time":"96000","location_type":"TLType_Samples","pre_roll_start_time":"48000","post_roll_stop_time":"96000","pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_False"})"},
      {"set without rolls", k2025_10_0, setSelectionWithoutRolls,
       R"({"play_start_marker_time":"0","in_time":"48000","out_time":"96000","location_type":"TLType_Samples"})"},

      // Given rolls are written for every host, flags in the host's spelling.
      {"set with rolls", kUnknown, setSelectionWithRolls,
       R"({"play_start_marker_time":"0","in_time":"48000","out_time":"96000","pre_roll_start_time":"24000","post_roll_stop_time":"120000","pre_roll_enabled":"TB_True","post_roll_enabled":"TB_False"})"},
      {"set with rolls", k2025_5_9, setSelectionWithRolls,
       R"({"play_start_marker_time":"0","in_time":"48000","out_time":"96000","pre_roll_start_time":"24000","post_roll_stop_time":"120000","pre_roll_enabled":"TB_True","post_roll_enabled":"TB_False"})"},
      {"set with rolls", k2025_6_0, setSelectionWithRolls,
       R"({"play_start_marker_time":"0","in_time":"48000","out_time":"96000","location_type":"TLType_Samples","pre_roll_start_time":"24000","post_roll_stop_time":"120000","pre_roll_enabled":"TBool_True","post_roll_enabled":"TBool_False"})"},
      {"set with rolls", k2025_10_0, setSelectionWithRolls,
       R"({"play_start_marker_time":"0","in_time":"48000","out_time":"96000","location_type":"TLType_Samples","pre_roll_start_time":"24000","post_roll_stop_time":"120000","pre_roll_enabled":"TBool_True","post_roll_enabled":"TBool_False"})"},
      {"set with rolls", PTSLVersion{2026, 0, 0}, setSelectionWithRolls,
       R"({"play_start_marker_time":"0","in_time":"48000","out_time":"96000","location_type":"TLType_Samples","pre_roll_start_time":"24000","post_roll_stop_time":"120000","pre_roll_enabled":"TBool_True","post_roll_enabled":"TBool_False"})"},

      // The short form: marker equal to the start, no unit even for new hosts.
      {"set spanning", kUnknown, setSelectionSpanning,
       R"({"play_start_marker_time":"01:00:00:00","in_time":"01:00:00:00","out_time":"01:00:10:00","pre_roll_start_time":"01:00:00:00","post_roll_stop_time":"01:00:10:00","pre_roll_enabled":"TB_False","post_roll_enabled":"TB_False"})"},
      {"set spanning", k2025_5_9, setSelectionSpanning,
       R"({"play_start_marker_time":"01:00:00:00","in_time":"01:00:00:00","out_time":"01:00:10:00","pre_roll_start_time":"01:00:00:00","post_roll_stop_time":"01:00:10:00","pre_roll_enabled":"TB_False","post_roll_enabled":"TB_False"})"},
      {"set spanning", k2025_6_0, setSelectionSpanning,
       R"({"play_start_marker_time":"01:00:00:00","in_time":"01:00:00:00","out_time":"01:00:10:00","pre_roll_start_time":"01:00:00:00","post_roll_stop_time":"01:00:10:00","pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_False"})"},
      {"set spanning", k2025_10_0, setSelectionSpanning,
       R"({"play_start_marker_time":"01:00:00:00","in_time":"01:00:00:00","out_time":"01:00:10:00"})"},

      // Explicit inert rolls are still rolls: written even where they are optional.
      {"set inert rolls", kUnknown, setSelectionWithInertRolls,
       R"({"play_start_marker_time":"100","in_time":"100","out_time":"200","pre_roll_start_time":"100","post_roll_stop_time":"200","pre_roll_enabled":"TB_False","post_roll_enabled":"TB_False"})"},
      {"set inert rolls", k2025_10_0, setSelectionWithInertRolls,
       R"({"play_start_marker_time":"100","in_time":"100","out_time":"200","pre_roll_start_time":"100","post_roll_stop_time":"200","pre_roll_enabled":"TBool_False","post_roll_enabled":"TBool_False"})"},
  };
  return rows;
}

// Bodies that carry no host version write the same text for every host; one row per version all
// the same, so a version leaking into them would show.
const std::vector<GoldenRow>& versionFreeRows() {
  // The lambda is called on the spot, which lets loops fill the table while it stays const and is
  // built only once.
  static const std::vector<GoldenRow> rows = [] {
    // Each entry is a label, then a writer without parameters and its expected text. Some details
    // are easy to lose: the slash in "Kick/In" is written as "\/", an offset of -1 goes out as it
    // is, event_data_json is a text containing "{}" and not an object, and a body left at its
    // defaults still writes its key, with an empty text or an empty array.
    const std::vector<std::pair<std::string, std::pair<std::function<std::string()>, std::string>>> bodies = {
        {"export location",
         {[] { return encodeBody(PTSLTimelineLocation{.location = "01:00:00:00", .time_type = Type::timeCode}); },
          R"({"location":"01:00:00:00","time_type":"TLType_TimeCode"})"}},
        {"import location",
         {[] { return encodeBody(TimelineLocation{.time_type = Type::timeCode, .location = "01:00:00:00"}); },
          R"({"time_type":"TLType_TimeCode","location":"01:00:00:00"})"}},
        {"clip list", {[] { return encodeBody(BodyGetClipList(0, 0)); }, R"({"pagination_request":{"limit":0,"offset":0}})"}},
        {"memory locations",
         {[] { return encodeBody(BodyGetMemoryLocations(1000, 0)); }, R"({"pagination_request":{"limit":1000,"offset":0}})"}},
        {"clip list, later page",
         {[] { return encodeBody(BodyGetClipList(50, -1)); }, R"({"pagination_request":{"limit":50,"offset":-1}})"}},
        {"select all clips", {[] { return encodeBody(BodySelectAllClipsOnTrack{.track_name = "Kick/In"}); }, R"({"track_name":"Kick\/In"})"}},
        {"select all clips, empty name", {[] { return encodeBody(BodySelectAllClipsOnTrack{}); }, R"({"track_name":""})"}},
        {"session lifecycle",
         {[] { return encodeBody(BodySubscribeToEvents::sessionLifecycle()); },
          R"({"events":[{"event_id":"EId_SessionOpened","event_data_json":"{}"},{"event_id":"EId_SessionCreated","event_data_json":"{}"},{"event_id":"EId_SessionClosed","event_data_json":"{}"}]})"}},
        {"no events", {[] { return encodeBody(BodySubscribeToEvents{}); }, R"({"events":[]})"}},
    };
    std::vector<GoldenRow> result;
    for (const auto& [name, body] : bodies) {
      // Four versions, lying before and after the switches at 2025.6 and 2025.10, turn the nine
      // bodies into 36 rows.
      for (const auto& version : {kUnknown, k2025_5_9, k2025_6_0, k2025_10_0}) {
        // A copy of the writer, which the lambda below captures by value. The rows outlive
        // `bodies`, which is destroyed when the outer lambda returns, so capturing a reference
        // would leave them dangling.
        const auto write = body.first;
        // Wraps the writer without parameters in the signature a GoldenRow needs. The version
        // argument is dropped here and serves the failure message alone.
        result.push_back({name, version, [write](const HostVersion&) { return write(); }, body.second});
      }
    }
    return result;
  }();
  return rows;
}

TEST(TimelineClipEventBodyTests, WritesTheGoldenTextForEveryBodyAndHostVersion) {
  // Looping over pointers avoids copying the tables, and works because both functions return
  // references to static objects.
  for (const auto* table : {&goldenRows(), &versionFreeRows()}) {
    for (const auto& row : *table) {
      // EXPECT_EQ and not ASSERT_EQ: a wrong row is reported and the loop goes on, so one run
      // lists all the rows that differ.
      EXPECT_EQ(row.write(row.version), row.expected) << row.body << " for " << versionName(row.version);
    }
  }
}

// Checks the mapping in both directions, from case to token and back, and that reading accepts no
// near miss.
TEST(TimelineClipEventBodyTests, LocationTypesAreTheirTokensAndOnlyThoseRead) {
  // The order matters: entry i is compared with case i of allCases(), so a new or moved case needs
  // the same change here.
  const std::vector<std::pair<Type, std::string>> tokens = {
      {Type::samples, "TLType_Samples"},     {Type::ticks, "TLType_Ticks"},       {Type::frames, "TLType_Frames"},
      {Type::minSecs, "TLType_MinSecs"},     {Type::timeCode, "TLType_TimeCode"}, {Type::barsBeats, "TLType_BarsBeats"},
      {Type::feetFrames, "TLType_FeetFrames"}, {Type::seconds, "TLType_Seconds"}};
  // Must stop the test on a mismatch, because the loop indexes allCases() by positions in `tokens`
  // and would read past the end if there were fewer cases.
  ASSERT_EQ(platform::allCases<Type>().size(), tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    EXPECT_EQ(platform::allCases<Type>()[i], tokens[i].first) << tokens[i].second;  // declaration order
    EXPECT_EQ(platform::rawValue(tokens[i].first), tokens[i].second);
    EXPECT_EQ(platform::fromRawValue<Type>(tokens[i].second), tokens[i].first);
  }
  // Reading is an exact match: no missing prefix, other letter case or surrounding space is
  // forgiven. "Samples" is the word written under "time_scale" for old hosts, yet it is not read
  // as a location type.
  for (const std::string text : {"Samples", "tltype_samples", " TLType_Samples", "TLType_Samples "}) {
    EXPECT_EQ(platform::fromRawValue<Type>(text), std::nullopt) << text;
  }
}

// The edges are the selection's own, 480 and 960, so even a host that ignored the flags would have
// no extra range to play.
TEST(TimelineClipEventBodyTests, InertRollsSpanTheSelectionSwitchedOff) {
  const Rolls rolls = Rolls::inert("480", "960");
  EXPECT_EQ(rolls.preRollStart, "480");
  EXPECT_EQ(rolls.postRollStop, "960");
  EXPECT_FALSE(rolls.preRollEnabled);
  EXPECT_FALSE(rolls.postRollEnabled);
}

TEST(TimelineClipEventBodyTests, PositionTextsGoOutUnchangedEvenWhenEmpty) {
  // Empty texts keep their keys and are neither left out nor replaced by "0". With a 2025.10 host
  // and no rolls, the three positions and the unit are the whole body.
  EXPECT_EQ(encodeBody(BodySetTimelineSelection("", "", "", Type::seconds, std::nullopt, k2025_10_0)),
            R"({"play_start_marker_time":"","in_time":"","out_time":"","location_type":"TLType_Seconds"})");
}

}  // namespace
}  // namespace varda::protools

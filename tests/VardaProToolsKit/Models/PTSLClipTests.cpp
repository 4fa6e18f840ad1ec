/*
 * Checks how clips and memory locations are read from keyed entries, and how fields that are
 * missing or of the wrong form fall back one by one without failing the whole entry. Entries are
 * written as JSON and turned into records by entryFromJson, which dereferences the dictionary it
 * gets, so each text must be a JSON object. Clip positions also pass through a conversion from
 * samples to seconds that depends on the unit and the sample rate.
 */
#include "VardaProToolsKit/Models/PTSLClip.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/JsonCoding.h"
#include "VardaProToolsKit/Models/PTSLMemoryLocation.h"
#include "tests/VardaProToolsKit/Models/PtslEntryTestSupport.h"

namespace varda::protools {
namespace {

using testsupport::entryFromJson;

// A clip entry whose three positions are `position` (a JSON fragment) in unit `timeType`.
std::string clipEntry(const std::string& position, const std::string& timeType) {
  // The position is pasted in raw, so a case that wants a text brings its own quotes, while the
  // unit is quoted here.
  const std::string point = R"({"position":)" + position + R"(,"time_type":")" + timeType + R"("})";
  // The same point is used three times, so one case checks the conversion for the timeline start,
  // source start and source end together.
  return R"({"file_id":"F1","clip_full_name":"Kick.L","start_point":)" + point + R"(,"src_start_point":)" + point +
         R"(,"src_end_point":)" + point + "}";
}

// Seconds are the whole sample count divided by the rate: 96000 / 48000 = 2.0 and -480 / 48000 =
// -0.01. A JSON number loses its fraction before the division, so 1.9 at rate 1 gives 1.0, whereas
// the text "1.5" is refused outright. A text must be digits with at most a sign.
TEST(PTSLClipTests, PositionsAreSampleCountsOverTheSampleRate) {
  struct Case {
    std::string position;
    std::string timeType;
    double sampleRate;
    std::optional<double> seconds;
  };
  const std::vector<Case> cases = {
      {"96000", "TLType_Samples", 48000, 2.0},
      {R"("96000")", "TLType_Samples", 48000, 2.0},  // a decimal text counts too
      {"96000", "Samples", 48000, 2.0},              // the legacy unit word
      {"96000.0", "TLType_Samples", 48000, 2.0},
      {"1.9", "TLType_Samples", 1, 1.0},            // a fraction of a sample is cut off
      {"-1.9", "TLType_Samples", 1, -1.0},          // toward zero
      {R"("-480")", "TLType_Samples", 48000, -0.01},
      {R"("+480")", "TLType_Samples", 48000, 0.01},
      {"96000", "TLType_Samples", 0, std::nullopt},  // no rate, no seconds
      {"96000", "TLType_Samples", -48000, std::nullopt},
      {"96000", "TLType_TimeCode", 48000, std::nullopt},  // other units are not converted
      {"96000", "tltype_samples", 48000, std::nullopt},   // the unit test is case-sensitive
      {R"(" 96000")", "TLType_Samples", 48000, std::nullopt},
      {R"("96000 ")", "TLType_Samples", 48000, std::nullopt},
      {R"("1.5")", "TLType_Samples", 48000, std::nullopt},
      {R"("")", "TLType_Samples", 48000, std::nullopt},
      {R"("-")", "TLType_Samples", 48000, std::nullopt},
      {R"("9223372036854775808")", "TLType_Samples", 48000, std::nullopt},  // above the 64-bit range
      {"18446744073709551615", "TLType_Samples", 48000, std::nullopt},
      {"1e300", "TLType_Samples", 48000, std::nullopt},
      {"true", "TLType_Samples", 48000, std::nullopt},
      {"null", "TLType_Samples", 48000, std::nullopt},
  };
  for (const auto& c : cases) {
    const PTSLClip clip = PTSLClip::fromPtslEntry(entryFromJson(clipEntry(c.position, c.timeType)), c.sampleRate);
    const std::string label = c.position + " " + c.timeType + " @" + std::to_string(c.sampleRate);
    // Checked in each case, including those without seconds: an unusable position costs that
    // position, not the id or the name.
    EXPECT_EQ(clip.fileID, "F1") << label;
    EXPECT_EQ(clip.name, "Kick.L") << label;
    EXPECT_EQ(clip.timelineStart, c.seconds) << label;
    EXPECT_EQ(clip.sourceStart, c.seconds) << label;
    EXPECT_EQ(clip.sourceEnd, c.seconds) << label;
  }
}

TEST(PTSLClipTests, EachPositionIsReadOnItsOwnAndMissingKeysFallBack) {
  // One entry with four different outcomes: a number where the id text belongs, a position in
  // another unit, a good position (48000 / 48000 = 1.0) and an array in place of a point.
  const PTSLClip clip = PTSLClip::fromPtslEntry(
      entryFromJson(R"({"file_id":7,"start_point":{"position":48000,"time_type":"TLType_TimeCode"},)"
                    R"("src_start_point":{"position":48000,"time_type":"TLType_Samples"},)"
                    R"("src_end_point":[48000]})"),
      48000);
  EXPECT_EQ(clip, (PTSLClip{.fileID = "", .name = "", .timelineStart = std::nullopt, .sourceStart = 1.0,
                            .sourceEnd = std::nullopt}));
  // An empty entry gives a default clip and does not throw.
  EXPECT_EQ(PTSLClip::fromPtslEntry({}, 48000), PTSLClip{});
  // A position without a unit is not a sample count.
  EXPECT_EQ(PTSLClip::fromPtslEntry(entryFromJson(R"({"start_point":{"position":48000}})"), 48000).timelineStart,
            std::nullopt);
}

// The duration is end minus start, 3.5 - 1.0 = 2.5, when both are known and the end lies after the
// start. An empty range, 2.0 to 2.0, has no duration instead of a duration of zero.
TEST(PTSLClipTests, DurationOnlyForAForwardSourceRange) {
  struct Case {
    std::optional<double> start, end, duration;
  };
  for (const auto& c : std::vector<Case>{{1.0, 3.5, 2.5}, {2.0, 2.0, std::nullopt}, {3.0, 1.0, std::nullopt},
                                         {std::nullopt, 3.0, std::nullopt}, {1.0, std::nullopt, std::nullopt}}) {
    EXPECT_EQ((PTSLClip{.sourceStart = c.start, .sourceEnd = c.end}.duration()), c.duration);
  }
}

TEST(PTSLMemoryLocationTests, ReadsEveryFieldLeniently) {
  struct Case {
    std::string entry;
    PTSLMemoryLocation expected;
  };
  // The expected value names just the fields that were readable; the others must equal their
  // defaults. Whole numbers may come as text ("12") but not with a space (" 12" gives 0), and a
  // color index of 2.7 is cut to 2. Numeric times become text, 2.0 turning into "2", while a bool
  // or an object leaves the time empty. The marker test is case-sensitive: "marker" does not
  // count.
  const std::vector<Case> cases = {
      {R"({"number":3,"name":"Verse","start_time":"01:00:10:00","end_time":"01:00:20:00",)"
       R"("time_properties":"TP_Marker","track_name":"Markers","color_index":4,"extra":true})",
       {.number = 3, .name = "Verse", .startTime = "01:00:10:00", .endTime = "01:00:20:00", .isMarker = true,
        .trackName = "Markers", .colorIndex = 4}},
      {"{}", {}},
      {R"({"number":"12","color_index":"-2","time_properties":"TProperties_Marker"})",
       {.number = 12, .isMarker = true, .colorIndex = -2}},
      {R"({"number":" 12","color_index":2.7,"time_properties":"TP_Selection"})", {.number = 0, .colorIndex = 2}},
      {R"({"number":null,"name":5,"track_name":["a"],"time_properties":"TP_None"})", {}},
      {R"({"start_time":480000,"end_time":1.5})", {.startTime = "480000", .endTime = "1.5"}},
      {R"({"start_time":{"a":1},"end_time":true,"time_properties":{"k":"Marker"}})", {}},
      {R"({"start_time":2.0,"time_properties":"marker"})", {.startTime = "2"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PTSLMemoryLocation::fromPtslEntry(entryFromJson(c.entry)), c.expected) << c.entry;
  }
}

// id() depends on the number alone, whereas == also compares the other fields, so two locations
// can share an id and still be unequal.
TEST(PTSLMemoryLocationTests, TheNumberIsTheIdentity) {
  const PTSLMemoryLocation a{.number = 9, .name = "A"};
  const PTSLMemoryLocation b{.number = 9, .name = "B", .isMarker = true};
  EXPECT_EQ(a.id(), b.id());
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace varda::protools

/*
 * Turns picked marker ranges into start and stop times against a session's memory locations, and
 * pins the exact text given when that fails. One table drives the lookup of a single marker by
 * number and name, the other the resolution of both endpoints. Both draw on one shared location
 * list, and the second also on one pair of session bounds. Results and failures are flattened into
 * one string, so a row needs a single expected text. The remaining tests cover an empty location
 * list and the equality of outcomes.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/MarkerRangeResolution.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvin2 {
namespace {

using varda::protools::PTSLMemoryLocation;

// Sets just the three fields the rows depend on; the rest of the location keeps its defaults.
PTSLMemoryLocation location(std::int64_t number, std::string name, std::string start) {
  return PTSLMemoryLocation{.number = number, .name = std::move(name), .startTime = std::move(start)};
}

// Each entry serves a case: number 3 occurs twice, "Verse" carries a format tag, 7 has no start
// time, and 8 is listed last but starts at 0:05.000, so a range from 3 to 8 runs backwards.
// Changing a number or time here changes expectations in both tables.
const std::vector<PTSLMemoryLocation> kSession = {
    location(1, "Intro", "0:00.000"),
    location(2, "Verse (Stereo)", "0:12.500"),
    location(3, "Chorus", "0:40.000"),
    location(3, "Chorus again", "1:10.000"),
    location(7, "Bridge", ""),
    location(8, "Outro", "0:05.000"),
};

// The two edges are in different notations on purpose: each must come through as the session gave
// it, without conversion.
const SessionTimelineBounds kBounds{.start = "00:00:00:00", .end = "2:00.000"};

// The range pointer is null for a failure, so the failure text is dereferenced only then. The
// "failed: " prefix keeps a failure from passing as a range.
std::string outcome(const MarkerRangeResolution& resolution) {
  if (const BounceTimeline* range = resolution.range()) return range->start + " .. " + range->stop;
  return "failed: " + *resolution.failure();
}

// A number counts only if the name agrees or none was picked. Number 8 with "Intro" skips "Outro"
// and finds location 1 by name, giving 0:00.000; number 3 with an empty name takes the first of
// the two, 0:40.000.
TEST(MarkerRangeResolution, LocateByNumberThenByName) {
  struct Case {
    const char* name;
    std::vector<PTSLMemoryLocation> locations;
    std::int64_t number;
    std::string pickedName;
    std::string expected;  // the found location's start, or the failure text
  };
  const std::vector<Case> cases = {
      {"numbered and named as picked", kSession, 1, "intro", "0:00.000"},
      {"first of a doubled number", kSession, 3, "", "0:40.000"},
      {"a doubled number decided by the name", kSession, 3, "Chorus again", "1:10.000"},
      // The picked marker was deleted and its number reused: the range is the picked one's or none.
      {"number reused, the picked name elsewhere", kSession, 8, "Intro", "0:00.000"},
      {"number reused, the picked name gone", kSession, 1, "Old intro name",
       "marker 1 is now \u201cIntro\u201d and no marker is named \u201cOld intro name\u201d \u2014 pick the marker "
       "again in the print"},
      {"renumbered, found by name ignoring case and tag", kSession, 42, "VERSE", "0:12.500"},
      {"picked with a tag, found without", {location(5, "Hook", "0:30.000")}, 9, "hook (mono)", "0:30.000"},
      {"gone, unnamed", kSession, 99, "", "marker 99 is no longer in this session"},
      {"gone by name", kSession, 99, "Coda", "\u201cCoda\u201d is no longer in this session"},
      {"ambiguous by name",
       {location(1, "Verse", "0:01.000"), location(2, "verse", "0:02.000")},
       5,
       "Verse",
       "\u201cVerse\u201d matches 2 markers in this session \u2014 rename them or pick one in the print"},
  };
  for (const Case& c : cases) {
    const MarkerRangeResolver::MarkerLookup lookup = MarkerRangeResolver::locate(c.number, c.pickedName, c.locations);
    if (const PTSLMemoryLocation* found = std::get_if<PTSLMemoryLocation>(&lookup)) {
      EXPECT_EQ(found->startTime, c.expected) << c.name;
    } else {
      // The lookup holds either the location or the failure text; std::get would throw on anything
      // else.
      EXPECT_EQ(std::get<std::string>(lookup), c.expected) << c.name;
    }
  }
}

// The start is resolved before the end, and the first failure is the one reported, prefixed with
// the side it belongs to. Order is checked only between times of one notation: 0:40.000 to
// 0:05.000 is refused, 0:40.000 to itself is accepted.
TEST(MarkerRangeResolution, RangesAndTheirTexts) {
  const auto marker = [](std::int64_t number, std::string name) { return MarkerEndpoint::marker(number, std::move(name)); };
  struct Case {
    const char* name;
    MarkerRange range;
    // Empty means the session's edges are unknown. Only an endpoint that is a session edge fails
    // for it, with a different sentence for start and end.
    std::optional<SessionTimelineBounds> bounds;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"marker to marker, both starts", {marker(2, "Verse"), marker(3, "Chorus")}, kBounds, "0:12.500 .. 0:40.000"},
      {"session start to end", {MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionEnd()}, kBounds,
       "00:00:00:00 .. 2:00.000"},
      {"same time resolves", {marker(3, ""), marker(3, "")}, kBounds, "0:40.000 .. 0:40.000"},
      {"a reused number fails naming both", {marker(1, "Intro"), marker(3, "Coda")}, kBounds,
       "failed: range end \u2014 marker 3 is now \u201cChorus\u201d and no marker is named \u201cCoda\u201d \u2014 "
       "pick the marker again in the print"},
      {"reversed in one notation", {marker(3, "Chorus"), marker(8, "Outro")}, kBounds,
       "failed: the range ends before it starts (0:40.000 \u2192 0:05.000)"},
      {"different notations are not compared", {MarkerEndpoint::sessionStart(), marker(8, "Outro")},
       SessionTimelineBounds{.start = "01:00:00:00", .end = "1:00.000"}, "01:00:00:00 .. 0:05.000"},
      {"session start without bounds", {MarkerEndpoint::sessionStart(), marker(3, "Chorus")}, std::nullopt,
       "failed: range start \u2014 Couldn\u2019t read this session\u2019s start from Pro Tools."},
      {"session end without bounds", {marker(1, "Intro"), MarkerEndpoint::sessionEnd()}, std::nullopt,
       "failed: range end \u2014 This session has nothing on the timeline, so it has no end to render up to."},
      {"only the end's failure after a resolved start", {marker(1, "Intro"), marker(99, "")}, kBounds,
       "failed: range end \u2014 marker 99 is no longer in this session"},
      {"the start's failure hides the end's", {marker(98, ""), marker(99, "")}, kBounds,
       "failed: range start \u2014 marker 98 is no longer in this session"},
      {"a location without a start time", {marker(7, "Bridge"), MarkerEndpoint::sessionEnd()}, kBounds,
       "failed: range start \u2014 \u201cBridge\u201d has no start time in this session"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(MarkerRangeResolver::resolveMarkerRange(c.range, kSession, c.bounds)), c.expected) << c.name;
  }
}

// Session edges come from the bounds alone, so they resolve without a single location.
TEST(MarkerRangeResolution, NoLocationsFailsEveryMarkerButNotTheSessionEdges) {
  EXPECT_EQ(outcome(MarkerRangeResolver::resolveMarkerRange({MarkerEndpoint::sessionStart(), MarkerEndpoint::sessionEnd()},
                                                            {}, kBounds)),
            "00:00:00:00 .. 2:00.000");
  // The missing marker was picked with a name, so the text quotes "Verse" rather than number 3.
  EXPECT_EQ(outcome(MarkerRangeResolver::resolveMarkerRange(
                {MarkerEndpoint::marker(3, "Verse"), MarkerEndpoint::sessionEnd()}, {}, kBounds)),
            "failed: range start \u2014 \u201cVerse\u201d is no longer in this session");
}

TEST(MarkerRangeResolution, EqualityOfOutcomes) {
  EXPECT_EQ(MarkerRangeResolution::resolved("a", "b"), MarkerRangeResolution::resolved("a", "b"));
  EXPECT_NE(MarkerRangeResolution::resolved("a", "b"), MarkerRangeResolution::resolved("a", "c"));
  EXPECT_EQ(MarkerRangeResolution::failed("x"), MarkerRangeResolution::failed("x"));
  // The same "a" is on both sides, so only the kind of outcome can tell them apart.
  EXPECT_NE(MarkerRangeResolution::failed("a"), MarkerRangeResolution::resolved("a", "a"));
}

}  // namespace
}  // namespace orvin2

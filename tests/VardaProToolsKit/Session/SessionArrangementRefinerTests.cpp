/*
 * Checks how refine() gives a parsed clip the source range of a clip-list entry with the same
 * name, and how the arrangement records and the content error compare. parsedClip() and entry()
 * build the two inputs, and refinedAlone() sends one clip through the refiner so that each table
 * row can state one expected range. The track test calls refine() directly, because order and
 * shared entries show only with several clips. The record tests pin the equality that the
 * whole-clip and whole-track checks rely on.
 */
#include "VardaProToolsKit/Session/SessionArrangementRefiner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "VardaProToolsKit/Errors/SessionContentError.h"

namespace varda::protools {
namespace {

// The defaults, source start 0 and length 4, are what a row expects when nothing is refined. The
// URL is built from the name, so clips of equal name share a file.
SessionClipImport parsedClip(std::string name, double start, std::optional<double> duration = 4.0) {
  return SessionClipImport{
      .fileURL = "/audio/" + name + ".wav", .startTime = start, .duration = duration, .sourceStart = 0, .clipName = name};
}

PTSLClip entry(std::string name, std::optional<double> timelineStart, std::optional<double> sourceStart,
               std::optional<double> sourceEnd) {
  return PTSLClip{.fileID = "",
                  .name = std::move(name),
                  .timelineStart = timelineStart,
                  .sourceStart = sourceStart,
                  .sourceEnd = sourceEnd};
}

// The one clip of a one-track arrangement, refined by `clipList`.
SessionClipImport refinedAlone(const SessionClipImport& clip, const std::vector<PTSLClip>& clipList) {
  // at() throws if the refiner drops the track or the clip, so the test fails instead of reading
  // out of bounds.
  const auto tracks = SessionArrangementRefiner::refine({{"T", {clip}}}, clipList);
  return tracks.at(0).clips.at(0);
}

TEST(SessionArrangementRefinerTests, TheNearestEntryOfTheSameNameGivesTheSourceRange) {
  // The ranges are 1, 2 and 3 s long and start at different points, so the result shows which
  // entry was chosen.
  const std::vector<PTSLClip> takes = {entry("Take", 10, 1, 2), entry("Take", 20, 3, 5), entry("Take", 30, 6, 9)};
  const struct {
    std::string_view label;
    SessionClipImport clip;
    std::vector<PTSLClip> clipList;
    double sourceStart;
    // A refined length is end minus start: the 20 s entry runs from 3 to 5 and gives 2.
    std::optional<double> duration;
  } cases[] = {
      {"not in the clip list", parsedClip("Other", 19), takes, 0, 4},
      {"a name differing in case only", parsedClip("take", 19), takes, 0, 4},
      {"nearest to 19 s is the 20 s entry", parsedClip("Take", 19), takes, 3, 2},
      {"15 s is as near to 10 s as to 20 s: the earlier entry", parsedClip("Take", 15), takes, 1, 1},
      {"past the last entry", parsedClip("Take", 100), takes, 6, 3},
      {"a single entry far away", parsedClip("Take", 500), {entry("Take", 0, 2, 3)}, 2, 1},
      {"an end not after the start keeps the parsed length", parsedClip("Take", 0), {entry("Take", 0, 5, 5)}, 5, 4},
      {"an end before the start", parsedClip("Take", 0), {entry("Take", 0, 5, 1)}, 5, 4},
      {"no end", parsedClip("Take", 0), {entry("Take", 0, 5, std::nullopt)}, 5, 4},
      {"no start, but an end", parsedClip("Take", 0), {entry("Take", 0, std::nullopt, 7)}, 0, 4},
      {"no length parsed and none refined", parsedClip("Take", 0, std::nullopt), {entry("Take", 0, 1, std::nullopt)}, 1,
       std::nullopt},
      {"a parsed clip without a length gets one", parsedClip("Take", 0, std::nullopt), {entry("Take", 0, 1, 4)}, 1, 3},
      {"an entry without a timeline start loses to any with one",
       parsedClip("Take", 1e9),
       {entry("Take", std::nullopt, 8, 9), entry("Take", 0, 1, 2)},
       1,
       1},
      {"without any timeline start the first entry wins",
       parsedClip("Take", 3),
       {entry("Take", std::nullopt, 8, 9), entry("Take", std::nullopt, 1, 2)},
       8,
       1},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.label));
    const SessionClipImport refined = refinedAlone(row.clip, row.clipList);
    // Exact comparison of doubles is fine here, as the table's small whole numbers and their
    // differences are exact.
    EXPECT_EQ(refined.sourceStart, row.sourceStart);
    EXPECT_EQ(refined.duration, row.duration);
    // Refining must leave the file, the timeline position and the name as parsed.
    EXPECT_EQ(refined.fileURL, row.clip.fileURL);
    EXPECT_EQ(refined.startTime, row.clip.startTime);
    EXPECT_EQ(refined.clipName, row.clip.clipName);
  }
}

TEST(SessionArrangementRefinerTests, KeepsTracksAndClipsInOrderAndLetsEntriesServeManyClips) {
  const std::vector<SessionTrackImport> tracks = {
      {"Drums", {parsedClip("Kick", 0), parsedClip("Kick", 0), parsedClip("Snare", 2)}},
      {"Empty", {}},
      {"Bass", {parsedClip("Kick", 8)}},
  };
  // One entry at 0 s serves both Kick clips on Drums and the one at 8 s on Bass; being matched
  // does not use it up.
  const auto refined = SessionArrangementRefiner::refine(tracks, {entry("Kick", 0, 1.5, 2.5)});
  ASSERT_EQ(refined.size(), 3u);
  EXPECT_EQ(refined[0].name, "Drums");
  EXPECT_EQ(refined[1], tracks[1]);
  EXPECT_EQ(refined[2].name, "Bass");
  // ASSERT stops the test here if the count is wrong, before the clips are indexed.
  ASSERT_EQ(refined[0].clips.size(), 3u);
  // Two clips with one name and start refine to the same range.
  EXPECT_EQ(refined[0].clips[0], refined[0].clips[1]);
  EXPECT_EQ(refined[0].clips[0].sourceStart, 1.5);
  // Snare has no entry, so the whole clip must come back unchanged.
  EXPECT_EQ(refined[0].clips[2], tracks[0].clips[2]);
  EXPECT_EQ(refined[2].clips[0].sourceStart, 1.5);

  EXPECT_EQ(SessionArrangementRefiner::refine(tracks, {}), tracks);
  EXPECT_TRUE(SessionArrangementRefiner::refine({}, {entry("Kick", 0, 1, 2)}).empty());
}

TEST(SessionArrangementRefinerTests, AClipStartingAtNotANumberTakesTheFirstEntry) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The distance from NaN to 5 s is NaN, and ordered comparisons with NaN are false, so nearness
  // cannot decide. The expected 1 is the first entry's source start.
  const SessionClipImport refined =
      refinedAlone(parsedClip("Take", nan), {entry("Take", 5, 1, 2), entry("Take", std::nullopt, 3, 4)});
  EXPECT_EQ(refined.sourceStart, 1);
}

TEST(SessionArrangementRecordsTests, ClipsCompareFieldByFieldAndNotANumberEqualsNothing) {
  const SessionClipImport base = parsedClip("Take", 1.0);
  EXPECT_EQ(base, parsedClip("Take", 1.0));
  SessionClipImport other = base;
  other.duration.reset();
  EXPECT_NE(base, other);
  other = base;
  other.sourceStart = 0.5;
  EXPECT_NE(base, other);
  other = base;
  other.fileURL = "/audio//Take.wav";  // the same file, spelt differently
  EXPECT_NE(base, other);
  other = base;
  other.clipName = "take";
  EXPECT_NE(base, other);
  other = base;
  // -0.0 and 0.0 differ in their bits but compare equal, so a bytewise comparison would fail here.
  other.startTime = -0.0;
  EXPECT_EQ(parsedClip("Take", 0.0), other) << "numeric equality";

  const SessionClipImport notANumber = parsedClip("Take", std::numeric_limits<double>::quiet_NaN());
  // Comparing the object with itself rules out a shortcut that treats the same address as equal.
  EXPECT_NE(notANumber, notANumber);
  const SessionClipImport lengthNotANumber = parsedClip("Take", 1, std::numeric_limits<double>::quiet_NaN());
  EXPECT_NE(lengthNotANumber, lengthNotANumber);

  const SessionTrackImport track{"T", {base}};
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
  // inside the braces.
  EXPECT_EQ(track, (SessionTrackImport{"T", {base}}));
  EXPECT_NE(track, (SessionTrackImport{"U", {base}}));
  EXPECT_NE(track, (SessionTrackImport{"T", {base, base}}));
  // One NaN inside a clip makes the enclosing tracks unequal too.
  EXPECT_NE((SessionTrackImport{"T", {notANumber}}), (SessionTrackImport{"T", {notANumber}}));
}

TEST(SessionArrangementRecordsTests, TheContentErrorIsAComparableHashableCase) {
  const SessionContentError error = SessionContentError::aafMediaNotSupported();
  EXPECT_EQ(error, SessionContentError::aafMediaNotSupported());
  EXPECT_EQ(error.kind(), SessionContentError::Kind::aafMediaNotSupported);
  // Equal errors must hash alike, or lookups in unordered containers would miss them.
  EXPECT_EQ(std::hash<SessionContentError>{}(error), std::hash<SessionContentError>{}(SessionContentError::aafMediaNotSupported()));
  // STREQ compares the characters; EXPECT_EQ on two C strings would compare pointers.
  EXPECT_STREQ(error.what(), "aafMediaNotSupported");
}

}  // namespace
}  // namespace varda::protools

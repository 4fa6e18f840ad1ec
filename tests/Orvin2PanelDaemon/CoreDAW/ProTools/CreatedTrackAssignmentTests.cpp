// Which created track goes with which file of a batch, the final names, the spot position's parse
// and the one duplicate-identifier warning of a job.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/CreatedTrackAssignment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using varda::protools::PTSLTimelineLocationType;
using Assign = CreatedTrackAssignment;
using Slots = std::vector<std::optional<std::size_t>>;

// Dotted numeric groups are cut from the end until one is not numeric: "Kick.01.02" loses both,
// "Kick.L.01" stops at ".L". A dot with nothing after it is no group, and ".01" stays because
// cutting it would leave an empty name.
TEST(CreatedTrackAssignmentTest, WithoutImportIndexCutsOnlyNumericSuffixes) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Kick.01", "Kick"},      {"Kick.01.02", "Kick"},   {"Kick.L", "Kick.L"}, {".01", ".01"},
      {"Kick.", "Kick."},       {"Kick", "Kick"},         {"Kick.L.01", "Kick.L"},
      {"Kick.\u0663", "Kick"},  // Arabic-Indic three is numeric
      {"Take 1.5x", "Take 1.5x"}, {"a.01.", "a.01."},
  };
  for (const auto& c : cases) EXPECT_EQ(Assign::withoutImportIndex(c.name), c.expected) << c.name;
}

// Names are matched first. What is left over is paired in order only if as many files as tracks
// remain: with X, Kick, Y against P, Kick, Q the name takes slot 1, then X gets 0 and Y gets 2.
// With Kick, A, B against Kick, Zed two files face one track, so both stay unassigned.
TEST(CreatedTrackAssignmentTest, AssignsByNameThenByPositionOnlyWhenTheLeftoversAreEquallyMany) {
  const struct {
    const char* label;
    std::vector<std::vector<std::string>> predicted;
    std::vector<std::string> available;
    // One slot per file, holding the index of its track in available, or nullopt when the file
    // gets none.
    Slots expected;
  } cases[] = {
      {"no created track", {{"Kick"}, {"Snare"}}, {}, {std::nullopt, std::nullopt}},
      {"two files named Kick", {{"Kick"}, {"Kick"}}, {"Kick", "Kick.01"}, {0, 1}},
      {"index-free and format-free", {{"Snare"}, {"Kick (Stereo)"}}, {"KICK", "Snare.01"}, {1, 0}},
      {"the earliest track wins a tie", {{"Vox"}}, {"Gtr", "vox.02", "Vox"}, {1}},
      {"three files, two tracks, one named", {{"Kick"}, {"A"}, {"B"}}, {"Kick", "Zed"}, {0, std::nullopt, std::nullopt}},
      {"no names at all, equally many", {{"A"}, {"B"}}, {"Audio 1", "Audio 2"}, {0, 1}},
      {"leftovers by position after a name", {{"X"}, {"Kick"}, {"Y"}}, {"P", "Kick", "Q"}, {0, 1, 2}},
      {"a tag that is no format", {{"Bass"}}, {"Bass (DI)", "Other"}, {std::nullopt}},
  };
  for (const auto& c : cases) EXPECT_EQ(Assign::assignCreatedTracks(c.predicted, c.available), c.expected) << c.label;
}

// The stem loses just the last extension, so "Kick.01.wav" gives "Kick.01" with the index still on
// it.
TEST(CreatedTrackAssignmentTest, CandidatesAreTheFileStemTheOldNameAndTheName) {
  Instrument instrument;
  instrument.filePath = "/stems/Kick.01.wav";
  instrument.oldName = "kick in";
  instrument.name = "Kick";
  EXPECT_THAT(Assign::candidates(instrument), ElementsAre("Kick.01", "kick in", "Kick"));
  // Letter case, a format tag such as "(Mono)" and a numeric index are ignored in the comparison.
  // The " L" further down is none of these, so that name does not match.
  EXPECT_TRUE(Assign::matchesPredictedName("KICK IN (Mono)", Assign::candidates(instrument)));
  EXPECT_TRUE(Assign::matchesPredictedName("Kick.03", Assign::candidates(instrument)));
  EXPECT_FALSE(Assign::matchesPredictedName("Kick L", Assign::candidates(instrument)));
}

// Builds an instrument whose old and new names are equal. The copy into oldName has to come before
// name is moved from.
Instrument batchItem(std::string file, std::string name) {
  Instrument instrument;
  instrument.filePath = std::move(file);
  instrument.oldName = name;
  instrument.name = std::move(name);
  return instrument;
}

// "Gtr.01" matches the first file once its index is cut, and "Gtr B" matches the second by its
// file stem. That uses up both tracks, so Vox has nothing left to be paired with by position.
TEST(CreatedTrackAssignmentTest, ABatchPairsNamesUniquelyAndSkipsWhatItCannotPair) {
  const platform::LogCapture log(testsupport::automationLog());
  std::vector<std::string> skipped;
  // "Gtr" is taken by an older track in another letter case; the created tracks' own names are
  // given up when they are renamed.
  const auto match = Assign::matchBatch({batchItem("/s/Gtr.wav", "Gtr"), batchItem("/s/Gtr B.wav", "Gtr"),
                                         batchItem("/s/Vox.wav", "Vox")},
                                        {"Gtr.01", "Gtr B"}, {"gtr", "Gtr.01", "Gtr B"}, skipped);
  EXPECT_THAT(match.pairings, ElementsAre(Assign::Pairing{0, "Gtr.01", 0}, Assign::Pairing{1, "Gtr B", 1}));
  // Both files want "Gtr", which "gtr" already holds, so neither gets the plain name and the
  // numbers start at 1.
  EXPECT_THAT(match.finalNames, ElementsAre("Gtr 1", "Gtr 2"));
  EXPECT_THAT(skipped, ElementsAre("Vox"));
  EXPECT_THAT(log.messages(), Contains(HasSubstr("importAudio: no confident track match for 1 of 3 file(s) — Pro "
                                                 "Tools created 2 track(s), 0 of them unidentifiable []")));
  // The three candidates are the stem, the old name and the name; equal ones are listed again, not
  // merged.
  EXPECT_THAT(log.messages(),
              Contains("importAudio: no track for instrument 'Vox' (candidates [Vox | Vox | Vox]) — skipping"));

  // Paired by position only: renamed, and logged as such.
  skipped.clear();
  // No candidate of the file, "a" or "Bass", matches "Audio 1", but one file and one track remain,
  // so position decides.
  const auto positional = Assign::matchBatch({batchItem("/s/a.wav", "Bass")}, {"Audio 1"}, {"Audio 1"}, skipped);
  EXPECT_THAT(positional.finalNames, ElementsAre("Bass"));
  EXPECT_THAT(skipped, IsEmpty());
  EXPECT_THAT(log.messages(), Contains(HasSubstr("importAudio: 'Bass' matched positionally to 'Audio 1'")));
}

// A bar means bars and beats, three separators in the clock form mean time code, a dot as the last
// separator means minutes and seconds, and bare digits mean samples. Blanks around the text are
// trimmed, and a sign or letters give no position.
TEST(CreatedTrackAssignmentTest, SpotPositionsParseByTheirSeparators) {
  const struct {
    const char* text;
    std::optional<PTSLTimelineLocationType> type;
    const char* location;
  } cases[] = {
      {"1|1|000", PTSLTimelineLocationType::barsBeats, "1|1|000"},
      {" 00:01:00:00\t", PTSLTimelineLocationType::timeCode, "00:01:00:00"},
      {"00:01:00;00", PTSLTimelineLocationType::timeCode, "00:01:00;00"},
      {"0:10.500", PTSLTimelineLocationType::minSecs, "0:10.500"},
      {"12.5", PTSLTimelineLocationType::minSecs, "12.5"},
      {"48000", PTSLTimelineLocationType::samples, "48000"},
      {"\u0664\u0668", PTSLTimelineLocationType::samples, "\u0664\u0668"},
      {"", std::nullopt, ""},
      {"  \t", std::nullopt, ""},
      {"abc", std::nullopt, ""},
      {"-48000", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const auto location = Assign::spotTimelineLocation(c.text);
    // Presence is compared before anything is dereferenced. Rows that expect no position leave at
    // the continue, so their empty location is not compared.
    ASSERT_EQ(location.has_value(), c.type.has_value()) << c.text;
    if (!location) continue;
    EXPECT_EQ(location->time_type, *c.type) << c.text;
    EXPECT_EQ(location->location, c.location) << c.text;
  }
}

// The count is read from the front of the first warning that carries the sentence and is rewritten
// in place: "2 ..." plus 3 files gives "5 ..." at the same position. A count that cannot be read
// adds nothing, a later warning of the same kind keeps its own count, and zero or negative files
// change nothing.
TEST(CreatedTrackAssignmentTest, DuplicateIdentifierWarningsFoldIntoOneCount) {
  const std::string sentence(Assign::kDuplicateIdentifierSentence);
  const struct {
    const char* label;
    std::vector<std::string> before;
    long long files;
    std::vector<std::string> after;
  } cases[] = {
      {"none", {"other"}, 0, {"other"}},
      {"negative", {}, -2, {}},
      {"first", {"other"}, 2, {"other", "2 " + sentence}},
      {"adds up", {"2 " + sentence, "other"}, 3, {"5 " + sentence, "other"}},
      {"unreadable count", {"many " + sentence}, 3, {"3 " + sentence}},
      {"only the first", {"1 " + sentence, "4 " + sentence}, 1, {"2 " + sentence, "4 " + sentence}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> warnings = c.before;
    Assign::foldDuplicateIdentifierWarning(c.files, warnings);
    EXPECT_EQ(warnings, c.after) << c.label;
  }
}

}  // namespace
}  // namespace orvin2

// Track names for batches of dropped files: the classifier's names, readable file names where it
// finds no instrument, clashes told apart by file-name words and then by numbers, and the rename
// mode and naming style. A small knowledge base written here names "Kick" and "Vox"; the bundled
// one is used where the product's own names matter.
#include "Orvin2PanelUI/CoreServices/Naming/TrackNamingService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "VardaRenameKit/KnowledgeBase.h"

namespace orvin2 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Names = std::vector<std::string>;

TrackNamingService::Classifier smallClassifier() {
  static const auto classifier = std::make_shared<const varda::rename::VardaClassifier>(
      varda::rename::KnowledgeBase::fromData(R"({"version":1,"instruments":[
        {"category":"drums","instrument":"Kick","keep":"kick"},
        {"category":"vocals","instrument":"Vox","keep":"vox"}],"generalInfo":[]})"));
  return classifier;
}

platform::LogCapture audioLog() { return platform::LogCapture({.subsystem = "com.varda.Orvin2", .category = "audio"}); }

TEST(TrackNamingServiceTests, BatchesAreNamedOneNamePerFileInOrder) {
  const TrackNamingService naming(smallClassifier());
  struct Case {
    Names files;
    RenameMode rename;
    NamingStyle style;
    Names expected;
  };
  const std::vector<Case> cases = {
      // Both named KICK: the words in which the file names differ tell them apart, styled whole.
      {{"Kick In.wav", "Kick Out.wav"}, RenameMode::vardaRename, NamingStyle::none, {"KICK IN", "KICK OUT"}},
      {{"Kick In.wav", "Kick Out.wav"}, RenameMode::vardaRename, NamingStyle::titleCased, {"Kick In", "Kick Out"}},
      // Capitals the file wrote stay; the renamer's own are cased.
      {{"Bass DI.wav", "Bass Amp.wav"}, RenameMode::vardaRename, NamingStyle::titleCased, {"Bass DI", "Bass Amp"}},
      {{"BGV_01.wav", "bgv_02.wav"}, RenameMode::vardaRename, NamingStyle::titleCased, {"BGV 01", "Bgv 02"}},
      // Without its index the qualifiers are both empty, so the index is kept.
      {{"01 Kick.wav", "02 Kick.wav"}, RenameMode::vardaRename, NamingStyle::titleCased, {"Kick 01", "Kick 02"}},
      // Nothing tells them apart: numbered.
      {{"Kick.wav", "kick.aif"}, RenameMode::vardaRename, NamingStyle::titleCased, {"Kick 1", "Kick 2"}},
      // A copy number follows the styled name of the stem; (1) is no copy number.
      {{"Kick (2).wav"}, RenameMode::vardaRename, NamingStyle::lowercased, {"kick (2)"}},
      {{"Kick (1).wav"}, RenameMode::vardaRename, NamingStyle::none, {"KICK 1"}},
      // No instrument: the file name's words without technical tags.
      {{"take_two_120bpm_24bit.wav", "take 120 bpm.wav", "take_8bit.wav", "120bpm.wav"},
       RenameMode::vardaRename,
       NamingStyle::none,
       {"TAKE TWO", "TAKE", "TAKE 8BIT", "120BPM"}},
      // The first of three segments is tried first, then the whole name.
      {{"Song - Kick - Mix.wav", "Kick - Mix.wav"}, RenameMode::vardaRename, NamingStyle::titleCased,
       {"Kick Song", "Kick"}},
      {{"Vox - Kick - Mix.wav"}, RenameMode::vardaRename, NamingStyle::none, {"VOX"}},
      // Kept as they are: no classifier, no style, clashes included.
      {{"Kick In.wav", "kick in.wav", "Kick In.aif"}, RenameMode::keepOriginal, NamingStyle::uppercased,
       {"Kick In", "kick in", "Kick In"}},
      {{}, RenameMode::vardaRename, NamingStyle::none, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(naming.trackNames(c.files, c.rename, c.style), c.expected) << testing::PrintToString(c.files);
  }
}

TEST(TrackNamingServiceTests, ClashesAreQualifiedByFileNameWordsAndLogged) {
  struct Case {
    Names names;
    Names files;
    NamingStyle style;
    Names expected;
  };
  const std::vector<Case> cases = {
      {{"Kick", "Kick"}, {"Kick In.wav", "Kick Out.wav"}, NamingStyle::none, {"Kick IN", "Kick OUT"}},
      {{"Kick", "Kick"}, {"Kick In.wav", "Kick Out.wav"}, NamingStyle::titleCased, {"Kick In", "Kick Out"}},
      {{"Kick", "Kick"}, {"01 Kick.wav", "02 Kick.wav"}, NamingStyle::none, {"Kick 01", "Kick 02"}},
      // Camel case and digits cut words: the name's own words are no qualifier.
      {{"OH", "OH"}, {"OHMicL.wav", "OHMicR.wav"}, NamingStyle::none, {"OH L", "OH R"}},
      // One member with an empty qualifier keeps the name.
      {{"Kick", "Kick"}, {"Kick.wav", "Kick Sub.wav"}, NamingStyle::none, {"Kick", "Kick SUB"}},
      // Equal qualifiers: the group is left for numbering.
      {{"Kick", "Kick"}, {"Kick.wav", "Kick.aif"}, NamingStyle::none, {"Kick", "Kick"}},
      // Only equal names (exact case) form a group.
      {{"Kick", "KICK"}, {"Kick In.wav", "Kick Out.wav"}, NamingStyle::none, {"Kick", "KICK"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrackNamingService::qualifiedByFilename(c.names, c.files, c.style), c.expected)
        << testing::PrintToString(c.files);
  }

  platform::LogCapture capture = audioLog();
  TrackNamingService::qualifiedByFilename({"Kick", "Kick"}, {"Kick In.wav", "Kick Out.wav"}, NamingStyle::none);
  TrackNamingService::numbered({"Kick", "kick"});
  EXPECT_THAT(capture.messages(),
              Contains("TrackNaming: 2 file(s) collided on 'Kick' → Kick IN | Kick OUT [by filename words]"));
  EXPECT_THAT(capture.messages(), Contains("TrackNaming: 'Kick' still collided → 'Kick 1' [by number]"));
  EXPECT_THAT(capture.messages(), Contains("TrackNaming: 'kick' still collided → 'kick 2' [by number]"));
}

TEST(TrackNamingServiceTests, WordRulesOfReadableNamesAndQualifiers) {
  struct TagCase {
    const char* token;
    bool isTag;
  };
  for (const TagCase& c : std::vector<TagCase>{{"120bpm", true},  {"44khz", true}, {"48k", true},   {"24bit", true},
                                               {"8bit", false},   {"100bit", false}, {"1k", false}, {"1000k", false},
                                               {"bpm", false},    {"12ab", false},   {"٤٤khz", true}}) {
    EXPECT_EQ(TrackNamingService::isTechnicalTag(c.token), c.isTag) << c.token;
  }
  struct WordCase {
    const char* token;
    Names words;
  };
  for (const WordCase& c : std::vector<WordCase>{{"KickIn", {"KICK", "IN"}},
                                                 {"OHMic", {"OH", "MIC"}},
                                                 {"2Take", {"2", "TAKE"}},
                                                 {"Take2", {"TAKE2"}},
                                                 {"ÉtéVox", {"ÉTÉ", "VOX"}},
                                                 {"", {}}}) {
    EXPECT_EQ(TrackNamingService::qualifierWords(c.token), c.words) << c.token;
  }
  EXPECT_EQ(TrackNamingService::instrumentSegment("  - Kick - Mix"), std::nullopt);
  EXPECT_EQ(TrackNamingService::instrumentSegment(" Song  - Kick - Mix"), "Song");
  EXPECT_EQ(TrackNamingService::instrumentSegment("Kick - Mix"), std::nullopt);
  EXPECT_EQ(TrackNamingService::baseName(".hidden"), ".hidden");
  EXPECT_EQ(TrackNamingService::baseName("a.b.wav"), "a.b");
}

TEST(TrackNamingServiceTests, NamesAreLoggedWithTheirSource) {
  const TrackNamingService naming(smallClassifier());
  platform::LogCapture capture = audioLog();
  naming.trackName("Song - Kick - Mix.wav");
  naming.trackName("Kick.wav");
  naming.trackName("take 2.wav");
  EXPECT_THAT(capture.messages(),
              Contains("TrackNaming: Song - Kick - Mix.wav → KICK [kit-canonical/segment; instruments=[\"Kick\"]; "
                       "category=DRUMS]"));
  EXPECT_THAT(capture.messages(), Contains(HasSubstr("TrackNaming: Kick.wav → KICK [kit-canonical; ")));
  EXPECT_THAT(capture.messages(), Contains("TrackNaming: take 2.wav → TAKE 2 [filename; instruments=[]; category=-]"));
}

// Without a knowledge base the service still names every file: by its base name as written, then
// styled, qualified and numbered.
TEST(TrackNamingServiceTests, WithoutAClassifierFilesKeepTheirBaseNames) {
  const char* saved = std::getenv("ORVIN_RENAME_KB");
  const std::string previous = saved != nullptr ? saved : "";
  ::setenv("ORVIN_RENAME_KB", "/nonexistent/knowledge_base.json", 1);
  platform::LogCapture capture = audioLog();
  const TrackNamingService naming;
  if (saved != nullptr) {
    ::setenv("ORVIN_RENAME_KB", previous.c_str(), 1);
  } else {
    ::unsetenv("ORVIN_RENAME_KB");
  }
  EXPECT_EQ(naming.classifier(), nullptr);
  EXPECT_THAT(capture.messages(), Contains(HasSubstr("TrackNamingService: VardaClassifier unavailable (")));
  EXPECT_EQ(naming.trackNames({"kick_in.wav", "Kick (3).wav", "kick_in.aif"}, RenameMode::vardaRename,
                              NamingStyle::none),
            (Names{"kick_in 1", "Kick (3)", "kick_in 2"}));
}

TEST(TrackNamingServiceTests, TheBundledKnowledgeBaseNamesNumberedTakesByTheirIndex) {
  const TrackNamingService naming;
  ASSERT_NE(naming.classifier(), nullptr);
  EXPECT_THAT(naming.trackNames({"01 Kick.wav", "02 Kick.wav"}, RenameMode::vardaRename, NamingStyle::titleCased),
              ElementsAre("Kick 01", "Kick 02"));
}

// Capitals the file ran into another word ("BassDI") stay as the file wrote them, as they do when
// the file wrote them apart; a word's own capital start is no abbreviation.
TEST(TrackNamingServiceTests, CapitalsRunIntoAWordOfTheFileNameStay) {
  const TrackNamingService naming;
  ASSERT_NE(naming.classifier(), nullptr);
  // The demo's own stems, as the editor lists them and the import names their tracks.
  const Names demo{"01_Kick.wav", "17_BassDI.wav", "53_LeadVox_Singer1.wav", "99_Tom1.wav"};
  EXPECT_THAT(naming.trackNames(demo, RenameMode::vardaRename, NamingStyle::titleCased),
              ElementsAre("Kick", "Bass DI", "Lead Vocal Voice", "Tom 1"));
}

}  // namespace
}  // namespace orvin2

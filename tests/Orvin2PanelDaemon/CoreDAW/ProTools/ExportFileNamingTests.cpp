/*
 * Checks how the name of a bounced file is joined from its pieces, turned into a single path
 * component of limited length, and numbered when it is taken. A name goes through fileName first
 * and then freeFileName, which compares it with what the given folders hold. Tests that need real
 * files share a fixture with a bounce and a delivery folder, and the others work on strings or on
 * a listing passed in. Numbering goes by prefix and not by whole file name, which explains most of
 * the less obvious expectations.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportFileNaming.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportFormatPlanning.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the temporary directory, removed with the fixture.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvin-naming-XXXXXX").string();
    // mkdtemp replaces the X characters in the buffer itself, so it needs a writable string, and
    // root_ can be set only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "Bounced Files");
    fs::create_directory(root_ / "Delivery");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path bounced() const { return root_ / "Bounced Files"; }
  fs::path delivery() const { return root_ / "Delivery"; }
  // The content does not matter; freeFileName looks at names.
  static void touch(const fs::path& file) { std::ofstream(file) << "x"; }
  // Looks in both folders, since a name has to be free in the two together.
  std::string freeName(std::string_view base) const {
    return ExportFileNaming::freeFileName(base, {bounced(), delivery()});
  }

  fs::path root_;
};

// A candidate is taken when an entry in either folder begins with it. With "Mix_10.wav" present,
// "Mix" and "Mix_1" are both prefixes of that entry, so the first free name is "Mix_2". By the
// same rule "Mixdown.wav" blocks "Mix".
TEST_F(Folders, FreeNameNumbersByPrefixAcrossBothFolders) {
  struct Case {
    const char* name;
    std::vector<std::string> inBounced;
    std::vector<std::string> inDelivery;
    const char* base;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"nothing like it", {"Other.wav"}, {}, "Mix", "Mix"},
      {"taken and numbered", {"Mix.wav"}, {"Mix_1.wav"}, "Mix", "Mix_2"},
      {"Mix_10 takes Mix and Mix_1", {}, {"Mix_10.wav"}, "Mix", "Mix_2"},
      {"a longer name takes the prefix", {"Mixdown.wav"}, {}, "Mix", "Mix_1"},
      {"letter case counts", {"mix.wav"}, {}, "Mix", "Mix"},
      {"a later format's file takes the first", {}, {"Song_Drums_v2_44k_16bit.aiff"}, "Song_Drums_v2", "Song_Drums_v2_1"},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so the folders are emptied for each; a "Mix.wav" left from an
    // earlier row would change the later ones.
    fs::remove_all(bounced());
    fs::remove_all(delivery());
    fs::create_directory(bounced());
    fs::create_directory(delivery());
    for (const std::string& file : c.inBounced) touch(bounced() / file);
    for (const std::string& file : c.inDelivery) touch(delivery() / file);
    EXPECT_EQ(freeName(c.base), c.expected) << c.name;
  }
}

// A folder that does not exist adds no names and is no error. Listing the same folder twice does
// not push the number further: one "Mix.wav" still gives "Mix_1".
TEST_F(Folders, MissingFolderCountsAsEmptyAndOneFolderTwiceAsOnce) {
  touch(bounced() / "Mix.wav");
  EXPECT_EQ(ExportFileNaming::freeFileName("Mix", {root_ / "gone", root_ / "also gone"}), "Mix");
  EXPECT_EQ(ExportFileNaming::freeFileName("Mix", {bounced(), bounced()}), "Mix_1");
}

TEST_F(Folders, WorkedExampleOfOneDrumsPrintInTwoFormats) {
  touch(delivery() / "Song_Drums_v2.wav");
  MultipleAudioFormat wav;
  wav.audioFormat = AudioFormat::wav;
  wav.sampleRate = 48000;
  wav.bitDepth = 24;
  MultipleAudioFormat aiff;
  aiff.audioFormat = AudioFormat::aiff;
  aiff.sampleRate = 44100;
  aiff.bitDepth = 16;
  // With no prefix flag the first format gets an empty suffix and the second gets "44k_16bit".
  const std::vector<FormatBounceRequest> formats = ExportFormatPlanning::resolveFormats({wav, aiff}, false, false);
  Print drums{.name = "Drums"};

  std::vector<std::string> names;
  // No file is written between the two rounds, so both names are judged against
  // "Song_Drums_v2.wav" alone. It blocks the first name, which becomes "_1", but the second is
  // longer than that file's stem and is free as it stands.
  for (const FormatBounceRequest& format : formats) {
    names.push_back(freeName(ExportFileNaming::fileName({.baseFileName = "Song",
                                                         .unitName = ExportFileNaming::unitName(drums, nullptr),
                                                         .fileSuffixes = "_v2",
                                                         .formatSuffix = format.suffix})));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Song_Drums_v2_1", "Song_Drums_v2_44k_16bit"}));
}

// The extension plays no part in what is taken: once "Drums.wav" exists, an MP3 of the same base
// has to become "Drums_1".
TEST_F(Folders, TheMp3TwinFindsTheFileJustWritten) {
  touch(delivery() / (freeName("Drums") + ".wav"));
  EXPECT_EQ(freeName("Drums"), "Drums_1");
}

// An unnamed print is called by its index counted from one, so index 2 gives "Print 3". With a
// track the two names are joined, unless they are equal or the print has none, when one name
// stands alone.
TEST(ExportFileNaming, UnitName) {
  const varda::protools::Track kick{.name = "Kick"};
  const varda::protools::Track bass{.name = "Bass"};
  struct Case {
    Print print;
    const varda::protools::Track* track;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {Print{.name = "Drums"}, nullptr, "Drums"},
      {Print{.index = 2, .name = ""}, nullptr, "Print 3"},
      {Print{.name = "Stems"}, &kick, "Stems_Kick"},
      {Print{.name = "Bass"}, &bass, "Bass"},
      {Print{.index = 4, .name = ""}, &kick, "Kick"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExportFileNaming::unitName(c.print, c.track), c.expected);
}

// Underscores are put before the unit name and the format suffix, but fileSuffixes is attached as
// typed, so "v2" gives "Drumsv2". The style is applied after joining and reaches the format suffix
// too: title case turns "48kHz24b" into "48khz24b".
TEST(ExportFileNaming, FileNameJoinsThePiecesAndStylesTheWhole) {
  struct Case {
    ExportFileNaming::Parts parts;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {{.baseFileName = "Song", .unitName = "Drums", .fileSuffixes = "_v2", .formatSuffix = "44k_16bit"},
       "Song_Drums_v2_44k_16bit"},
      {{.baseFileName = "Song",
        .unitName = "Drums",
        .fileSuffixes = "_v2",
        .formatSuffix = "44k_16bit",
        .namingStyle = NamingStyle::titleCased},
       "Song_Drums_V2_44k_16bit"},
      {{.baseFileName = "Song",
        .unitName = "Drums",
        .fileSuffixes = "_v2",
        .formatSuffix = "44k_16bit",
        .namingStyle = NamingStyle::uppercased},
       "SONG_DRUMS_V2_44K_16BIT"},
      {{.unitName = "Drums", .fileSuffixes = "v2"}, "Drumsv2"},
      {{.unitName = "song_drums", .namingStyle = NamingStyle::capitalizedFirst}, "Song_drums"},
      {{.unitName = "Mix", .formatSuffix = "48kHz24b", .namingStyle = NamingStyle::titleCased}, "Mix_48khz24b"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExportFileNaming::fileName(c.parts), c.expected);
}

// Print, track and base names are typed by users; each must stay one file in the bounce folder.
TEST(ExportFileNaming, EveryNameIsOneSafeComponent) {
  struct Case {
    // A std::string, because one row holds a NUL byte at which a C string would end.
    std::string typed;
    std::string expected;
  };
  // Each replaced character becomes one underscore, so "../x" keeps its four characters; the empty
  // name is the exception and grows to "_". Dots are replaced at the start, while inner and
  // trailing ones stay.
  const std::vector<Case> cases = {
      {"../x", "___x"},
      {"a/b", "a_b"},
      {"/etc/passwd", "_etc_passwd"},
      {"..", "__"},
      {".", "_"},
      {" . ", "___"},
      {"", "_"},
      {std::string("a\0b", 3), "a_b"},
      {"Kick (Stereo) . final", "Kick (Stereo) . final"},
      {".hidden take", "_hidden take"},  // never a hidden file
      {"...Intro", "___Intro"},
      {"Intro.", "Intro."},
  };
  for (const Case& c : cases) EXPECT_EQ(ExportFileNaming::safeName(c.typed), c.expected) << c.typed;
}

// freeFileName is given the typed text directly here, so it has to clean the base itself and
// cannot count on fileName having done so.
TEST_F(Folders, FreeNameOfAnUnsafeBaseStaysInsideTheFolders) {
  for (const char* typed : {"../Escape", "a/b", "..", ""}) {
    const std::string name = freeName(typed);
    EXPECT_EQ(name.find('/'), std::string::npos) << typed;
    EXPECT_NE(name, "..");
    EXPECT_NE(name, ".");
    EXPECT_FALSE(name.empty());
    // What the workstation would write stays in the bounce folder.
    EXPECT_EQ((bounced() / (name + ".wav")).lexically_normal().parent_path(), bounced()) << typed;
  }
}

// The cut falls in the long unit name: "Song_" at the front and "_v2_44k_16bit" at the end both
// survive, because the tail is what tells versions and formats apart.
TEST(ExportFileNaming, LongNamesAreShortenedInTheirHeadKeepingTheSuffixes) {
  const std::string longPrint(300, 'p');
  const std::string name = ExportFileNaming::fileName(
      {.baseFileName = "Song", .unitName = longPrint, .fileSuffixes = "_v2", .formatSuffix = "44k_16bit"});
  EXPECT_LE(name.size(), ExportFileNaming::kMaxNameBytes);
  EXPECT_EQ(name.substr(0, 6), "Song_p");
  EXPECT_TRUE(name.ends_with("p_v2_44k_16bit")) << name;

  // With the number and the longest extension the workstation adds, the file's name still fits.
  const std::string file = name + "_1234567" + ".L.aiff";
  // The number and the extension add 8 and 7 bytes, so kMaxNameBytes has to stay at least 15 below
  // kMaxComponentBytes for a name of full length.
  EXPECT_LE(file.size(), ExportFileNaming::kMaxComponentBytes);

  // Characters are never split: a name of two-byte letters is cut between letters.
  const std::string umlauts = [] {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "\u00e4";
    return text;
  }();
  const std::string cut = ExportFileNaming::fileName({.unitName = umlauts, .formatSuffix = "48k_24bit"});
  EXPECT_LE(cut.size(), ExportFileNaming::kMaxNameBytes);
  EXPECT_TRUE(cut.ends_with("\u00e4_48k_24bit")) << cut;
  // Without the suffix only two-byte letters remain, so an odd count would mean that one was cut
  // in half.
  EXPECT_EQ((cut.size() - std::string("_48k_24bit").size()) % 2, 0u);

  // A tail too long to keep is cut like the rest.
  const std::string allTail = ExportFileNaming::safeName(std::string(300, 's'), 300);
  EXPECT_EQ(allTail, std::string(ExportFileNaming::kMaxNameBytes, 's'));
}

TEST(ExportFileNaming, StyledTailOfChangedLengthIsStillKept) {
  // "ß" upper-cases to "SS": the styled suffix is longer than the typed one.
  const std::string name = ExportFileNaming::fileName({.unitName = std::string(300, 'a'),
                                                       .fileSuffixes = "_stra\u00dfe",
                                                       .namingStyle = NamingStyle::uppercased});
  EXPECT_LE(name.size(), ExportFileNaming::kMaxNameBytes);
  // The "A" before the tail shows that the letters of the head were dropped and the whole styled
  // suffix was kept.
  EXPECT_TRUE(name.ends_with("A_STRASSE")) << name;
}

// The listing stands in for the disk, and nullopt for "/b" counts as a folder without files. Four
// candidates are tried, "Mix" to "Mix_3", but each folder is listed once, so the listing must be
// read before the numbering starts.
TEST(ExportFileNaming, FreeNameListsThroughTheGivenListingOncePerFolder) {
  std::vector<fs::path> listed;
  const ExportFileNaming::FolderListing listing = [&](const fs::path& folder) -> std::optional<std::vector<std::string>> {
    listed.push_back(folder);
    if (folder == "/b") return std::nullopt;
    return std::vector<std::string>{"Mix.wav", "Mix_1.wav", "Mix_2.mp3"};
  };
  EXPECT_EQ(ExportFileNaming::freeFileName("Mix", {"/a", "/b"}, listing), "Mix_3");
  EXPECT_EQ(listed, (std::vector<fs::path>{"/a", "/b"}));
}

}  // namespace
}  // namespace orvin2

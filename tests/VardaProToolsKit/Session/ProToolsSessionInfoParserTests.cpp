/*
 * Feeds session-info text, from fixture files and from inline strings, to
 * ProToolsSessionInfoParser and compares the resulting tracks, clips and counters. The parser asks
 * about files through a probe function, which most tests supply from an in-memory FakeFileSystem
 * that also records the questions; one test runs against the real disk. The path followed is the
 * parser's own: a clip row is joined by name to a file, the file's locations become candidate
 * folders, and the probe picks among them. Helper functions at the top build expected clips and
 * readable failure output, and one fixture table serves two tests.
 */
#include "VardaProToolsKit/Session/ProToolsSessionInfoParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {

// GoogleTest finds PrintTo by argument-dependent lookup in the namespace of the printed type. Both
// overloads therefore stand outside the unnamed namespace below; moved into it they would no
// longer be picked up, and a failed comparison would lose its readable output.
void PrintTo(const SessionClipImport& clip, std::ostream* out) {
  *out << "{" << clip.fileURL << ", start " << clip.startTime << ", duration ";
  // An absent duration prints as "none", which keeps it apart from a real duration of 0; the
  // expectations use both.
  if (clip.duration) {
    *out << *clip.duration;
  } else {
    *out << "none";
  }
  *out << ", source " << clip.sourceStart << ", \"" << clip.clipName << "\"}";
}

void PrintTo(const SessionTrackImport& track, std::ostream* out) {
  *out << "\"" << track.name << "\" [";
  for (const auto& clip : track.clips) {
    PrintTo(clip, out);
    *out << " ";
  }
  *out << "]";
}

namespace {

namespace fs = std::filesystem;
using Parser = ProToolsSessionInfoParser;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Binary mode keeps CR LF pairs as they are stored, which the line-break tests depend on. A file
// that cannot be opened yields an empty string rather than an error here, so a wrong name or data
// directory shows up as missing tracks and counts in the calling test.
std::string fixture(std::string_view name) {
  std::ifstream file(fs::path(ORVIN_TEST_DATA_DIR) / name, std::ios::binary);
  std::stringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

// Items that exist, each with its ancestors; records every question in order.
class FakeFileSystem {
 public:
  explicit FakeFileSystem(std::vector<std::string> paths = {}) {
    for (const auto& path : paths) add(path);
  }

  void add(const fs::path& path) {
    // Walks up through parent_path, so "/Volumes/A/Media" also adds "/Volumes/A" and "/Volumes".
    // The root test is what ends the loop for absolute paths, because the parent of "/" is "/"
    // again; the empty test ends it for relative ones. The root itself is not stored.
    for (fs::path item = path; !item.empty() && item != item.root_path(); item = item.parent_path()) {
      items_.insert(item.string());
    }
  }

  // The returned function holds a pointer to this object, so the object must outlive each call of
  // it. Passing FakeFileSystem().probe() straight into a parse call works because the temporary
  // lives until the end of that full expression.
  Parser::ItemExists probe() {
    return [this](const fs::path& path) {
      // The question is recorded as the parser spelled it, while the lookup below uses the
      // normalised form. Tests on asked therefore see the exact path, dot segments included.
      asked.push_back(path.string());
      return items_.count(path.lexically_normal().string()) > 0;
    };
  }

  std::vector<std::string> asked;

 private:
  std::set<std::string> items_;
};

// Source start is fixed at 0, so each comparison against a clip built here also requires the
// parser to report 0. Pass std::nullopt as duration for rows that carry no end or length.
SessionClipImport clip(std::string file, double start, std::optional<double> duration, std::string name) {
  return SessionClipImport{
      .fileURL = fs::path(std::move(file)), .startTime = start, .duration = duration, .sourceStart = 0, .clipName = std::move(name)};
}

struct FixtureCase {
  std::string_view file;
  std::string audioFolder;
  // Paths handed to FakeFileSystem. Naming a file makes its folders exist too, which matters for
  // files that are missing and go to the first existing folder.
  std::vector<std::string> existing;
  std::vector<SessionTrackImport> tracks;
  // Compared as a whole. Counters that a row leaves out keep their default value, as in the row
  // that sets clipMap alone.
  Parser::Counts counts;
  bool aaf;
};

// The counters can be checked against the expected clips. In spaced-minsecs.txt 7 rows less 1 join
// miss give 6 clips; in stereo-channels.txt 9 rows give 6, since Pad, Pad-01 and Keys are each
// listed on both channels and merge. The elsewhere counter goes by file, not by clip: Kick.wav is
// used by two clips but counts once, and with Room.wav and Vox Lead.wav makes 3.
std::vector<FixtureCase> fixtureCases() {
  const std::string song = "/Sessions/Song/Audio Files";
  const std::string studio = "/Volumes/Studio/Projects/Song/Audio Files";
  const std::string backup = "/Volumes/Backup/Song/Audio Files";
  const std::string demo = "/Sessions/Demo/Audio Files";
  const std::string film = "/Sessions/Film/Audio Files";
  const std::string band = "/Sessions/Band/Audio Files";
  const std::string oldSong = "/Sessions/Old Song/Audio Files";
  const std::string archive = "/Volumes/Archive/Old Song/Audio Files";
  return {
      // Spaced headers, minutes:seconds, seven columns; a file under two locations found under the
      // second, a missing file placed in the first existing folder, a longer clip-map prefix winning,
      // a join miss and a track without clips.
      {"spaced-minsecs.txt",
       song,
       {song, studio + "/Kick.wav", backup + "/Vox Lead.wav"},
       {{"Kick", {clip(studio + "/Kick.wav", 0, 12.5, "Kick"), clip(studio + "/Kick.wav", 90.5, 11.5, "Kick-01")}},
        {"Vox Lead",
         {clip(backup + "/Room.wav", 5.25, 14.75, "Vox Lead Comp-02"),
          clip(backup + "/Vox Lead.wav", 30, 15, "Vox Lead.L")}},
        {"Snare", {clip(song + "/Snare.wav", 2, 1, "Snare"), clip(song + "/Gone.wav", 4, 1, "Gone")}},
        {"Click", {}}},
       {.tracks = 4, .clips = 6, .clipMap = 5, .rows = 7, .joinMisses = 1, .timeFails = 0, .elsewhere = 3},
       false},
      // Lower-case headers, CR LF, plain seconds, five columns: end minus start, an end before the
      // start, an unreadable start, rows before the first track dropped, the later clip-map row winning,
      // files found in a location's root form and in the second location.
      {"lowercase-seconds-crlf.txt",
       demo,
       {demo, "/Demo/Audio Files/Bass_02.wav", "/Volumes/Scratch/Pads/Pad.wav"},
       {{"Bass",
         {clip("/Demo/Audio Files/Bass_02.wav", 0, 12.5, "Bass"), clip("/Demo/Audio Files/Bass_02.wav", 90.25, 9.75, "Bass-01"),
          clip("/Demo/Audio Files/Bass_02.wav", 120, 0, "Bass-02")}},
        {"Pads", {clip("/Volumes/Scratch/Pads/Pad.wav", 10, 15, "Pad"), clip("/Volumes/Scratch/Pads/Pad.wav", 30, 20, "Pad")}}},
       {.tracks = 2, .clips = 5, .clipMap = 2, .rows = 7, .joinMisses = 0, .timeFails = 1, .elsewhere = 2},
       false},
      // Track listing first; hours:minutes:seconds in four columns (no length) and timecode with
      // frames (frames ignored, an unreadable duration falling back to end minus start, a drop-frame
      // start not read); a file found nowhere lands in the audio folder.
      {"hms-timecode.txt",
       film,
       {film},
       {{"Dialogue",
         {clip(film + "/Dialogue.wav", 5, std::nullopt, "Line 01"), clip(film + "/Dialogue.wav", 3723, std::nullopt, "Line 02"),
          clip(film + "/Dialogue.wav", 3599.5, std::nullopt, "Line 03")}},
        {"Music", {clip(film + "/Score.wav", 3600, 30, "Cue 1M1"), clip(film + "/Score.wav", 3723, 10, "Cue 1M2")}},
        {"FX", {}}},
       {.tracks = 3, .clips = 5, .clipMap = 4, .rows = 6, .joinMisses = 0, .timeFails = 1, .elsewhere = 0},
       false},
      {"aaf-import.txt",
       film,
       {film},
       {{"Interview", {clip(film + "/Interview.AAF", 10, 60, "Interview-01")}}},
       {.tracks = 1, .clips = 1, .clipMap = 1, .rows = 1, .joinMisses = 0, .timeFails = 0, .elsewhere = 0},
       true},
      {"no-track-listing.txt", song, {song}, {}, {.clipMap = 1}, false},
      // Stereo tracks as the workstation writes them: channel 1's rows, two blank lines, channel 2's
      // rows. A split-stereo pair gives both files; an interleaved clip listed on both channels,
      // by its own name or by its channel names, is one clip; the markers after the last block are
      // not its rows.
      {"stereo-channels.txt",
       band,
       {band},
       {{"Bass (Stereo)", {clip(band + "/Bass.L.wav", 0, 10, "Bass.L"), clip(band + "/Bass.R.wav", 0, 10, "Bass.R")}},
        {"Pad (Stereo)", {clip(band + "/Pad.wav", 5, 10, "Pad"), clip(band + "/Pad.wav", 20, 5, "Pad-01")}},
        {"Kick", {clip(band + "/Kick.wav", 1, 1, "Kick")}},
        {"Keys (Stereo)", {clip(band + "/Keys.wav", 60, 30, "Keys.L")}}},
       {.tracks = 4, .clips = 6, .clipMap = 5, .rows = 9, .joinMisses = 0, .timeFails = 0, .elsewhere = 0},
       false},
      // An older export whose files section is called "FILES IN SESSION": its locations count.
      {"files-in-session.txt",
       oldSong,
       {oldSong, archive + "/Gtr.wav", archive + "/Vox.wav"},
       {{"Gtr", {clip(archive + "/Gtr.wav", 0, 30, "Gtr")}}, {"Vox", {clip(archive + "/Vox.wav", 10, 30, "Vox")}}},
       {.tracks = 2, .clips = 2, .clipMap = 2, .rows = 2, .joinMisses = 0, .timeFails = 0, .elsewhere = 2},
       false},
  };
}

TEST(ProToolsSessionInfoParserTests, FixturesParseToTheirArrangements) {
  for (const auto& row : fixtureCases()) {
    SCOPED_TRACE(std::string(row.file));
    FakeFileSystem files(row.existing);
    const auto result = Parser::parseCounting(fixture(row.file), row.audioFolder, files.probe());
    EXPECT_EQ(result.tracks, row.tracks);
    EXPECT_EQ(result.counts, row.counts);
    EXPECT_EQ(Parser::referencesAAFMedia(fixture(row.file)), row.aaf);
  }
}

// Pro Tools writes CR LF on some systems: a CR LF pair must be one line break, or every track block
// would close right after its name line and lose its clips.
TEST(ProToolsSessionInfoParserTests, EveryLineBreakReadsTheSameWithCrLfAsOne) {
  // The last three take two or three bytes in UTF-8, so reading breaks byte by byte would miss
  // them.
  const std::string_view breaks[] = {"\n", "\r\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"};
  for (const auto& row : fixtureCases()) {
    std::string withLineFeeds;
    for (const char c : fixture(row.file)) {
      // Carriage returns go first so that a fixture stored with CR LF starts from plain line
      // feeds. Otherwise replacing its "\n" by "\r\n" would leave "\r\r\n", which reads as two
      // breaks and closes the track block.
      if (c != '\r') withLineFeeds.push_back(c);
    }
    for (const std::string_view lineBreak : breaks) {
      SCOPED_TRACE(std::string(row.file) + " with break of " + std::to_string(lineBreak.size()) + " bytes, first " +
                   std::to_string(static_cast<unsigned char>(lineBreak.front())));
      std::string text;
      for (const char c : withLineFeeds) {
        if (c == '\n') {
          text.append(lineBreak);
        } else {
          text.push_back(c);
        }
      }
      FakeFileSystem files(row.existing);
      const auto result = Parser::parseCounting(text, row.audioFolder, files.probe());
      EXPECT_EQ(result.tracks, row.tracks);
      EXPECT_EQ(result.counts, row.counts);
    }
  }
}

// "\r\r\n" splits into a lone CR and a CR LF pair, leaving an empty line between them. That line
// closes the block of track One, so the table after it belongs to no track: the track stays in the
// result, without clips.
TEST(ProToolsSessionInfoParserTests, TwoCarriageReturnsAreTwoBreaksAndEndABlock) {
  const std::string text =
      "ONLINE CLIPS IN SESSION\nA\tA.wav\nTRACK LISTING\nTRACK NAME:\tOne\r\r\nCHANNEL\tEVENT\tCLIP NAME\tSTART\n"
      "1\t1\tA\t0:01\n";
  const auto tracks = Parser::parse(text, "/audio", FakeFileSystem().probe());
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_THAT(tracks[0].clips, IsEmpty());
}

// Case and white space are ignored, but nothing else is: an extra S or a colon makes the line an
// ordinary one. The listing then never starts, and no track comes out.
TEST(ProToolsSessionInfoParserTests, HeadersMatchByTheirLettersAlone) {
  const std::string rows = "1\t1\tA\t0:01\t0:03\n";
  const struct {
    std::string_view listingHeader;
    bool recognised;
  } cases[] = {
      {"TRACK LISTING", true},
      {"T R A C K  L I S T I N G", true},
      {"track listing", true},
      {"\tTrack\tListing  ", true},
      {"TRACK LISTINGS", false},
      {"TRACK LISTING:", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.listingHeader));
    const std::string text = "online clips in session\nA\tA.wav\n" + std::string(row.listingHeader) +
                             "\nTRACK NAME:\tOne\nCHANNEL\tEVENT\tCLIP NAME\tSTART\tEND\n" + rows;
    const auto tracks = Parser::parse(text, "/audio", FakeFileSystem().probe());
    if (row.recognised) {
      // The fifth column is the end time here, so 0:01 to 0:03 gives start 1 and duration 2.
      EXPECT_EQ(tracks, (std::vector<SessionTrackImport>{{"One", {clip("/audio/A.wav", 1, 2, "A")}}}));
    } else {
      EXPECT_THAT(tracks, IsEmpty());
    }
  }
}

// Memory locations do not end the clips section, so the row for B after that line still enters the
// map, and the video listing line does not close the open track block. The markers listing is a
// known header and does end the track listing, which is why the TRACK NAME line after it adds no
// track.
TEST(ProToolsSessionInfoParserTests, UnknownHeadersNeitherStartNorEndASection) {
  const std::string text =
      "ONLINE CLIPS IN SESSION\nA\tA.wav\nM E M O R Y  L O C A T I O N S\nB\tB.wav\n"
      "TRACK LISTING\nTRACK NAME:\tOne\nCHANNEL\tEVENT\tCLIP NAME\tSTART\nVIDEO LISTING\n1\t1\tB\t0:02\n\n"
      "MARKERS LISTING\nTRACK NAME:\tNot a track\n";
  const auto result = Parser::parseCounting(text, "/audio", FakeFileSystem().probe());
  EXPECT_EQ(result.counts.clipMap, 2u);
  EXPECT_EQ(result.tracks, (std::vector<SessionTrackImport>{{"One", {clip("/audio/B.wav", 2, std::nullopt, "B")}}}));
}

// The label is taken out wherever it occurs in the name line and the rest is trimmed at the ends.
// Removing the second label from "Lead TRACK NAME: Vox" leaves the spaces on both sides of it,
// hence the two spaces in the expected name. A line reading just "channel" is enough to open the
// clip table.
TEST(ProToolsSessionInfoParserTests, TrackNamesAndClipRowsFollowTheBlockRules) {
  const std::string text =
      "ONLINE CLIPS IN SESSION\nCLIP NAME\tSource File\nA\tA.wav\n\tnameless.wav\n\n"
      "TRACK LISTING\n"
      "  TRACK NAME:\t Lead TRACK NAME: Vox \n"
      "CHANNEL\tEVENT\tCLIP NAME\tSTART\n"
      "1\t1\tA\n"           // three columns: ignored, not counted
      "1\t1\tA\t0:04\n"
      "TRACK NAME:\tSecond\n"  // a new block closes the open one without a blank line
      "1\t1\tA\t0:05\n"        // before its clip table: ignored
      "channel\n"
      "1\t1\tA\t0:06\n";       // the text ends without a blank line
  const auto result = Parser::parseCounting(text, "/audio", FakeFileSystem().probe());
  EXPECT_EQ(result.tracks, (std::vector<SessionTrackImport>{{"Lead  Vox", {clip("/audio/A.wav", 4, std::nullopt, "A")}},
                                                             {"Second", {clip("/audio/A.wav", 6, std::nullopt, "A")}}}));
  EXPECT_EQ(result.counts.rows, 2u);
  // Of the three lines in the clips section only A counts: the column headings and the row with an
  // empty clip name are left out.
  EXPECT_EQ(result.counts.clipMap, 1u);
}

// A clip name belongs to the map entry that is its longest prefix. "Gtr Solo.R" starts with both
// "Gtr" and "Gtr Solo" and takes the second, while "Gt" is shorter than any entry and matches
// none.
TEST(ProToolsSessionInfoParserTests, ClipNamesJoinTheirFileByWholeCharacterPrefixes) {
  const struct {
    std::string_view clipName;
    std::optional<std::string_view> file;
  } cases[] = {
      {"Gtr", "Gtr.wav"},
      {"Gtr-01", "Gtr.wav"},
      {"Gtr Solo.R", "Gtr Solo.wav"},
      {"Gt", std::nullopt},
      {"Café-01", "Café.wav"},
      {"Cafe\u0301-02", std::nullopt},  // "e" plus a combining accent is not the character "e"
      {"Bass", std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.clipName));
    // The plain "Cafe" entry is needed for the combining-accent case: its bytes are a prefix of
    // that clip name, and only the check for whole characters stops the join.
    const std::string text = "ONLINE CLIPS IN SESSION\nGtr\tGtr.wav\nGtr Solo\tGtr Solo.wav\nCafé\tCafé.wav\nCafe\tCafe.wav\n"
                             "TRACK LISTING\nTRACK NAME:\tT\nCHANNEL\n1\t1\t" +
                             std::string(row.clipName) + "\t1\n";
    const auto result = Parser::parseCounting(text, "/audio", FakeFileSystem().probe());
    ASSERT_EQ(result.tracks.size(), 1u);
    if (row.file) {
      EXPECT_THAT(result.tracks[0].clips, ElementsAre(clip("/audio/" + std::string(*row.file), 1, std::nullopt,
                                                         std::string(row.clipName))));
    } else {
      EXPECT_THAT(result.tracks[0].clips, IsEmpty());
      EXPECT_EQ(result.counts.joinMisses, 1u);
    }
  }
}

// Pieces between colons are read as hours, minutes and seconds from the right, so 1:02:03 is 3600
// + 120 + 3 = 3723. A fourth piece is taken as frames and dropped, a fifth rejects the field, and
// empty pieces are skipped, which makes "::7:" equal 7. Forms that the C number functions accept,
// such as "inf", "0x1p3" or a leading space, are refused. In "1e307:0" the minutes times 60 exceed
// the range of a double.
TEST(ProToolsSessionInfoParserTests, TimeFieldsReadInEveryFormat) {
  const struct {
    std::string_view field;
    std::optional<double> seconds;
  } cases[] = {
      {"12.5", 12.5},
      {"86400", 86400},
      {"90000", std::nullopt},  // a plain number above one day
      {"1:30.5", 90.5},
      {"0:00.000", 0},
      {"1:02:03", 3723},
      {"01:02:03:10", 3723},  // frames ignored
      {"00:00:01;00", std::nullopt},
      {"", std::nullopt},
      {"::7:", 7},
      {"1:2:3:4:5", std::nullopt},
      {"-5", -5},
      {"+2.5e1", 25},
      {"5.", 5},
      {".5", 0.5},
      {".", std::nullopt},
      {"1e", std::nullopt},
      {"1e400", std::nullopt},
      {"1e307:0", std::nullopt},  // finite pieces whose sum is not
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x1p3", std::nullopt},
      {" 5", std::nullopt},
      {"1:3O", std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.field));
    EXPECT_EQ(Parser::parseTime(row.field), row.seconds);
  }
}

// The first piece is the volume name. It gives one folder below /Volumes and a second one with the
// volume name dropped, for a volume mounted at the root. Empty pieces are skipped, so "::Studio::"
// leaves just the volume and its root form is "/", while a location of colons alone gives no
// folder.
TEST(ProToolsSessionInfoParserTests, LocationsBecomeVolumeAndRootFolders) {
  EXPECT_THAT(Parser::posixDirectories("Studio:Projects:Song:Audio Files:"),
              ElementsAre(fs::path("/Volumes/Studio/Projects/Song/Audio Files"), fs::path("/Projects/Song/Audio Files")));
  EXPECT_THAT(Parser::posixDirectories("::Studio::"), ElementsAre(fs::path("/Volumes/Studio"), fs::path("/")));
  EXPECT_THAT(Parser::posixDirectories(":::"), IsEmpty());
  EXPECT_THAT(Parser::posixDirectories(""), IsEmpty());
}

// Builds a single track T whose clips start at 1 second and, having four columns, carry no
// duration. It opens the track listing and runs to the end of the text, so tests append it after
// their file and clip sections.
std::string listingOf(const std::vector<std::string>& clipNames) {
  std::string text = "TRACK LISTING\nTRACK NAME:\tT\nCHANNEL\n";
  for (const auto& name : clipNames) text += "1\t1\t" + name + "\t1\n";
  return text;
}

TEST(ProToolsSessionInfoParserTests, AFileWithoutLocationIsTheAudioFolderUnchecked) {
  FakeFileSystem files;
  // The file name "/A.wav" is absolute, and joining it to a folder with the path operator would
  // discard the folder. The expected result shows the slash is removed before joining.
  const auto tracks =
      Parser::parse("ONLINE CLIPS IN SESSION\nA\t/A.wav\n" + listingOf({"A"}), "/Sessions/S/Audio Files/", files.probe());
  ASSERT_EQ(tracks.size(), 1u);
  // A leading slash in a file name never leaves the folder.
  EXPECT_THAT(tracks[0].clips, ElementsAre(clip("/Sessions/S/Audio Files/A.wav", 1, std::nullopt, "A")));
  // With no location there is nothing to choose between, so the probe must not be called at all,
  // even though A.wav does not exist in this file system.
  EXPECT_THAT(files.asked, IsEmpty());
}

TEST(ProToolsSessionInfoParserTests, AFolderThatHeldAFileOfALocationIsSearchedFirstForTheNext) {
  FakeFileSystem files({"/Volumes/Drive/Takes/One.wav", "/Volumes/Drive/Takes/Two.wav", "/Takes/Two.wav"});
  const std::string text =
      "ONLINE FILES IN SESSION\nOne.wav\tDrive:Takes:\nTwo.wav\tDrive:Takes:\n"
      "ONLINE CLIPS IN SESSION\nOne\tOne.wav\nTwo\tTwo.wav\n" +
      listingOf({"One", "One-01", "Two"});
  const auto result = Parser::parseCounting(text, "/audio", files.probe());
  ASSERT_EQ(result.tracks.size(), 1u);
  EXPECT_THAT(result.tracks[0].clips, ElementsAre(clip("/Volumes/Drive/Takes/One.wav", 1, std::nullopt, "One"),
                                                  clip("/Volumes/Drive/Takes/One.wav", 1, std::nullopt, "One-01"),
                                                  clip("/Volumes/Drive/Takes/Two.wav", 1, std::nullopt, "Two")));
  // One.wav: one question; One-01 reuses it; Two.wav: the known folder answers at once.
  EXPECT_THAT(files.asked, ElementsAre("/Volumes/Drive/Takes/One.wav", "/Volumes/Drive/Takes/Two.wav"));
  EXPECT_EQ(result.counts.elsewhere, 2u);
}

// Location A becomes /Volumes/A and "/", B becomes /Volumes/B and "/". They are tried in listing
// order, and the repeated A adds no further question. "/B/Take.wav" exists as well but is never
// asked about, because B is a volume name and not a folder below the root.
TEST(ProToolsSessionInfoParserTests, AFileUnderTwoLocationsIsSoughtInTheFirstLocationsFoldersFirst) {
  FakeFileSystem files({"/audio", "/B/Take.wav", "/Volumes/B/Take.wav"});
  const std::string text = "OFFLINE FILES IN SESSION\nFilename\tLocation\nTake.wav\tA:\nTake.wav\tB:\nTake.wav\tA:\n"
                           "ONLINE CLIPS IN SESSION\nTake\tTake.wav\n" +
                           listingOf({"Take"});
  const auto tracks = Parser::parse(text, "/audio", files.probe());
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].clips[0].fileURL, fs::path("/Volumes/B/Take.wav"));
  EXPECT_THAT(files.asked, ElementsAre("/Volumes/A/Take.wav", "/Take.wav", "/Volumes/B/Take.wav"));
}

// When no candidate holds the file, the same folders are asked about in order, volume form before
// root form, and the audio folder comes last. It is also the answer when no folder exists, so a
// clip is kept with a path even if its media is missing.
TEST(ProToolsSessionInfoParserTests, AFileFoundNowhereGoesToTheFirstFolderThatExists) {
  const struct {
    std::vector<std::string> existing;
    std::string expected;
  } cases[] = {
      {{"/Volumes/A/Media", "/Media", "/audio"}, "/Volumes/A/Media/Lost.wav"},
      {{"/Media", "/audio"}, "/Media/Lost.wav"},
      {{"/audio"}, "/audio/Lost.wav"},
      {{}, "/audio/Lost.wav"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.expected);
    FakeFileSystem files(row.existing);
    const auto tracks = Parser::parse("ONLINE FILES IN SESSION\nLost.wav\tA:Media:\nONLINE CLIPS IN SESSION\nLost\tLost.wav\n" +
                                          listingOf({"Lost"}),
                                      "/audio", files.probe());
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].clips[0].fileURL, fs::path(row.expected));
  }
}

TEST(ProToolsSessionInfoParserTests, FindsFilesOnTheRealFileSystemByARootFormLocation) {
  // The process id keeps test runs that happen at the same time out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("session-info-parser-" + std::to_string(::getpid()));
  fs::create_directories(root / "Media");
  fs::create_directories(root / "Session" / "Audio Files");
  std::ofstream(root / "Media" / "Take.wav") << "RIFF";
  std::string location = "Macintosh HD";
  // Turns the real path into a colon-separated location. For a root of /tmp/x this gives
  // "Macintosh HD:tmp:x:Media:", whose root form is /tmp/x/Media, the folder just created.
  for (const auto& piece : root.relative_path()) location += ":" + piece.string();
  location += ":Media:";
  const fs::path audioFolder = root / "Session" / "." / "Audio Files";
  // Only Take.wav is on disk. Here.wav has the same location but no file, so it goes to the first
  // folder that exists, and Local.wav has no location and goes to the audio folder. Take.wav and
  // Here.wav are the two files counted as elsewhere.
  const std::string text = "ONLINE FILES IN SESSION\nTake.wav\t" + location + "\nHere.wav\t" + location +
                           "\nONLINE CLIPS IN SESSION\nTake\tTake.wav\nHere\tHere.wav\nLocal\tLocal.wav\n" +
                           listingOf({"Take", "Here", "Local"});
  // No probe is passed, so the parser uses its default one and asks the real file system.
  const auto result = Parser::parseCounting(text, audioFolder);
  // Cleaning up before the checks means that a failing ASSERT, which returns from the test at
  // once, leaves no folder behind.
  fs::remove_all(root);
  ASSERT_EQ(result.tracks.size(), 1u);
  EXPECT_THAT(result.tracks[0].clips, ElementsAre(clip((root / "Media" / "Take.wav").string(), 1, std::nullopt, "Take"),
                                                  clip((root / "Media" / "Here.wav").string(), 1, std::nullopt, "Here"),
                                                  clip((audioFolder / "Local.wav").string(), 1, std::nullopt, "Local")));
  // The dot segment of the audio folder does not make its own files count as found elsewhere.
  EXPECT_EQ(result.counts.elsewhere, 2u);
}

// Only the column that holds the file name is looked at: the second in a clips section, the first
// in a files section. A name ending in .aaf in the clip or location column does not count, nor
// does one in a track listing. The markers header ends the files section, so the row after it is
// not read as a file.
TEST(ProToolsSessionInfoParserTests, AafMediaIsFoundInClipsOrFilesInAnyLetterCase) {
  const struct {
    std::string_view text;
    bool aaf;
  } cases[] = {
      {"ONLINE CLIPS IN SESSION\nMix\tMix.aaf\n", true},
      {"online clips in session\nMix\tMix.AaF\n", true},
      {"ONLINE FILES IN SESSION\nMix.AAF\tMedia:\n", true},
      {"O F F L I N E  F I L E S  I N  S E S S I O N\nMix.aaf\n", true},
      {"F I L E S  I N  S E S S I O N\nMix.aaf\tMedia:\n", true},
      {"ONLINE FILES IN SESSION\nMix.wav\tMedia:Mix.aaf\n", false},
      {"ONLINE CLIPS IN SESSION\nMix.aaf\tMix.wav\n", false},
      {"TRACK LISTING\nTRACK NAME:\tMix.aaf\nCHANNEL\n1\t1\tMix.aaf\t0\n", false},
      {"ONLINE FILES IN SESSION\nMARKERS LISTING\nMix.aaf\tMedia:\n", false},
      {"ONLINE FILES IN SESSION\nMix.aafx\tMedia:\n", false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::string(row.text));
    EXPECT_EQ(Parser::referencesAAFMedia(row.text), row.aaf);
  }
}

TEST(ProToolsSessionInfoParserTests, LogsOneSummaryLinePerParse) {
  // The capture must exist before the parse, since the line is logged while the parser runs.
  platform::LogCapture capture({.subsystem = std::string(kPtslLogSubsystem), .category = std::string(kPtslLogCategory)});
  // Only the audio folder exists here, so files that the fixture table finds on other volumes fall
  // back to it. That turns elsewhere from 3 into 0 while the 6 clips remain.
  FakeFileSystem files({"/Sessions/Song/Audio Files"});
  (void)Parser::parse(fixture("spaced-minsecs.txt"), "/Sessions/Song/Audio Files", files.probe());
  EXPECT_THAT(capture.messages(),
              ElementsAre("ProToolsSessionInfoParser: 4 tracks, 6 clips | clipMap=5 rows=7 joinMisses=1 timeFails=0 "
                          "elsewhere=0"));
}

TEST(ProToolsSessionInfoParserTests, IllFormedTextIsReadWithReplacementCharacters) {
  const std::string text = "ONLINE CLIPS IN SESSION\nA\xff\tA.wav\nTRACK LISTING\nTRACK NAME:\tT\xC0\nCHANNEL\n1\t1\tA\xff\t2\n";
  const auto tracks = Parser::parse(text, "/audio", FakeFileSystem().probe());
  EXPECT_EQ(tracks, (std::vector<SessionTrackImport>{{"T\uFFFD", {clip("/audio/A.wav", 2, std::nullopt, "A\uFFFD")}}}));
}

}  // namespace
}  // namespace varda::protools

// The stand-in's session information text: the exact layout for a small session, the request's
// choices (time format, sections), the stand-in's line breaks and AAF media, names that would
// break the table, and locations of folders.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <string>

#include "StandIns/ProTools/SessionInfoText.h"
#include "StandInHarness.h"

namespace standin::testing {
namespace {

// GoogleTest builds a new fixture for each test, so a test can change session freely without
// affecting the others. The small session is chosen to reach the awkward rows: an offline file, a
// clip on no track, a split-stereo pair, an interleaved stereo file and an inactive folder track.
class SessionInfoTextTest : public ::testing::Test {
 protected:
  SessionInfoTextTest() {
    session.name = "Song";
    session.folder = folder.path() / "Song";
    std::filesystem::create_directories(session.audioFolder());
    // Only these four files exist on disk, which is what puts them in the online list. The four
    // bytes written carry no audio, so lengths and channel counts have to come from the
    // StandInAudioFile records below.
    for (const char* name : {"Kick.wav", "Bass.L.wav", "Bass.R.wav", "Fill.wav"}) {
      std::ofstream(session.audioFolder() / name) << "RIFF";
    }
    // The ids are out of order on purpose: the listing keeps the order of this vector, Kick, Bass,
    // Bus. The folder track gets a listing of its own but is left out of the audio track count,
    // which is 2.
    session.tracks = {StandInTrack{.id = "t1", .name = "Kick"},
                      StandInTrack{.id = "t3", .name = "Bass", .format = "TF_Stereo"},
                      StandInTrack{.id = "t2", .name = "Bus", .type = "TT_BasicFolder", .inactive = true}};
    // Gone.wav lies in a folder that is never created, so it ends up in the offline list while
    // still counting towards the five audio files.
    session.files = {StandInAudioFile{.id = "f1", .path = session.audioFolder() / "Kick.wav", .frames = 96000},
                     StandInAudioFile{.id = "f2", .path = folder.path() / "Elsewhere" / "Gone.wav", .frames = 48000},
                     StandInAudioFile{.id = "f3", .path = session.audioFolder() / "Bass.L.wav", .frames = 48000},
                     StandInAudioFile{.id = "f4", .path = session.audioFolder() / "Bass.R.wav", .frames = 48000},
                     StandInAudioFile{
                         .id = "f5", .path = session.audioFolder() / "Fill.wav", .frames = 24000, .channels = 2}};
    // Clips name their track by its name and their file by its id. Start is a sample position in
    // the session, and the length is sourceEnd minus sourceStart: c1 starts at 48000 and runs
    // 96000 samples, so it ends at 144000. The empty track of c2 keeps it in the clip list but out
    // of every track listing.
    session.clips = {StandInClip{.id = "c1", .name = "Kick", .fileId = "f1", .track = "Kick", .start = 48000,
                                 .sourceStart = 0, .sourceEnd = 96000},
                     StandInClip{.id = "c2", .name = "Gone-01", .fileId = "f2", .track = "", .start = 0,
                                 .sourceStart = 0, .sourceEnd = 48000},
                     // A split-stereo pair, one file per channel, and a stereo file on both channels.
                     StandInClip{.id = "c3", .name = "Bass.L", .fileId = "f3", .track = "Bass", .start = 0,
                                 .sourceStart = 0, .sourceEnd = 48000, .channel = 1},
                     StandInClip{.id = "c4", .name = "Bass.R", .fileId = "f4", .track = "Bass", .start = 0,
                                 .sourceStart = 0, .sourceEnd = 48000, .channel = 2},
                     StandInClip{.id = "c5", .name = "Fill", .fileId = "f5", .track = "Bass", .start = 96000,
                                 .sourceStart = 0, .sourceEnd = 24000}};
  }

  TemporaryFolder folder;
  SessionDocument session;
};

TEST_F(SessionInfoTextTest, ASmallSessionIsWrittenAsTheWorkstationWritesIt) {
  // The temporary folder's path is known only at run time, so the expected locations are computed
  // with hfsLocation itself. Its own rules are therefore checked separately, against fixed
  // strings, in the last test.
  const std::string audio = SessionInfoText::hfsLocation(session.audioFolder());
  const std::string elsewhere = SessionInfoText::hfsLocation(folder.path() / "Elsewhere");
  // Padding and blank lines count, since the whole text is compared. At 48000 Hz the Fill clip
  // starts at 96000 / 48000 = 2.000 s and lasts 24000 / 48000 = 0.500 s, so it ends at 2.500.
  // Event numbers restart at 1 on channel 2, where Fill appears again because its file has two
  // channels.
  const std::string expected = fmt::format(
      "SESSION NAME:\tSong\n"
      "SAMPLE RATE:\t48000.000000\n"
      "BIT DEPTH:\t24-bit\n"
      "SESSION START TIMECODE:\t00:00:00:00\n"
      "TIMECODE FORMAT:\t30 Frame\n"
      "# OF AUDIO TRACKS:\t2\n"
      "# OF AUDIO CLIPS:\t5\n"
      "# OF AUDIO FILES:\t5\n"
      "\n\n"
      "O N L I N E  F I L E S  I N  S E S S I O N\n"
      "Filename                                \tLocation\n"
      "Kick.wav                                \t{0}\n"
      "Bass.L.wav                              \t{0}\n"
      "Bass.R.wav                              \t{0}\n"
      "Fill.wav                                \t{0}\n"
      "\n\n"
      "O F F L I N E  F I L E S  I N  S E S S I O N\n"
      "Filename                                \tLocation\n"
      "Gone.wav                                \t{1}\n"
      "\n\n"
      "O N L I N E  C L I P S  I N  S E S S I O N\n"
      "CLIP NAME                               \tSource File\n"
      "Kick                                    \tKick.wav\n"
      "Gone-01                                 \tGone.wav\n"
      "Bass.L                                  \tBass.L.wav\n"
      "Bass.R                                  \tBass.R.wav\n"
      "Fill                                    \tFill.wav\n"
      "\n\n"
      "T R A C K  L I S T I N G\n"
      "TRACK NAME:\tKick\n"
      "COMMENTS:\t\n"
      "USER DELAY:\t0 Samples\n"
      "STATE: \n"
      "PLUG-INS: \n"
      "CHANNEL \tEVENT   \tCLIP NAME                     \tSTART TIME    \tEND TIME      \tDURATION      \tSTATE\n"
      "1       \t1       \tKick                          \t0:01.000      \t0:03.000      \t0:02.000      \tUnmuted\n"
      "\n"
      "TRACK NAME:\tBass\n"
      "COMMENTS:\t\n"
      "USER DELAY:\t0 Samples\n"
      "STATE: \n"
      "PLUG-INS: \n"
      "CHANNEL \tEVENT   \tCLIP NAME                     \tSTART TIME    \tEND TIME      \tDURATION      \tSTATE\n"
      "1       \t1       \tBass.L                        \t0:00.000      \t0:01.000      \t0:01.000      \tUnmuted\n"
      "1       \t2       \tFill                          \t0:02.000      \t0:02.500      \t0:00.500      \tUnmuted\n"
      "\n\n"
      "2       \t1       \tBass.R                        \t0:00.000      \t0:01.000      \t0:01.000      \tUnmuted\n"
      "2       \t2       \tFill                          \t0:02.000      \t0:02.500      \t0:00.500      \tUnmuted\n"
      "\n"
      "TRACK NAME:\tBus\n"
      "COMMENTS:\t\n"
      "USER DELAY:\t0 Samples\n"
      "STATE: Inactive\n"
      "PLUG-INS: \n"
      "CHANNEL \tEVENT   \tCLIP NAME                     \tSTART TIME    \tEND TIME      \tDURATION      \tSTATE\n"
      "\n"
      "\n",
      audio, elsewhere);
  EXPECT_EQ(SessionInfoText::render(session), expected);
}

TEST_F(SessionInfoTextTest, TheRequestChoosesTheTimeFormatAndTheSections) {
  // Gives the markers section a row to print.
  session.memoryLocations = {StandInMemoryLocation{.number = 1, .name = "Verse", .start = 96000, .end = 96000}};
  const std::string text = SessionInfoText::render(
      session, {.unit = TimelineUnit::samples, .includeFileList = false, .includeClipList = false,
                .includePluginList = true, .includeTrackEdls = true, .includeMarkers = true});
  // The end is start plus length, 48000 + 96000 = 144000, each value padded to 14 characters.
  EXPECT_NE(text.find("\t48000         \t144000        \t96000         \tUnmuted\n"), std::string::npos) << text;
  // Section headings are letter-spaced, so this one search covers both the online and the offline
  // file heading.
  EXPECT_EQ(text.find("F I L E S"), std::string::npos);
  EXPECT_EQ(text.find("C L I P S"), std::string::npos);
  EXPECT_NE(text.find("P L U G - I N S  L I S T I N G\n"), std::string::npos);
  EXPECT_NE(text.find("M A R K E R S  L I S T I N G\n"), std::string::npos);
  // A marker row prints its position twice, and with samples as the chosen unit both columns read
  // 96000.
  EXPECT_NE(text.find("1   \t96000        \t96000             \tSamples  \tVerse"), std::string::npos) << text;

  // Only the track listing is switched off here; every other option keeps its default.
  const std::string withoutTracks = SessionInfoText::render(session, {.includeTrackEdls = false});
  EXPECT_EQ(withoutTracks.find("T R A C K"), std::string::npos);
}

TEST_F(SessionInfoTextTest, TheHeaderAndTimeCodePositionsFollowTheSessionsStartTimeCode) {
  // Clip positions still count from the start of the session, so only the printed time code moves:
  // sample 48000 is one second in and reads 01:00:01:00.
  session.timeline.startTimecode = "01:00:00:00";
  session.timeline.timecodeFps = 25;
  const std::string text = SessionInfoText::render(session, {.unit = TimelineUnit::timeCode});
  EXPECT_NE(text.find("SESSION START TIMECODE:\t01:00:00:00\nTIMECODE FORMAT:\t25 Frame\n"), std::string::npos)
      << text;
  // The Kick clip: at 1 s for 2 s; its length counts from zero.
  EXPECT_NE(text.find("\t01:00:01:00   \t01:00:03:00   \t00:00:02:00   \t"), std::string::npos) << text;
}

TEST_F(SessionInfoTextTest, CrLfLineBreaksReplaceEveryLineFeed) {
  const std::string lf = SessionInfoText::render(session);
  // The empty request keeps its defaults, so the two renders differ in the line break alone.
  const std::string crLf = SessionInfoText::render(session, {}, {.lineBreak = LineBreak::crLf});
  std::string expected;
  for (const char c : lf) {
    // The carriage return goes in first and the line feed follows from the shared line below,
    // turning "a\nb" into "a\r\nb".
    if (c == '\n') expected += '\r';
    expected += c;
  }
  EXPECT_EQ(crLf, expected);
}

TEST_F(SessionInfoTextTest, AafMediaReplacesEveryClipsSource) {
  // The five files collapse into one entry, and even the clip whose own file is offline names the
  // AAF file as its source.
  const std::string text = SessionInfoText::render(session, {}, {.aafMediaFile = "Conform.aaf"});
  EXPECT_NE(text.find("Kick                                    \tConform.aaf\n"), std::string::npos);
  EXPECT_NE(text.find("Gone-01                                 \tConform.aaf\n"), std::string::npos);
  EXPECT_NE(text.find("Conform.aaf                             \t" + SessionInfoText::hfsLocation(session.folder)),
            std::string::npos);
  // Searched with its extension, because the clip and track called Kick are still listed.
  EXPECT_EQ(text.find("Kick.wav"), std::string::npos);
  EXPECT_NE(text.find("# OF AUDIO FILES:\t1\n"), std::string::npos);
}

TEST_F(SessionInfoTextTest, NamesCannotBreakTheTable) {
  // Tabs separate columns and line breaks end rows, so each such character becomes one space. The
  // CR and LF pair therefore leaves two spaces before "Out".
  session.tracks[0].name = "Kick\tIn\r\nOut";
  // The clip finds its track by name, so it must carry the same raw name or its row would drop out
  // of the listing.
  session.clips[0].track = session.tracks[0].name;
  // The bytes are the UTF-8 forms of U+2028 and U+0085, both Unicode line breaks. The literal is
  // split because a hex escape would otherwise swallow the following A or B as further digits.
  session.clips[0].name = "Kick\xE2\x80\xA8" "A\xC2\x85" "B\vC\fD";
  const std::string text = SessionInfoText::render(session);
  EXPECT_NE(text.find("TRACK NAME:\tKick In  Out\n"), std::string::npos) << text;
  // Each multi-byte break also becomes a single space, giving 12 characters, and the padding to 30
  // is counted after the replacement.
  EXPECT_NE(text.find("\tKick A B C D                  \t0:01.000"), std::string::npos) << text;
  EXPECT_NE(text.find("Kick A B C D                            \tKick.wav\n"), std::string::npos) << text;
}

// Over the wire: the time format comes from whichever key the host reads, and what the stand-in
// cannot answer is refused.
class SessionInfoRequestTest : public StandInTest {};

TEST_F(SessionInfoRequestTest, TheHostReadsTheTimeFormatAndRefusesWhatItCannotWrite) {
  start(HostProfile::v2024_10());
  standIn->editSession([](SessionDocument& session) {
    session.tracks = {StandInTrack{.id = "t1", .name = "Kick"}};
    session.files = {StandInAudioFile{.id = "f1", .path = session.audioFolder() / "Kick.wav", .frames = 96000}};
    session.clips = {StandInClip{.id = "c1", .name = "Kick", .fileId = "f1", .track = "Kick", .start = 48000,
                                 .sourceStart = 0, .sourceEnd = 96000}};
  });
  auto client = connect(kLegacy5);
  // The argument is spliced between two commas of the JSON body, so it must be one complete key
  // and value without commas around it.
  const auto ask = [&](const std::string& fields) {
    return client.send(PTSLCommand::exportSessionInfoAsText,
                       R"({"output_type":"ESI_String","include_track_edls":true,"include_clip_list":true,)"
                       R"("include_file_list":true,"include_markers":false,"include_plugin_list":false,)" +
                           fields + R"(,"text_as_file_format":"UTF8"})");
  };
  // The clip has the fixture's numbers, so the row is the one the direct render gives in samples.
  EXPECT_NE(text(bodyOf(ask(R"("track_offset_options":"Samples")")), "session_info")
                .find("\t48000         \t144000        \t96000         \t"),
            std::string::npos);
  EXPECT_NE(text(bodyOf(ask(R"("track_offset_options":"MinSecs")")), "session_info")
                .find("\t0:01.000      \t0:03.000      \t0:02.000      \t"),
            std::string::npos);
  // An unsupported format is answered with an error that quotes the rejected value, not with text
  // in some default format.
  EXPECT_EQ(firstError(ask(R"("track_offset_options":"BarsBeats")")),
            std::make_pair(std::string("PT_InvalidParameter"), std::string("Unsupported time format 'BarsBeats'")));
  // The body carries nothing but the output type, and the refusal names that value.
  const auto toFile = client.send(PTSLCommand::exportSessionInfoAsText, R"({"output_type":"ESI_File"})");
  EXPECT_EQ(firstError(toFile).second, "Unsupported output type 'ESI_File'");
}

TEST(SessionInfoTextLocation, FoldersBecomeColonSeparatedLocationsOnTheVolume) {
  struct Case {
    const char* folder;
    const char* location;
  };
  // A trailing slash changes nothing, "." and ".." are resolved ("a/.." cancels out), and the root
  // is the volume name with its colon. A colon inside a folder name becomes a slash, since the
  // colon is the separator here.
  const Case cases[] = {
      {"/tmp/Song/Audio Files", "Macintosh HD:tmp:Song:Audio Files:"},
      {"/tmp/Song/Audio Files/", "Macintosh HD:tmp:Song:Audio Files:"},
      {"/tmp/./a/../Song", "Macintosh HD:tmp:Song:"},
      {"/", "Macintosh HD:"},
      {"/tmp/Take 1: Final", "Macintosh HD:tmp:Take 1/ Final:"},
  };
  // Printing the input folder shows which row of the table failed.
  for (const auto& c : cases) EXPECT_EQ(SessionInfoText::hfsLocation(c.folder), c.location) << c.folder;
}

}  // namespace
}  // namespace standin::testing

// The real plugin-host program on the real bundle: what the plug-in describes at each panel level,
// the pass-through audio, drop tasks refused by a panel without a handler, the drag export's rows,
// the images' exported names, and the help that lists every command and step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Orvin2PanelUI/Onboarding/DemoMaterials.h"
#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Platform/Bundle/Bundle.h"
#include "tests/StandIns/PluginHost/PluginHostProcess.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using testsupport::PluginHostRun;
using testsupport::RunPluginHost;

// The describe tests compare the whole output for equality, so indentation, line order and the
// final newline all count. The raw string needs its txt delimiter: the name "Orvin (Insert)"
// contains a closing parenthesis followed by a quote, which would end a raw string without one.
const char* const kInsertEffectText = R"txt(effect com.varda-co.aax.orvin2panel.insert
  names "Orvin (Insert)" "Orvn In" "OvI"
  categories 0
  role none
  component audioIn 0 audioOut 1 bufferLength 2 privateData 3 size 4 options 0 process native
  component properties 11=0x41564944 12=0x4F563249 13=0x4F563253 20001=0x00010002
  procs 0 1 6
  resources none
  properties 1152=1 351=1
  parameter "MasterBypassID" "Master Bypass" steps 2 type 0 automatable yes default "on" false "on" true "bypass"
)txt";

// Differs from the insert's text in its names, its role, component properties 12 and 13, and its
// one resource line. The audio component, the procs and the bypass parameter are the same in both,
// so a change to one of those needs an edit in both texts.
const char* const kPanelEffectText = R"txt(effect com.varda-co.aax.orvin2panel.panel
  names "Orvin" "Orvn"
  categories 0
  role 0x50000000
  component audioIn 0 audioOut 1 bufferLength 2 privateData 3 size 4 options 0 process native
  component properties 11=0x41564944 12=0x4F563250 13=0x4F56324E 20001=0x00010002
  procs 0 1 6
  resources 3 "Orvin2Panel_TabIcon.png"
  properties 1152=1 351=1
  parameter "MasterBypassID" "Master Bypass" steps 2 type 0 automatable yes default "on" false "on" true "bypass"
)txt";

// Printed once after the effects, however many of them were described. The "result" line is left
// out here because its number depends on the run: each test appends its own.
const char* const kPackageText = R"txt(manufacturer "Varda Co"
packages "Orvin Panel" "Orvin" "Orvn"
version 1
)txt";

// The comparison fixes the order as well as the content: insert first, panel last. PanelInWindow
// counts on the same order when it describes with 2 and takes the last effect of the collection as
// the one to open.
TEST(PluginHostDescribe, PanelLevelTwoDescribesTheInsertTwinThenThePanel) {
  const PluginHostRun run = RunPluginHost({"describe", "--panel-level", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, std::string(kInsertEffectText) + kPanelEffectText + kPackageText + "result 0\n");
}

// Level 3 stands beside 0 and 1 on purpose in this list: the panel is offered at exactly 2, not
// from 2 upwards. A test for "at least 2" in the plug-in would pass for 0 and 1 and fail here for
// 3.
TEST(PluginHostDescribe, HostsWithoutPanelSupportSeeOnlyTheInsertTwin) {
  for (const char* level : {"0", "1", "3"}) {
    const PluginHostRun run = RunPluginHost({"describe", "--panel-level", level});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, std::string(kInsertEffectText) + kPackageText + "result 0\n") << "level " << level;
  }
}

// The number after --refuse-descriptor counts descriptors in the order they are asked for: 1 hits
// the insert, 2 the panel. The other effect and the package lines must still appear, so a refusal
// may not end the description early. It shows in the trace and in the -20004 result, while the
// program itself still exits with 0.
TEST(PluginHostDescribe, ARefusedDescriptorCostsOnlyItsOwnEffect) {
  const PluginHostRun insertRefused = RunPluginHost({"describe", "--panel-level", "2", "--refuse-descriptor", "1"});
  ASSERT_EQ(insertRefused.exitCode, 0) << insertRefused.errors;
  EXPECT_EQ(insertRefused.output, std::string(kPanelEffectText) + kPackageText +
                                      "trace AAXPanel: the collection refused a descriptor for the Insert twin\n"
                                      "result -20004\n");

  const PluginHostRun panelRefused = RunPluginHost({"describe", "--panel-level", "2", "--refuse-descriptor", "2"});
  ASSERT_EQ(panelRefused.exitCode, 0) << panelRefused.errors;
  EXPECT_EQ(panelRefused.output, std::string(kInsertEffectText) + kPackageText +
                                     "trace AAXPanel: the collection refused a descriptor for the panel\n"
                                     "result -20004\n");
}

TEST(PluginHostProcess, AudioPassesThroughSeparateAndInPlaceAndSkipsEmptyBlocks) {
  // 1031 is 1024 + 7, so code that handles samples in groups of 2, 4, 8 or more has a remainder to
  // deal with at the end of the block. The exit code is only expected, not asserted, so that the
  // line by line report is compared even when a check inside the program failed.
  const PluginHostRun run = RunPluginHost({"process", "--frames", "1031"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(run.output,
            "separate buffers: output equals input: ok\n"
            "in place: audio unchanged: ok\n"
            "length 0: skipped: ok\n"
            "length -1: skipped: ok\n"
            "private data: untouched: ok\n"
            "process ok\n");
}

TEST(PluginHostHelp, ListsEveryCommandAndEveryStepOfOpen) {
  const PluginHostRun run = RunPluginHost({"--help"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  for (const char* command : {"describe", "process", "drop", "open", "compare", "drag-payload"}) {
    // The space after the command keeps a longer word that merely begins with it from counting as
    // a match.
    EXPECT_THAT(run.output, HasSubstr(std::string("plugin-host ") + command + " ")) << command;
  }
  // A step is checked only if it has a row here, so a new one needs its usage text added, spelled
  // as the help prints it.
  for (const char* step : {"click:<objectName>", "double-click:<objectName>", "right-click:<objectName>",
                           "drop:<objectName>=<path>[|<path>...]", "pick:<text>", "scroll-to-end:<objectName>",
                           "key:<keys>", "type:<text>", "type-file:<path>", "wait:<ms>", "wait-for:<objectName>", "wait-for-text:<objectName>=<text>",
                           "wait-for-true:<objectName>.<property>", "wait-for-false:<objectName>.<property>",
                           "wait-for-still:<objectName>", "wait-for-file:<path>",
                           "absent:<objectName>", "wait-for-hole:<cover>=<objectName>", "covered:<cover>=<objectName>",
                           "shot:<file.png>", "film:<folder>"}) {
    // The step must stand alone on a line indented by two spaces, with its explanation on the next
    // line indented by six. Without the leading newline "click:<objectName>" would already be
    // found inside "double-click:<objectName>", and a missing entry would go unnoticed.
    EXPECT_THAT(run.output, HasSubstr(std::string("\n  ") + step + "\n      ")) << step;
  }
  // A usage error points there.
  const PluginHostRun wrong = RunPluginHost({"opne"});
  // Exit code 2 means the command line was wrong. The tests of open below expect 1 when the
  // command ran but a step failed, and 0 when all steps passed.
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_THAT(wrong.errors, HasSubstr("unknown command: opne"));
  EXPECT_THAT(wrong.errors, HasSubstr("plugin-host --help"));
}

// A pick by visible text on the gallery's route picker (its page 5, no helper needed): only what an
// open pop-up shows can be picked, and the pick is the route the field then shows; the picker's
// rows are absent until it opens.
TEST(PluginHostOpenSteps, APickTakesTheRouteAnOpenPopoverShowsByItsText) {
  // A failed step does not stop the run: the later steps still execute and report, which lets one
  // launch cover both refusals and successes. The same pick of "Bus 10" fails before the click and
  // succeeds after it, and "Bus 2" is no longer on offer once the pick has been made.
  const PluginHostRun run = RunPluginHost(
      {"open", "--bundle", ORVIN_GALLERY_BUNDLE, "--instances", "5", "--step", "pick:Bus 10", "--step",
       "absent:routePickerRows", "--step", "click:galleryRoutePicker", "--step", "wait-for:routePickerRows", "--step",
       "absent:routePickerRows", "--step", "pick:Route destination", "--step", "pick:Bus 10", "--step",
       "wait-for-text:routeDestinationValue=Bus 10", "--step", "pick:Bus 2"});
  EXPECT_EQ(run.exitCode, 1) << "three picks find nothing to pick";
  // All the step lines are matched as one block, so they must appear in this order with nothing
  // printed between them.
  EXPECT_THAT(run.output, HasSubstr("step pick:Bus 10: FAILED no open pop-up shows Bus 10\n"
                                    "step absent:routePickerRows: done\n"
                                    "step click:galleryRoutePicker: done\n"
                                    "step wait-for:routePickerRows: done\n"
                                    "step absent:routePickerRows: FAILED a visible item named routePickerRows shows\n"
                                    "step pick:Route destination: FAILED no open pop-up shows Route destination\n"
                                    "step pick:Bus 10: done\n"
                                    "step wait-for-text:routeDestinationValue=Bus 10: done\n"
                                    "step pick:Bus 2: FAILED no open pop-up shows Bus 2\n"))
      << run.output << run.errors;
}

// What covers what, on the gallery's route picker: an item takes a press on its own middle; a
// malformed step or a missing item says so.
TEST(PluginHostOpenSteps, CoveredTellsWhetherAnItemTakesAPressOnAnothersMiddle) {
  // Three cases in one launch: an item covering itself, a step without the "=" that separates the
  // two names, and a well-formed step whose second item does not exist. The last two make the exit
  // code 1.
  const PluginHostRun run = RunPluginHost(
      {"open", "--bundle", ORVIN_GALLERY_BUNDLE, "--instances", "5", "--step", "covered:galleryRoutePicker=galleryRoutePicker",
       "--step", "covered:galleryRoutePicker", "--step", "covered:galleryRoutePicker=noSuchItem"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.output, HasSubstr("step covered:galleryRoutePicker=galleryRoutePicker: done\n"
                                    "step covered:galleryRoutePicker: FAILED the step takes <cover>=<objectName>\n"
                                    "step covered:galleryRoutePicker=noSuchItem: FAILED no visible item named noSuchItem\n"))
      << run.output << run.errors;
}

// A wait for a property goes on once the item has it true; a step without a property says so.
TEST(PluginHostOpenSteps, WaitForTrueGoesOnOnceTheItemHasThePropertyTrue) {
  // The second step has no dot, so there is no property to read. It is refused with a message
  // about its form, and that refusal alone accounts for the exit code 1.
  const PluginHostRun run =
      RunPluginHost({"open", "--bundle", ORVIN_GALLERY_BUNDLE, "--instances", "5", "--step",
                     "wait-for-true:galleryRoutePicker.enabled", "--step", "wait-for-true:galleryRoutePicker"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.output, HasSubstr("step wait-for-true:galleryRoutePicker.enabled: done\n"
                                    "step wait-for-true:galleryRoutePicker: FAILED a wait-for-true takes "
                                    "<objectName>.<property>\n"))
      << run.output << run.errors;
}

// The host's title strip above the gallery's panel counts each control's clicks, which a wait for
// false and one for true read: no click yet, then one on the control clicked and none beside it.
TEST(PluginHostOpenSteps, WaitForFalseGoesOnWhileTheItemHasThePropertyFalse) {
  // "clicks" is a count read as a truth value: 0 is false and 1 is true. Bypass is therefore
  // waited on as false, clicked, then waited on as true, while Compare must still read false after
  // that click. The last step names no property and is the one that turns the exit code to 1.
  const PluginHostRun run = RunPluginHost(
      {"open", "--bundle", ORVIN_GALLERY_BUNDLE, "--instances", "5", "--title-strip", "--step",
       "wait-for-false:HostTitleStripBypass.clicks", "--step", "click:HostTitleStripBypass", "--step",
       "wait-for-true:HostTitleStripBypass.clicks", "--step", "wait-for-false:HostTitleStripCompare.clicks", "--step",
       "wait-for-false:HostTitleStripBypass"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.output, HasSubstr("step wait-for-false:HostTitleStripBypass.clicks: done\n"
                                    "step click:HostTitleStripBypass: done\n"
                                    "step wait-for-true:HostTitleStripBypass.clicks: done\n"
                                    "step wait-for-false:HostTitleStripCompare.clicks: done\n"
                                    "step wait-for-false:HostTitleStripBypass: FAILED a wait-for-false takes "
                                    "<objectName>.<property>\n"))
      << run.output << run.errors;
}

// A shot in the middle of the steps writes the window as it is then, and the steps go on.
TEST(PluginHostOpenSteps, AShotWritesTheWindowAndTheStepsGoOn) {
  testsupport::TemporaryFolder folder("shot-step");
  const fs::path shot = folder.path() / "gallery.png";
  // The closing "shot:" has an empty file name and must fail, which is why the run is expected to
  // exit with 1 although the real shot was written.
  const PluginHostRun run = RunPluginHost({"open", "--bundle", ORVIN_GALLERY_BUNDLE, "--instances", "5", "--step",
                                           "shot:" + shot.string(), "--step", "wait:10", "--step", "shot:"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.output, HasSubstr("step shot:" + shot.string() + ": done\nstep wait:10: done\n"
                                    "step shot:: FAILED shot needs a file name\n"))
      << run.output << run.errors;
  std::ifstream png(shot, std::ios::binary);
  // Filled with zero bytes beforehand, so a missing or short file leaves zeros in place and shows
  // up as a failed comparison below.
  std::string signature(8, '\0');
  png.read(signature.data(), 8);
  // These are the eight fixed bytes every PNG file begins with. A hex escape takes in all hex
  // digits that follow it; \x89 ends where it should because P is not one.
  EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n") << "a PNG image at " << shot;
}

// A film writes the window at the pace the steps run, frame by frame, each named by its time since
// the film began; the next film goes on in its own folder, and an empty one stops filming.
TEST(PluginHostOpenSteps, AFilmWritesTheWindowEveryTenthOfASecondIntoItsFolderUntilTheNext) {
  testsupport::TemporaryFolder folder("film-step");
  const fs::path first = folder.path() / "first";
  const fs::path second = folder.path() / "second";
  // An empty "film:" is a valid step, unlike an empty "shot:", so this run has to exit with 0. The
  // first film spans the 650 ms wait and the second the 250 ms wait.
  const PluginHostRun run =
      RunPluginHost({"open", "--bundle", ORVIN_GALLERY_BUNDLE, "--instances", "5", "--step", "film:" + first.string(),
                     "--step", "wait:650", "--step", "film:" + second.string(), "--step", "wait:250", "--step", "film:",
                     "--step", "wait:300"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  // Returns the frame times of one film in milliseconds, ascending. The checks inside use EXPECT
  // because a gtest ASSERT returns without a value, which does not compile in a lambda that
  // returns the times.
  const auto frames = [](const fs::path& film) {
    std::vector<int> times;
    // The test never creates the film folders, so the program has to: directory_iterator throws on
    // a folder that does not exist, and the test fails there.
    for (const auto& entry : fs::directory_iterator(film)) {
      const std::string name = entry.path().filename().string();
      EXPECT_THAT(name, ::testing::MatchesRegex("[0-9]{6}\\.jpg")) << film;
      std::ifstream jpeg(entry.path(), std::ios::binary);
      std::string signature(3, '\0');
      jpeg.read(signature.data(), 3);
      EXPECT_EQ(signature, "\xff\xd8\xff") << "a JPEG image at " << entry.path();
      // "000300.jpg" becomes 300: std::stoi reads base 10 by default, so the leading zeros do not
      // turn the number into an octal one.
      times.push_back(std::stoi(name.substr(0, 6)));
    }
    // A directory is listed in no particular order, and the checks on the first, the last and the
    // i-th frame need the times ascending.
    std::sort(times.begin(), times.end());
    return times;
  };
  // The first at the film's start, then one each 100 ms (a busy machine may write fewer, a timer
  // may fire a little early) until the next film takes over; the last when filming stops.
  const std::vector<int> firstFrames = frames(first);
  // Has to be an assertion: front() and back() below are undefined on an empty vector.
  ASSERT_GE(firstFrames.size(), 3u);
  EXPECT_EQ(firstFrames.front(), 0);
  EXPECT_GE(firstFrames.back(), 300);
  // Only a lower bound on the pace: frame 3 is due at 300 ms and may come at 270 or later, never
  // sooner. Late or dropped frames pass, frames written too often do not. The cast keeps the
  // multiplication and the comparison in signed integers.
  for (std::size_t i = 1; i < firstFrames.size(); ++i) EXPECT_GE(firstFrames[i], 90 * static_cast<int>(i));
  const std::vector<int> secondFrames = frames(second);
  ASSERT_GE(secondFrames.size(), 2u);
  // Starts at 0 again although the first film ran before it: each film measures time from its own
  // beginning.
  EXPECT_EQ(secondFrames.front(), 0);
  // Frames at every 100 ms would end near 200 in a 250 ms film. Reaching 250 takes the extra frame
  // written when filming stops.
  EXPECT_GE(secondFrames.back(), 250);
}

// One row of the table below: the argument for --task, the line expected on the program's output,
// and a piece of the reason expected in its error stream.
struct RefusedDrop {
  const char* task;
  const char* answer;  // "task <id> <type> returned <result>"
  const char* logged;
};

// Tasks 11 to 14 are well formed, one of each known type, and fail with -20009 for lack of a
// handler. Tasks 15 to 19 have a bad argument and fail with -20043 and a reason, although no
// handler exists for them either, so the arguments are checked before the handler is looked for.
// Types the panel does not know, 20 and 21, get -20009 again.
TEST(PluginHostDrop, WithoutAHandlerEveryDropEndsAsAnErrorWithItsReason) {
  // For 't_sf' as hex the size must fit the track count at 4 bytes a track: task 11 names 2 tracks
  // and gives 16 digits, 8 bytes; task 16 also names 2 but gives 24 digits, 12 bytes, and is
  // refused. The backslashes in the question marks keep two of them and a following quote from
  // being read as a trigraph.
  const RefusedDrop drops[] = {
      {"AXdT id=11 t__#=i32:2 t_id=strs:a,b t_sf=hex:0200000002000100 h_em=u32:3 samp=i64:48000 tdat=str:clips",
       "task 11 AXdT returned -20009", "task 11 (DropToTrack) has no registered handler"},
      {"AXdL id=12 h_em=u32:1 samp=i64:480 tdat=str:clip", "task 12 AXdL returned -20009",
       "task 12 (DropToTimeline) has no registered handler"},
      {"AXdH id=13 h_em=u32:0 tdat=str:clip", "task 13 AXdH returned -20009",
       "task 13 (DropToHost) has no registered handler"},
      {"AXdF id=14 fpat=str:/tmp/out tdat=str:clip", "task 14 AXdF returned -20009",
       "task 14 (DropToFile) has no registered handler"},
      {"AXdT id=15 t__#=i32:0 t_id=strs:a t_sf=u32:2 h_em=u32:1 samp=i64:0 tdat=str:x", "task 15 AXdT returned -20043",
       "task 15 (DropToTrack) refused: num_tracks is 0; a drop to track with no track is not a drop"},
      {"AXdT id=16 t__#=i32:2 t_id=strs:a,b t_sf=hex:020000000200000002000000 h_em=u32:1 samp=i64:0 tdat=str:x",
       "task 16 AXdT returned -20043", "task 16 (DropToTrack) refused: argument 't_sf' is 12 bytes, expected 8"},
      {"AXdF id=17 fpat=str:relative tdat=str:clip", "task 17 AXdF returned -20043",
       "task 17 (DropToFile) refused: file_directory is not an absolute path"},
      {"AXdH id=18 h_em=u32:10 tdat=str:clip", "task 18 AXdH returned -20043",
       "task 18 (DropToHost) refused: host_edit_mode names base 0xa, which this build does not implement"},
      {"AXdL id=19 h_em=u32:1 samp=i64:0", "task 19 AXdL returned -20043",
       "task 19 (DropToTimeline) refused: argument 'tdat' is missing"},
      {"ABCD id=20", "task 20 ABCD returned -20009", "task 20 is type 'ABCD', which this panel does not implement"},
      {"0 id=21", "task 21 ?\?\?\? returned -20009", "task 21 is type '?\?\?\?', which this panel does not implement"},
  };
  // All rows go through a single run of the program, so every row needs an id of its own;
  // otherwise one task's answer could satisfy the check of another.
  std::vector<std::string> arguments{"drop", "--instances", "7,8"};
  for (const RefusedDrop& drop : drops) {
    arguments.push_back("--task");
    arguments.push_back(drop.task);
  }
  const PluginHostRun run = RunPluginHost(arguments);
  // A task that ends in an error is an ordinary outcome for the program: the error appears in the
  // task's answer, and the exit code stays 0.
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  for (const RefusedDrop& drop : drops) {
    // The "done 3" line must follow the answer directly, for refused and unknown tasks as well as
    // for those without a handler: no drop may be left unfinished.
    EXPECT_THAT(run.output, HasSubstr(std::string(drop.answer) + "\n  done 3\n")) << drop.task;
    EXPECT_THAT(run.errors, HasSubstr(drop.logged)) << drop.task;
  }
  EXPECT_THAT(run.output, Not(HasSubstr("result")));
  // Two panel views, one library load; the product's library, asked on the host's main thread,
  // declares no handler: nothing is installed and nothing about it is logged, and both views open.
  EXPECT_EQ(run.errorLinesWith("UI library loaded: libOrvin2PanelUI.so").size(), 1u) << run.errors;
  // The refusals above say "registered handler", so they do not trip this check. Rewording them to
  // contain "task handler" would make it fail.
  EXPECT_THAT(run.errors, Not(HasSubstr("task handler"))) << run.errors;
  EXPECT_EQ(run.errorLinesWith("created the panel view controller for instance 7").size(), 1u) << run.errors;
  EXPECT_EQ(run.errorLinesWith("created the panel view controller for instance 8").size(), 1u) << run.errors;
}

TEST(PluginHostDrop, AHostWhoseSetDoneWaitsForACancelOnAnotherThreadIsNotBlocked) {
  // If the panel held a lock while calling SetDone and the cancel needed that lock, each thread
  // would wait for the other and the run would not finish. The expected text has the cancel
  // returning just before the task's own answer.
  const PluginHostRun run =
      RunPluginHost({"drop", "--cancel-during-setdone", "--task", "AXdL id=5 h_em=u32:1 samp=i64:0 tdat=str:clip"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_THAT(run.output, HasSubstr("cancel from another thread during SetDone returned\ntask 5 AXdL returned -20009"));
}

struct DragRow {
  std::vector<std::string> arguments;
  const char* logged;  // null: a payload is expected
};

TEST(PluginHostDragPayload, ValidClipsGetAPayloadTheHostCanRead) {
  // Kind 1 is given unit 7 and tempo 0, yet a payload comes back, with unit 1: for this kind
  // neither value is a reason to refuse. The stem is passed in hex and printed in decimal,
  // 0x00010002 being 65536 + 2 = 65538.
  const PluginHostRun plain = RunPluginHost({"drag-payload", "--kind", "1", "--stem", "0x00010002", "--rate", "44100",
                                             "--duration", "2.5", "--unit", "7", "--tempo", "0", "--file",
                                             "/audio/kick.wav", "--clip", "Kick", "--instance", "7"});
  ASSERT_EQ(plain.exitCode, 0) << plain.errors;
  EXPECT_THAT(plain.output, HasSubstr("clip type 1 stemFormat 65538 sampleRate 44100 duration 2.5 unit 1 tempo 0 file "
                                      "\"/audio/kick.wav\" name \"Kick\" instance 7\n"));
  // An accepted clip logs nothing under this tag; the refusals below log exactly one line.
  EXPECT_TRUE(plain.errorLinesWith("[bridge]").empty()) << plain.errors;

  // For kind 2 unit and tempo do count, and they come back as given. The accented letter takes two
  // bytes in UTF-8 and has to survive in both the path and the name.
  const PluginHostRun tempo = RunPluginHost({"drag-payload", "--kind", "2", "--stem", "0x00000001", "--rate", "48000",
                                             "--duration", "8", "--unit", "2", "--tempo", "96.5", "--file",
                                             "/audio/loop é.wav", "--clip", "Loop é", "--instance", "8"});
  ASSERT_EQ(tempo.exitCode, 0) << tempo.errors;
  EXPECT_THAT(tempo.output, HasSubstr("clip type 2 stemFormat 1 sampleRate 48000 duration 8.0 unit 2 tempo 96.5 file "
                                      "\"/audio/loop é.wav\" name \"Loop é\" instance 8\n"));
}

TEST(PluginHostDragPayload, EveryRefusalAnswersNullWithOneBridgeLine) {
  // A complete set of good values except for --kind, which each row adds itself. A row therefore
  // spells out only what it changes, and its refusal can be traced to that change.
  const std::vector<std::string> valid{"--rate", "48000", "--duration", "1", "--file", "/a.wav", "--clip", "A",
                                       "--instance", "7"};
  const auto with = [&](std::vector<std::string> changes) {
    // The last value of an option counts: the changes come after the valid defaults.
    std::vector<std::string> arguments{"drag-payload"};
    arguments.insert(arguments.end(), valid.begin(), valid.end());
    arguments.insert(arguments.end(), changes.begin(), changes.end());
    return arguments;
  };
  // The order of the checks shows in the second row: both the name and the rate are bad, and the
  // text is what gets reported. Its name is invalid UTF-8 because the byte C3 must be followed by
  // a continuation byte, which "(" is not. The nan rows matter because every ordering comparison
  // with nan is false, so a plain "<= 0" test would let it through. The last row is the smallest
  // positive double and must pass.
  const DragRow rows[] = {
      {with({"--kind", "1", "--file", ""}), "dragPayload: filePath and clipName must be non-empty UTF-8"},
      {with({"--kind", "1", "--clip", "\xC3(", "--rate", "0"}), "dragPayload: filePath and clipName must be non-empty UTF-8"},
      {with({"--kind", "1", "--rate", "0"}), "dragPayload: sampleRate and duration must be positive"},
      {with({"--kind", "1", "--duration", "0"}), "dragPayload: sampleRate and duration must be positive"},
      {with({"--kind", "1", "--duration", "-1"}), "dragPayload: sampleRate and duration must be positive"},
      {with({"--kind", "1", "--duration", "inf"}), "dragPayload: sampleRate and duration must be positive"},
      {with({"--kind", "1", "--duration", "nan"}), "dragPayload: sampleRate and duration must be positive"},
      {with({"--kind", "1", "--stem", "0xFF9C0000"}), "dragPayload: AAX_eStemFormat_None cannot describe a clip"},
      {with({"--kind", "1", "--instance", "4294967295"}), "dragPayload: the instance id is the AAX undefined sentinel"},
      {with({"--kind", "2", "--unit", "3", "--tempo", "120"}), "dragPayload: unknown duration unit 3"},
      {with({"--kind", "2", "--unit", "1", "--tempo", "0"}), "dragPayload: a tempo payload needs a positive tempo"},
      {with({"--kind", "2", "--unit", "1", "--tempo", "-120"}), "dragPayload: a tempo payload needs a positive tempo"},
      {with({"--kind", "2", "--unit", "1", "--tempo", "nan"}), "dragPayload: a tempo payload needs a positive tempo"},
      {with({"--kind", "3"}), "dragPayload: unknown drag kind 3"},
      {with({"--kind", "1", "--duration", "4.9406564584124654e-324"}), nullptr},
  };
  // Each row starts a program of its own, so the single log line counted below can only belong to
  // that row.
  for (const DragRow& row : rows) {
    const PluginHostRun run = RunPluginHost(row.arguments);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    if (row.logged == nullptr) {
      EXPECT_THAT(run.output, HasSubstr("payload {")) << "the smallest positive duration passes";
      continue;
    }
    // A refusal is an answer, not a failure: the exit code is 0 and the output is this line and
    // nothing else.
    EXPECT_EQ(run.output, "payload null\n") << row.logged;
    const std::vector<std::string> lines = run.errorLinesWith("[bridge]");
    // Guards front() below as well as the count: a refusal that logged nothing stops here.
    ASSERT_EQ(lines.size(), 1u) << run.errors;
    EXPECT_THAT(lines.front(), testing::EndsWith(row.logged));
  }
}

// Reads the dynamic symbol table through nm, leaving out names the image only imports. If nm
// cannot be started or fails, the set comes back empty, and the caller's comparison then fails
// with all its names missing.
std::set<std::string> ExportedNames(const std::string& image) {
  // The command goes through a shell and the plug-in image has a space in its file name, so an
  // unquoted path would be split into two arguments.
  const std::string command = "nm -D --defined-only " + testsupport::ShellQuoted(image);
  FILE* pipe = ::popen(command.c_str(), "r");
  std::set<std::string> names;
  if (pipe == nullptr) return names;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    // A defined symbol is printed as address, type letter and name. A line with fewer fields fails
    // the extraction and is skipped.
    std::istringstream fields(line);
    std::string address, type, name;
    // Lower-case types are local symbols the dynamic table keeps but does not export.
    if (fields >> address >> type >> name && type.size() == 1 && std::isupper(static_cast<unsigned char>(type[0]))) {
      names.insert(name);
    }
  }
  ::pclose(pipe);
  return names;
}

// Set equality works both ways: a lost entry point fails, and so does a symbol that became visible
// by accident. Weak symbols, types W and V, count as exported too. A deliberate new export has to
// be added to the list of its image.
TEST(PluginBundleImages, ExportOnlyTheirNamedEntryPoints) {
  EXPECT_EQ(ExportedNames(ORVIN_PRODUCT_PLUGIN_IMAGE),
            (std::set<std::string>{"ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory",
                                   "ACFCanUnloadNow", "ACFStartup", "ACFShutdown", "ACFGetSDKVersion",
                                   "AAXPanelTask_SetHandlerV1", "AAXPanelTask_SinkV1",
                                   "AAXPanelBridge_CopyDragPayloadV1"}));
  EXPECT_EQ(ExportedNames(ORVIN_PRODUCT_LIBRARY_IMAGE),
            (std::set<std::string>{"AAXPanelCopyManifestV1", "AAXPanelCreateViewControllerV1", "AAXPanelTaskHandlerV1"}));
}

TEST(PluginBundleImages, TheBundleCarriesEveryDemoStemTheWalkthroughCopies) {
  const std::filesystem::path audio = std::filesystem::path(ORVIN_PRODUCT_BUNDLE) / "Contents/Resources/DemoAudio";
  // The names come from the panel's own table, so an entry added there fails here until the bundle
  // has a .wav file of that name.
  for (const char* name : orvin2::DemoMaterials::kAudioNames) {
    const std::filesystem::path stem = audio / (std::string(name) + ".wav");
    std::ifstream in(stem, std::ios::binary);
    std::string header(12, '\0');
    in.read(header.data(), 12);
    // A WAV file starts with "RIFF", then four bytes of size, then "WAVE" at offset 8. The size
    // differs from file to file and is not compared.
    EXPECT_EQ(header.substr(0, 4), "RIFF") << stem;
    EXPECT_EQ(header.substr(8, 4), "WAVE") << stem;
  }
}

TEST(PluginBundleImages, TheBundleCarriesEveryNarrationClipTheWalkthroughNames) {
  const std::filesystem::path narration = std::filesystem::path(ORVIN_PRODUCT_BUNDLE) / "Contents/Resources/Narration";
  for (const orvin2::OnboardingBlock& block : orvin2::OnboardingCatalog::blocks()) {
    for (const orvin2::OnboardingStep& step : block.steps) {
      // The narration name is optional. Steps without one need no clip, and dereferencing the
      // empty optional below would be undefined.
      if (!step.audioName) continue;
      const std::filesystem::path clip = narration / (*step.audioName + ".flac");
      std::ifstream in(clip, std::ios::binary);
      std::string header(4, '\0');
      in.read(header.data(), 4);
      EXPECT_EQ(header, "fLaC") << clip;
    }
  }
}

TEST(PluginBundleImages, TheBundleHoldsItsImagesResourcesAndHelper) {
  const std::filesystem::path contents = std::filesystem::path(ORVIN_PRODUCT_BUNDLE) / "Contents";
  for (const char* part : {"Info.plist", "x86_64-linux/Orvin Panel.so", "Frameworks/libOrvin2PanelUI.so",
                           "Resources/Orvin2Panel_TabIcon.png", "Resources/collect_diagnostics.sh"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(contents / part)) << part;
  }
  std::ifstream plist(contents / "Info.plist", std::ios::binary);
  std::string header(8, '\0');
  plist.read(header.data(), 8);
  // The marker of a binary property list; the same content saved as XML text would fail here.
  EXPECT_EQ(header, "bplist00");
  const std::optional<platform::Bundle> bundle = platform::Bundle::at(ORVIN_PRODUCT_BUNDLE);
  ASSERT_TRUE(bundle.has_value());
  EXPECT_EQ(bundle->identifier(), "com.varda-co.aax.orvin2panel");
  EXPECT_EQ(bundle->infoString(platform::Bundle::kExecutableKey), "Orvin Panel");
  // Ties the bundle's Info.plist to the version this test was compiled with, so the two have to be
  // built together after a version change.
  EXPECT_EQ(bundle->shortVersion(), std::string(ORVIN_PROJECT_VERSION));
  EXPECT_TRUE(std::filesystem::is_regular_file(contents / "Resources/Orvin Extension.app/Contents/Info.plist"));
}

}  // namespace

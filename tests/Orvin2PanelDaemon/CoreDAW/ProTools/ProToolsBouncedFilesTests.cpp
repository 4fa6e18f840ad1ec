// The pieces of the bounced-file steps that stand on their own: reading a written file's format
// and wording how it differs from the request, and selecting the whole session through the
// workstation's menu (over the automation harness).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/BouncedFileFormat.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceFolders.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSelectAll.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Concurrency/CancellationError.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Writes 4800 frames at a constant level of 0.1, so the length in time depends on the rate: 0.1 s
// at 48000. The ASSERT leaves only this helper, not the calling test, so after a failed open the
// caller goes on and its own check of the read result has to stop it.
void writeSilence(const fs::path& file, int rate, int channels, int format) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(handle, nullptr) << sf_strerror(nullptr);
  // One value per channel per frame, 9600 for stereo, because sf_writef_float counts frames and
  // reads frames times channels values from the buffer.
  std::vector<float> samples(static_cast<std::size_t>(4800 * channels), 0.1f);
  sf_writef_float(handle, samples.data(), 4800);
  sf_close(handle);
}

TEST(BouncedFileFormatTest, ReadsWhatTheFileHolds) {
  ::testsupport::TemporaryFolder folder{"bounced-format"};
  struct Case {
    const char* name;
    int rate;
    int channels;
    int format;
    // The rate is worded in kHz with decimals only where needed (48000 gives 48, 176400 gives
    // 176.4). Float samples count as 32-bit, and the MP3 file, which has no bit depth, reads
    // "compressed" in its place.
    std::optional<std::string> summary;
  } cases[] = {
      {"a.wav", 48000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24, "2 ch, 48 kHz, 24-bit"},
      {"b.wav", 44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, "2 ch, 44.1 kHz, 32-bit"},
      {"c.aiff", 176400, 1, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, "1 ch, 176.4 kHz, 16-bit"},
      {"d.mp3", 44100, 2, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "2 ch, 44.1 kHz, compressed"},
  };
  for (const Case& c : cases) {
    writeSilence(folder.path() / c.name, c.rate, c.channels, c.format);
    const auto format = BouncedFileFormat::read(folder.path() / c.name);
    ASSERT_TRUE(format) << c.name;
    EXPECT_EQ(format->summary(), c.summary) << c.name;
  }
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read below.
  std::ofstream(folder.path() / "text.wav") << "not audio";
  EXPECT_FALSE(BouncedFileFormat::read(folder.path() / "text.wav"));
  EXPECT_FALSE(BouncedFileFormat::read(folder.path() / "missing.wav"));
  // A link is not followed, wherever it leads.
  fs::create_symlink(folder.path() / "a.wav", folder.path() / "link.wav");
  // The link's target was read successfully in the loop above, so the refusal comes from the link
  // itself and not from what it points to.
  EXPECT_FALSE(BouncedFileFormat::read(folder.path() / "link.wav"));
}

TEST(BouncedFileFormatTest, WordsEveryDifferenceInOrder) {
  struct Case {
    // Brace order is channels, rate, depth; a depth of 0 stands for a compressed file.
    BouncedFileFormat file;
    // With nullopt the channel count is left out of the comparison, so a one-channel file passes.
    std::optional<int> channels;
    int rate;
    int depth;
    // Differences are joined with commas in the order channels, rate, depth, each giving the
    // file's value first and the requested one second. A full match gives nullopt, not an empty
    // string.
    std::optional<std::string> expected;
  } cases[] = {
      {{2, 48000, 24}, 2, 48000, 24, std::nullopt},
      {{1, 44100, 24}, 2, 48000, 24, "1 channels instead of 2, 44.1 kHz instead of 48 kHz"},
      {{2, 48000, 32}, 2, 48000, 32, std::nullopt},         // 32-bit float asked as 32
      {{2, 48000, 24}, 2, 48000, 16, "24-bit instead of 16-bit"},
      {{2, 44100, 0}, 2, 44100, 24, std::nullopt},           // compressed: never refused for its depth
      {{1, 48000, 24}, std::nullopt, 48000, 24, std::nullopt},  // multiple mono: channels not compared
      {{2, 48000, 24}, 2, 32000, 24, "48 kHz instead of 32 kHz"},
      {{2, 88200, 16}, 1, 192000, 24, "2 channels instead of 1, 88.2 kHz instead of 192 kHz, 16-bit instead of 24-bit"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.file.mismatch(c.channels, c.rate, c.depth), c.expected) << c.file.summary();
  }
}

TEST(ProToolsBounceFoldersTest, TheSessionsBounceFolderAndTheUsersChoice) {
  varda::protools::SessionInfo session;
  // The path names the session document, and the bounce folder is its sibling: Song.ptx is dropped
  // and "Bounced Files" takes its place.
  session.path = "/Sessions/Song/Song.ptx";
  EXPECT_EQ(ProToolsBounceFolders::sessionBounceDirectory(session), fs::path("/Sessions/Song/Bounced Files"));
  // With no path there is no session folder to sit in, so the system's temporary folder is the
  // base.
  varda::protools::SessionInfo unsaved;
  EXPECT_EQ(ProToolsBounceFolders::sessionBounceDirectory(unsaved), fs::temp_directory_path() / "Bounced Files");

  // The custom directory counts only when isSessionFolder is false and the text holds more than
  // white space. Blankness decides the choice only: a directory that is used keeps its surrounding
  // spaces, as the last case shows.
  struct Case {
    std::optional<ExportLocation> location;
    fs::path expected;
  } cases[] = {
      {std::nullopt, "/Sessions/Song/Bounced Files"},
      {ExportLocation{.isSessionFolder = true, .customDirectory = "/Deliveries"}, "/Sessions/Song/Bounced Files"},
      {ExportLocation{.isSessionFolder = false, .customDirectory = " \t "}, "/Sessions/Song/Bounced Files"},
      {ExportLocation{.isSessionFolder = false, .customDirectory = " /Deliveries "}, " /Deliveries "},
  };
  for (const Case& c : cases) {
    ExportData data;
    data.location = c.location;
    EXPECT_EQ(ProToolsBounceFolders::bounceDirectory(data, session), c.expected);
  }
}

TEST(ProToolsSelectAllTest, PressesEditSelectAllOnlyWithTheWorkstationInFront) {
  struct Case {
    const char* label;
    bool menuItem;
    bool inFront;
    int presses;
    std::optional<std::string_view> failure;
  } cases[] = {
      {"pressed", true, true, 1, std::nullopt},
      {"noSuchItem", false, true, 0, ProToolsSelectAll::kNotFound},
      {"notInFront", true, false, 0, ProToolsSelectAll::kNotInFront},
  };
  for (const Case& c : cases) {
    testsupport::AutomationHarness h;
    int presses = 0;
    if (c.menuItem) {
      h.ui.addMenuItem({"Edit", "Select All"}, [&] {
        ++presses;
        return platform::ax::AxError::success;
      });
    }
    if (c.inFront) {
      h.desktop.setFrontmost(testsupport::FakeDesktop::kProTools);
    } else {
      h.desktop.setFrontmost(testsupport::FakeDesktop::kOtherApp);
      // Refusing activations keeps the other application in front even when the workstation is
      // asked to come forward, which is what leads to kNotInFront.
      h.desktop.refuseActivations(1000);
    }
    WorkstationGate gate;
    ProToolsSelectAll selectAll(*h.automator, &gate);
    try {
      h.run([&] { selectAll.selectWholeSession({}); });
      // Reached only when the call returned, so a case that names a failure must have thrown
      // before this line.
      EXPECT_FALSE(c.failure) << c.label;
    } catch (const CoreError& e) {
      EXPECT_EQ(e.localizedDescription(), c.failure.value_or("")) << c.label;
    }
    // These checks run after success and failure alike: a refused call must have pressed nothing,
    // and the gate must be free again on either path.
    EXPECT_EQ(presses, c.presses) << c.label;
    EXPECT_FALSE(gate.isHeld()) << c.label;
  }
}

// The menu item is present and would count a press, so a count of zero shows that the stop,
// requested before the call, ended it ahead of the menu. It surfaces as CancellationError, not as
// one of the CoreError failures above.
TEST(ProToolsSelectAllTest, AStoppedJobPressesNothing) {
  testsupport::AutomationHarness h;
  int presses = 0;
  h.ui.addMenuItem({"Edit", "Select All"}, [&] {
    ++presses;
    return platform::ax::AxError::success;
  });
  WorkstationGate gate;
  ProToolsSelectAll selectAll(*h.automator, &gate);
  std::stop_source stop;
  stop.request_stop();
  EXPECT_THROW(selectAll.selectWholeSession(stop.get_token()), platform::CancellationError);
  EXPECT_EQ(presses, 0);
}

}  // namespace
}  // namespace orvin2

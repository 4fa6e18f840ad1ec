// Collecting the audio files of a drop: folders at any depth, hidden entries, repeats and the
// file browser's order, on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Home/AudioFileCollector.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;

class AudioFileCollectorTest : public ::testing::Test {
 protected:
  // Parent folders are created first because an ofstream does not create them. The single byte
  // written is no audio, yet such files are expected in the results, so the collector cannot be
  // judging them by their content.
  fs::path make(const std::string& relative) {
    const fs::path file = folder_.path() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    return file;
  }
  fs::path at(const std::string& relative) const { return folder_.path() / relative; }

  testsupport::TemporaryFolder folder_{"home-collect"};
};

TEST_F(AudioFileCollectorTest, FoldersAreSearchedDeeplyWithoutHiddenEntriesOrNonAudio) {
  make("drop/Take 10.wav");
  make("drop/take 2.WAV");
  make("drop/notes.txt");
  make("drop/sub/deeper/Bass.flac");
  make("drop/sub/Lead.mp3");
  make("drop/.hidden.wav");
  make("drop/.cache/Ghost.wav");
  const fs::path hiddenPicked = make("picked/.Direct.aiff");
  make("empty/readme.txt");

  // The rules differ by how an entry is reached: a hidden file picked directly is kept, while one
  // found inside a folder is skipped. A folder without audio and a path that does not exist add
  // nothing and raise no error.
  const auto files = AudioFileCollector::collect({at("drop"), hiddenPicked, at("empty"), at("missing.wav")});

  // The order ignores case and compares numbers by value, so "take 2" precedes "Take 10".
  const std::vector<fs::path> expected{at("drop/sub/deeper/Bass.flac"), at("drop/sub/Lead.mp3"), at("drop/take 2.WAV"),
                                       at("drop/Take 10.wav"), hiddenPicked};
  EXPECT_EQ(files, expected);
}

TEST_F(AudioFileCollectorTest, RepeatsAreListedOnceInTheirFirstSpellingAndOrderIgnoresDropOrder) {
  const fs::path kick = make("drums/Kick 1.wav");
  const fs::path snare = make("drums/Snare.wav");
  const fs::path dotted = at("drums/../drums/./Kick 1.wav");
  // A link keeps its own entry beside its target.
  fs::create_symlink(snare, at("drums/Link.wav"));

  const auto files = AudioFileCollector::collect({dotted, snare, at("drums"), kick});

  // Four inputs give three files: kick appears as dotted, its first spelling.
  const std::vector<fs::path> expected{dotted, at("drums/Link.wav"), snare};
  EXPECT_EQ(files, expected);
  EXPECT_TRUE(AudioFileCollector::collect({}).empty());
}

}  // namespace
}  // namespace orvin2

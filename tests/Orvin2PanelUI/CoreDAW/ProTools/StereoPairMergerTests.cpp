/*
 * Checks the path from two mono files to one merged file: a side is read from each name, halves
 * are paired by folder and root, and a merge interleaves or averages them into a file in a folder
 * of its own below a given or default root. The pairing and naming tests work on path text alone,
 * while the merge tests write small WAV files to temporary folders and read the result back.
 * Limits are covered as well: memory held during a merge, inputs that are refused, and cleanup
 * when writing fails.
 */
#include "Orvin2PanelUI/CoreDAW/ProTools/StereoPairMerger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/StereoMergeError.h"
#include "Platform/Logging/LogCapture.h"
#include "Platform/Paths/Paths.h"
#include "tests/Orvin2PanelUI/CoreDAW/ProTools/StereoTestAudio.h"
#include "tests/Support/AllocationCounter.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using stereotest::ramp;
using stereotest::readWav;
using stereotest::writeWav;
using Side = StereoPairMerger::SideKind;
using Suffix = StereoPairMerger::SideSuffix;

// A side needs a dot or underscore followed by one final letter L or R in either case. What
// precedes the separator is the root and may be empty here: ".L" is a left side with root "",
// which pairing then refuses.
TEST(StereoPairMergerTests, SideSuffixOfNames) {
  struct Case {
    std::string name;
    std::optional<Suffix> expected;
  };
  const std::vector<Case> cases = {
      {"Vox.L", Suffix{Side::left, "Vox"}},    {"Vox_l", Suffix{Side::left, "Vox"}},
      {"Vox.R", Suffix{Side::right, "Vox"}},   {"Vox_r", Suffix{Side::right, "Vox"}},
      {"Chœur.L", Suffix{Side::left, "Chœur"}}, {".L", Suffix{Side::left, ""}},
      {"_r", Suffix{Side::right, ""}},         {"L", std::nullopt},
      {"Vox L", std::nullopt},                 {"Vox-L", std::nullopt},
      {"VoxL", std::nullopt},                  {"Vox.Left", std::nullopt},
      {"", std::nullopt},                      {"Vox.L ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StereoPairMerger::sideSuffix(c.name), c.expected) << c.name;
}

TEST(StereoPairMergerTests, DetectsPairsByNameInOneFolder) {
  using Single = StereoPairMerger::Single;
  using Pair = StereoPairMerger::StereoPair;
  using Sources = std::vector<StereoPairMerger::ImportSource>;
  // Never created on disk: pairs are found from the paths alone, without opening a file.
  const fs::path d = "/drop";
  struct Case {
    std::vector<fs::path> files;
    Sources expected;
  };
  const std::vector<Case> cases = {
      {{d / "Vox_L.wav", d / "Vox_R.wav", d / "Pad.wav"}, {Pair{d / "Vox_L.wav", d / "Vox_R.wav", "Vox"}, Single{d / "Pad.wav"}}},
      // The pair stands where its earlier half stood.
      {{d / "Vox_R.wav", d / "Pad.wav", d / "Vox_L.wav"}, {Pair{d / "Vox_L.wav", d / "Vox_R.wav", "Vox"}, Single{d / "Pad.wav"}}},
      // The first claim on a side wins; the second stays single.
      {{d / "Vox_L.wav", d / "Vox.L.wav", d / "Vox_R.wav"},
       {Pair{d / "Vox_L.wav", d / "Vox_R.wav", "Vox"}, Single{d / "Vox.L.wav"}}},
      // Separator and extension may differ; the side letter ignores case, the root does not.
      {{d / "Bass.L.wav", d / "Bass_R.aif"}, {Pair{d / "Bass.L.wav", d / "Bass_R.aif", "Bass"}}},
      {{d / "kick_l.wav", d / "kick_R.wav"}, {Pair{d / "kick_l.wav", d / "kick_R.wav", "kick"}}},
      {{d / "kick_L.wav", d / "Kick_R.wav"}, {Single{d / "kick_L.wav"}, Single{d / "Kick_R.wav"}}},
      {{d / "Piano_L", d / "Piano_R"}, {Pair{d / "Piano_L", d / "Piano_R", "Piano"}}},
      // Never across folders, never an empty root, a one-letter stem or a space before the letter.
      {{"/a/Vox_L.wav", "/b/Vox_R.wav"}, {Single{"/a/Vox_L.wav"}, Single{"/b/Vox_R.wav"}}},
      {{d / "_L.wav", d / "_R.wav"}, {Single{d / "_L.wav"}, Single{d / "_R.wav"}}},
      {{d / "L.wav", d / "R.wav"}, {Single{d / "L.wav"}, Single{d / "R.wav"}}},
      {{d / "Keys L.wav", d / "Keys R.wav"}, {Single{d / "Keys L.wav"}, Single{d / "Keys R.wav"}}},
      {{}, {}},
  };
  // Sources are compared as a whole list, so their order counts as well as the pairing.
  for (const Case& c : cases) {
    EXPECT_EQ(StereoPairMerger::detectPairs(c.files), c.expected) << testing::PrintToString(c.files);
  }
}

// A merge streams: it holds one buffer per input and one for the output, each of one block, however
// long the files are.
TEST(StereoPairMergerTests, AMergeHoldsThreeBlockBuffersWhateverTheFilesLength) {
  testsupport::TemporaryFolder folder("stereo-merger");
  constexpr std::size_t kBlock = StereoPairMerger::kBlockFrames;
  // Fails the build when the block size changes, since the lengths and byte bounds in these tests
  // are chosen around 65536 frames.
  static_assert(kBlock == 65536);
  // Two mono input blocks and one stereo output block make 4 * 65536 floats, which is 1,048,576
  // bytes at four bytes each.
  constexpr std::size_t kBuffersBytes = (kBlock + kBlock + 2 * kBlock) * sizeof(float);
  // The first length ends in a partial block of 17 frames and the second is an exact multiple.
  // Both must meet the same bounds, so memory that grows with the file length fails the test.
  for (const std::size_t frames : {3 * kBlock + 17, 9 * kBlock}) {
    writeWav(folder.path() / "Pad_L.wav", ramp(frames, -20000, 1));
    writeWav(folder.path() / "Pad_R.wav", ramp(frames, 20000, -1));
    // Created after the inputs are written, so that the ramps, which are larger than a block, stay
    // out of the measurement.
    const testsupport::AllocationCounter counter;
    StereoPairMerger::run(folder.path() / "Pad_L.wav", folder.path() / "Pad_R.wav", "Pad",
                          StereoPairMerger::MergeMode::interleave, folder.path() / "merge");
    EXPECT_GE(counter.peakBytes(), kBuffersBytes) << frames;
    // The 65,536 bytes of slack cover small allocations such as paths and file state. Even one
    // more mono block would need 262,144 bytes and break the bound.
    EXPECT_LT(counter.peakBytes(), kBuffersBytes + 64 * 1024) << frames << ": no fourth buffer";
  }
}

TEST(StereoPairMergerTests, InterleavesTwoMonoFilesSampleExactPaddingTheShorter) {
  testsupport::TemporaryFolder folder("stereo-merger");
  // With 65536 frames to a block, the left side needs a second block of 4464 frames. The right
  // side ends inside the first, so silence has to fill the rest of that block and all of the next.
  const auto left = ramp(70000, -32768, 1);  // longer than one chunk, full scale included
  const auto right = ramp(50000, 32767, -1);
  writeWav(folder.path() / "Pad.L.wav", left);
  writeWav(folder.path() / "Pad.R.wav", right);
  // Has to exist before the merge runs, because the length warning is logged during it.
  platform::LogCapture capture({.subsystem = "com.varda.Orvin2", .category = "audio"});

  const fs::path merged = StereoPairMerger::run(folder.path() / "Pad.L.wav", folder.path() / "Pad.R.wav", "Pad",
                                                StereoPairMerger::MergeMode::interleave, folder.path() / "merge");

  EXPECT_EQ(merged.filename(), "Pad.wav");
  // The file lies two levels below the given root, in a folder made for this merge, so its name
  // can stay plain "Pad.wav".
  EXPECT_EQ(merged.parent_path().parent_path(), folder.path() / "merge");
  const stereotest::WavContents contents = readWav(merged);
  EXPECT_EQ(contents.channels, 2);
  EXPECT_EQ(contents.sampleRate, 48000);
  EXPECT_EQ(contents.samples, stereotest::interleaved(left, right));
  EXPECT_THAT(capture.messages(),
              testing::Contains("StereoPairMerger 'Pad': channel lengths differ (70000 vs 50000) — padding the "
                                "shorter with silence"));
}

TEST(StereoPairMergerTests, AveragesBothSidesIntoOneChannel) {
  testsupport::TemporaryFolder folder("stereo-merger");
  writeWav(folder.path() / "l.wav", {1000, -2000, 300});
  writeWav(folder.path() / "r.wav", {3000, 2000, 301});
  const fs::path merged = StereoPairMerger::run(folder.path() / "l.wav", folder.path() / "r.wav", "Sum",
                                                StereoPairMerger::MergeMode::average, folder.path());
  const stereotest::WavContents contents = readWav(merged);
  EXPECT_EQ(contents.channels, 1);
  // Each output sample is the mean of its pair: (1000 + 3000) / 2 = 2000, (-2000 + 2000) / 2 = 0
  // and (300 + 301) / 2 = 300.5.
  EXPECT_EQ(contents.samples, (std::vector<std::int16_t>{2000, 0, 300}));  // 300.5 rounds to even
}

TEST(StereoPairMergerTests, RefusesHalvesThatCannotMakeOneStereoFile) {
  testsupport::TemporaryFolder folder("stereo-merger");
  writeWav(folder.path() / "mono48.wav", {1, 2, 3});
  writeWav(folder.path() / "mono44.wav", {1, 2, 3}, 44100);
  // Four samples over two channels give two frames.
  writeWav(folder.path() / "stereo.wav", {1, 2, 3, 4}, 48000, 2);
  writeWav(folder.path() / "empty.wav", {});
  struct Case {
    const char* left;
    const char* right;
    std::string message;
  };
  // Each message carries the name passed to run, and the values that clash in the order left,
  // right. Rates print with one decimal.
  const std::vector<Case> cases = {
      {"mono48.wav", "mono44.wav", "StereoPairMerger 'Gtr': sample rates differ (48000.0 vs 44100.0)"},
      {"stereo.wav", "mono48.wav", "StereoPairMerger 'Gtr': expected two mono files, got 2ch + 1ch"},
      {"empty.wav", "empty.wav", "StereoPairMerger 'Gtr': empty or invalid input"},
  };
  for (const Case& c : cases) {
    try {
      StereoPairMerger::run(folder.path() / c.left, folder.path() / c.right, "Gtr",
                            StereoPairMerger::MergeMode::interleave, folder.path() / "merge");
      // Reached only when run returns without throwing. It records a failure but lets the
      // remaining cases run.
      ADD_FAILURE() << c.message;
    } catch (const StereoMergeError& error) {
      EXPECT_EQ(error.kind(), StereoMergeError::Kind::invalidState);
      EXPECT_EQ(error.localizedDescription(), c.message);
      // The description adds a prefix for the error kind, while the localized text is the bare
      // message.
      EXPECT_EQ(error.description(), "Invalid state: " + c.message);
    }
  }
  // All cases share this root, so its absence shows that inputs are checked before any folder is
  // created.
  EXPECT_FALSE(fs::exists(folder.path() / "merge")) << "a refused merge writes nothing";
}

TEST(StereoPairMergerTests, PutsOneHalfOnItsSideWithSilenceOnTheOther) {
  testsupport::TemporaryFolder folder("stereo-merger");
  writeWav(folder.path() / "r.wav", {5, -6, 7});
  const fs::path merged =
      StereoPairMerger::runOneSided(folder.path() / "r.wav", Side::right, "Keys", folder.path() / "merge");
  const stereotest::WavContents contents = readWav(merged);
  EXPECT_EQ(contents.channels, 2);
  // Three mono frames become six samples. Left comes first in each frame, so a right half lands on
  // the odd indexes and zeros fill the even ones.
  EXPECT_EQ(contents.samples, (std::vector<std::int16_t>{0, 5, 0, -6, 0, 7}));
}

// The lane name comes from track names: whatever it holds, the merged file is one plain name inside
// its own merge folder.
TEST(StereoPairMergerTests, MergedFileNameStaysOnePlainNameInsideItsFolder) {
  const std::string longName(10000, 'a');
  // Each repeat is an "e" plus a combining accent, three bytes in UTF-8 and 9000 in all. A cut at
  // a fixed byte count can therefore fall inside a character or part it from its accent.
  const std::string longAccented = [] {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "e\u0301";
    return text;
  }();
  struct Case {
    std::string base;
    fs::path source;
    std::string expected;
  };
  // Separators and control characters each become an underscore, and so do leading dots:
  // "../../etc/passwd" turns its two leading dots and three slashes into underscores but keeps the
  // inner "..". The source's extension is kept, with ".wav" in place of a missing or overlong one.
  // The string holding a null byte needs its explicit length of 7, or it would end after "Vox".
  // The long name keeps 251 letters, which with ".wav" makes 255 bytes.
  const std::vector<Case> cases = {
      {"Pad", "/x/Pad.L.aif", "Pad.aif"},
      {"Pad", "/x/Pad_L", "Pad.wav"},
      {"../../etc/passwd", "/x/a.wav", "___.._etc_passwd.wav"},
      {"..", "/x/a.wav", "__.wav"},
      {".", "/x/a.wav", "_.wav"},
      {".hidden", "/x/a.wav", "_hidden.wav"},
      {"a/b", "/x/a.wav", "a_b.wav"},
      {std::string("Vox\0\n\t\x7f", 7), "/x/a.wav", "Vox____.wav"},
      {"", "/x/a.wav", "Stereo.wav"},
      {"Pad", "/x/a." + std::string(40, 'x'), "Pad.wav"},
      {longName, "/x/a.wav", std::string(251, 'a') + ".wav"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StereoPairMerger::mergedFileName(c.base, c.source), c.expected) << c.base.substr(0, 20);
  }
  const std::string accented = StereoPairMerger::mergedFileName(longAccented, "/x/a.wav");
  EXPECT_LE(accented.size(), platform::Paths::kMaxNameLength);
  // The 251 bytes kept of the plain long name would hold 83 of these three-byte pairs with two
  // bytes over, so the cut has to step back to a whole pair.
  EXPECT_TRUE(accented.ends_with("e\u0301.wav")) << "cut on a character boundary";

  testsupport::TemporaryFolder folder("stereo-merger");
  writeWav(folder.path() / "l.wav", {1});
  writeWav(folder.path() / "r.wav", {2});
  // The same kinds of name now go through a real merge. Any separator or ".." that survived would
  // change the folder two levels up, and an overlong name could not be created.
  for (const std::string& base : {std::string("../../escape"), std::string("/abs/path"), longName,
                                  std::string("a\nb\x01"), std::string("..")}) {
    const fs::path merged = StereoPairMerger::run(folder.path() / "l.wav", folder.path() / "r.wav", base,
                                                  StereoPairMerger::MergeMode::interleave, folder.path() / "merge");
    EXPECT_EQ(merged.parent_path().parent_path(), folder.path() / "merge") << base.substr(0, 20);
    EXPECT_TRUE(fs::is_regular_file(merged)) << base.substr(0, 20);
  }
}

// Merged files can be large: they go to the user's cache folder, on the home folder's disk, and
// not to the runtime folder, which is often a small memory-backed file system.
TEST(StereoPairMergerTests, MergesGoUnderTheUsersCacheFolder) {
  testsupport::TemporaryFolder folder("stereo-merger");
  const char* saved = std::getenv("XDG_CACHE_HOME");
  // Kept as a copy, since the setenv below may invalidate the pointer from getenv. An unset
  // variable is remembered as empty, so that it can be unset again.
  const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("XDG_CACHE_HOME", (folder.path() / "cache").c_str(), 1);
  writeWav(folder.path() / "l.wav", {1, 2, 3});
  writeWav(folder.path() / "r.wav", {4, 5, 6});

  // Called without a root, so the merge has to pick its default folder from the environment.
  const fs::path merged = StereoPairMerger::run(folder.path() / "l.wav", folder.path() / "r.wav", "Keys",
                                                StereoPairMerger::MergeMode::interleave);
  // Put back before the checks, which need only the returned path and not the variable.
  if (previous) {
    ::setenv("XDG_CACHE_HOME", previous->c_str(), 1);
  } else {
    ::unsetenv("XDG_CACHE_HOME");
  }
  EXPECT_EQ(merged.parent_path().parent_path(), folder.path() / "cache" / "Orvin2-StereoMerge");
  EXPECT_EQ(readWav(merged).samples, (std::vector<std::int16_t>{1, 4, 2, 5, 3, 6}));
}

// In a child process: merges under a file size limit of 64 KiB, which the merged file overruns, and
// exits 0 when the merge failed and left `root` empty.
[[noreturn]] void mergePastTheFileSizeLimit(const fs::path& left, const fs::path& right, const fs::path& root) {
  // The default action of SIGXFSZ ends the process, and then neither the merge's cleanup nor the
  // exit code below would be reached.
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of ending the process
  rlimit limit{};
  // Lowering the hard limit too cannot be undone by an ordinary process, which is one reason this
  // runs in a child.
  limit.rlim_cur = limit.rlim_max = 64 * 1024;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  try {
    StereoPairMerger::run(left, right, "Pad", StereoPairMerger::MergeMode::interleave, root);
    // _Exit skips destructors and exit handlers, so the child cannot delete the temporary folder
    // that its parent still uses.
    std::_Exit(3);  // the limit did not bite
  } catch (const std::exception&) {
  }
  std::error_code error;
  // Exit code 0 needs the root to exist and be empty. A leftover folder gives 1, and so does a
  // missing root, because is_empty then sets the error.
  std::_Exit(fs::is_empty(root, error) && !error ? 0 : 1);
}

// A merge whose writing fails part way (here the file size limit of the process, as a full disk
// would) removes its folder and partial file before the error reaches the caller.
TEST(StereoPairMergerTests, AMergeThatFailsWhileWritingLeavesNothingBehind) {
  testsupport::TemporaryFolder folder("stereo-merger");
  // At two bytes a sample, 200000 stereo frames take 800,000 bytes, and the first block alone
  // takes 262,144, far past the limit of 65,536. The inputs exceed it too, so they are written
  // before the limit is set.
  writeWav(folder.path() / "Pad.L.wav", ramp(200000, -20000, 1));
  writeWav(folder.path() / "Pad.R.wav", ramp(200000, 20000, -1));
  // The statement runs in a child process, so the file size limit and the ignored signal do not
  // reach the other tests.
  EXPECT_EXIT(mergePastTheFileSizeLimit(folder.path() / "Pad.L.wav", folder.path() / "Pad.R.wav", folder.path() / "merge"),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvin2

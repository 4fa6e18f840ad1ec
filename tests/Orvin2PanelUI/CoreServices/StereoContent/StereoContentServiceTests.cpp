// Dropped files prepared by the stereo rules, with real audio files written by the test: pairs
// merged (or kept as two files when they cannot be), fake-stereo and hard-panned files converted,
// every produced file recorded, and a reset that keeps a late resolve from recording anything.
#include "Orvin2PanelUI/CoreServices/StereoContent/StereoContentService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelUI/CoreDAW/ProTools/StereoTestAudio.h"
#include "tests/Support/QtEventLoopDriver.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using stereotest::interleaved;
using stereotest::ramp;
using stereotest::readWav;
using stereotest::writeWav;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Samples = std::vector<std::int16_t>;

// Runs StereoContentService over small WAV files that the fixture writes anew for each test, then
// checks the returned list, the files' samples and the service's records. A test builds a service
// with service() and passes dropped paths to resolve(), which turns the asynchronous call into a
// plain one by driving the Qt event loop. File names and contents set the case: L and R endings
// make a pair, and the content decides whether the result stays stereo. The samples in left_ are
// the yardstick for converted files, and services made within one test share the merge and temp
// folders.
class StereoContentServiceTest : public ::testing::Test {
 protected:
  StereoContentServiceTest() {
    fs::create_directories(drop(""));
    const Samples left = ramp(1000, -500, 1);
    const Samples right = ramp(1000, 700, -1);
    // One file each for equal channels, a silent second channel, and two channels that truly
    // differ.
    writeWav(drop("Fake.wav"), interleaved(left, left), 48000, 2);
    writeWav(drop("Left.wav"), interleaved(left, Samples(1000, 0)), 48000, 2);
    writeWav(drop("True.wav"), interleaved(left, right), 48000, 2);
    writeWav(drop("Piano_L.wav"), left);
    writeWav(drop("Piano_R.wav"), right);
    // Both Pad halves hold the same samples, so the merged file is itself fake stereo and goes on
    // to become mono; Piano's halves differ, so its merged file stays stereo.
    writeWav(drop("Pad_L.wav"), left);
    writeWav(drop("Pad_R.wav"), left);
    // The '.L' and '_R' endings still count as one pair, but the rates, 48000 and 44100, stop the
    // merge.
    writeWav(drop("Vox.L.wav"), left);
    writeWav(drop("Vox_R.wav"), right, 44100);
    writeWav(drop("Kick_L.wav"), left);
    left_ = left;
  }

  fs::path drop(const std::string& name) const { return folder_.path() / "drop" / name; }
  fs::path mergeRoot() const { return folder_.path() / "merge"; }
  fs::path tempRoot() const { return folder_.path() / "temp"; }

  // The service takes a function that returns the rules; the lambda holds its own copy because the
  // parameter is gone once this returns.
  std::unique_ptr<StereoContentService> service(StereoContentRules rules) {
    return std::make_unique<StereoContentService>([rules] { return rules; }, ImportTempFiles(tempRoot()), mergeRoot());
  }

  // Runs meanwhile after the coroutine has first suspended, then drives the loop until a result
  // arrives. Without a result it returns an empty list, so a test that expects files fails on the
  // size.
  std::vector<fs::path> resolve(StereoContentService& service, std::vector<fs::path> files,
                                const std::function<void()>& meanwhile = {}) {
    auto result = std::make_shared<std::optional<std::vector<fs::path>>>();
    // The lambda captures nothing because its closure dies with this statement while the coroutine
    // may go on; parameters live in the coroutine frame. The service is held by reference and has
    // to outlive the run.
    [](StereoContentService& s, std::vector<fs::path> f, auto out) -> QCoro::Task<void> {
      *out = co_await s.resolve(std::move(f));
    }(service, std::move(files), result);
    if (meanwhile) meanwhile();
    testsupport::driveQtEventLoop(clock_, [&] { return result->has_value(); });
    return result->value_or(std::vector<fs::path>{});
  }

  testsupport::TemporaryFolder folder_{"stereo-content"};
  platform::VirtualClock clock_;
  Samples left_;
  platform::LogCapture log_{{.subsystem = "com.varda.Orvin2", .category = "audio"}};
};

TEST_F(StereoContentServiceTest, TheDefaultRulesMergePairsAndConvertMonoInDisguise) {
  auto stereo = service(StereoContentRules{});
  const std::vector<fs::path> result =
      resolve(*stereo, {drop("Fake.wav"), drop("Piano_L.wav"), drop("Vox.L.wav"), drop("Left.wav"), drop("Piano_R.wav"),
                        drop("Pad_R.wav"), drop("Vox_R.wav"), drop("Kick_L.wav"), drop("True.wav"), drop("Pad_L.wav")});
  // Ten files less one for each merged pair, Piano and Pad, leave eight. A pair takes the place of
  // its earlier half even when it is not merged, so Vox_R moves up from seventh to follow Vox.L.
  ASSERT_EQ(result.size(), 8u);
  struct Row {
    std::size_t index;
    std::optional<std::string> original;  // none: nothing recorded
    FakeToMono verdict;
    StereoContentAction action;
    int channels;
  };
  const fs::path& padMono = result[5];  // at Pad_R's place, the earlier half
  const std::vector<Row> rows = {
      {0, drop("Fake.wav").string(), FakeToMono::fakeStereo, StereoContentAction::monoSum, 1},  // averaged
      {1, std::nullopt, FakeToMono::none, StereoContentAction::noConversion, 2},  // Piano_L/R merged
      {2, std::nullopt, FakeToMono::none, StereoContentAction::noConversion, 1},  // Vox.L: rates differ
      {3, std::nullopt, FakeToMono::none, StereoContentAction::noConversion, 1},  // Vox_R
      {4, drop("Left.wav").string(), FakeToMono::hardPannedLeft, StereoContentAction::monoLeft, 1},  // first channel
      {5, std::nullopt, FakeToMono::fakeStereo, StereoContentAction::monoSum, 1},  // Pad merged, then mono
      {6, std::nullopt, FakeToMono::none, StereoContentAction::noConversion, 1},  // Kick_L.wav alone
      {7, std::nullopt, FakeToMono::none, StereoContentAction::noConversion, 2},  // true stereo
  };
  for (const Row& row : rows) {
    const fs::path& file = result[row.index];
    EXPECT_EQ(stereo->verdict(file), row.verdict) << file;
    EXPECT_EQ(stereo->action(file), row.action) << file;
    EXPECT_EQ(readWav(file).channels, row.channels) << file;
    if (row.original) {
      EXPECT_EQ(stereo->originals().at(file), *row.original) << file;
    }
  }
  EXPECT_EQ(result[1].parent_path().parent_path(), mergeRoot());
  EXPECT_EQ(result[1].filename(), "Piano.wav");
  EXPECT_THAT(result, testing::IsSupersetOf({drop("Vox.L.wav"), drop("Vox_R.wav"), drop("Kick_L.wav"), drop("True.wav")}));
  EXPECT_EQ(result[2], drop("Vox.L.wav"));
  EXPECT_EQ(result[3], drop("Vox_R.wav"));
  // Averaging two equal channels gives back the same samples, so the mono sum matches left_
  // exactly.
  EXPECT_EQ(readWav(result[0]).samples, left_);
  EXPECT_EQ(readWav(result[4]).samples, left_);
  // Row 5 leaves its original blank because the merged file sits in a subfolder whose name the
  // test does not know; here its place under mergeRoot is checked instead.
  EXPECT_EQ(stereo->originals().at(padMono).parent_path().parent_path(), mergeRoot());
  EXPECT_TRUE(stereo->interleaved.contains(result[1]));
  EXPECT_TRUE(stereo->interleaved.contains(padMono)) << "converted from a merged pair";
  // Fake, Left and the merged Pad; the other five rows get their none and noConversion from
  // lookups that find no entry.
  EXPECT_EQ(stereo->verdicts().size(), 2u + 1u);
  EXPECT_THAT(log_.messages(), Contains("StereoPairMerger: 'Vox' not merged (Invalid state: StereoPairMerger 'Vox': "
                                        "sample rates differ (48000.0 vs 44100.0)) — loading L/R as two lanes"));
  EXPECT_THAT(log_.messages(), Contains("stereo-to-mono: 'Left.wav' (hardPannedLeft) → monoLeft [1 file(s)]"));
}

TEST_F(StereoContentServiceTest, OtherRulesSplitKeepPairsApartOrConvertNothing) {
  StereoContentRules split;
  split.monoContent = StereoContentAction::splitStereo;
  // Turns pair merging off, so the Piano halves come back as dropped.
  split.splitStereoContent = StereoContentAction::noConversion;
  auto splitting = service(split);
  const auto halves = resolve(*splitting, {drop("Fake.wav"), drop("Piano_L.wav"), drop("Piano_R.wav")});
  ASSERT_EQ(halves.size(), 4u);
  EXPECT_EQ(halves[0].filename(), "Fake_L.wav");
  EXPECT_EQ(halves[1].filename(), "Fake_R.wav");
  for (const fs::path& half : {halves[0], halves[1]}) {
    EXPECT_EQ(splitting->verdict(half), FakeToMono::fakeStereo);
    EXPECT_EQ(splitting->action(half), StereoContentAction::splitStereo);
    // Two produced files map to one original, so originals() cannot be inverted to a single file.
    EXPECT_EQ(splitting->originals().at(half), drop("Fake.wav"));
    EXPECT_EQ(readWav(half).samples, left_);
  }
  EXPECT_EQ(halves[2], drop("Piano_L.wav"));
  EXPECT_EQ(halves[3], drop("Piano_R.wav"));

  // Pair merging keeps its default here, which is why Pad still becomes one stereo file. Its
  // channels are equal, yet no verdict is recorded since nothing was converted.
  StereoContentRules none{.monoContent = StereoContentAction::noConversion,
                          .hardLeft = StereoContentAction::noConversion,
                          .hardRight = StereoContentAction::noConversion};
  auto keeping = service(none);
  const auto kept = resolve(*keeping, {drop("Fake.wav"), drop("Pad_L.wav"), drop("Pad_R.wav")});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], drop("Fake.wav"));
  EXPECT_EQ(readWav(kept[1]).channels, 2) << "pairs are still merged";
  EXPECT_THAT(keeping->verdicts(), IsEmpty());
  EXPECT_TRUE(keeping->interleaved.contains(kept[1]));

  EXPECT_THAT(resolve(*keeping, {}), IsEmpty());
}

TEST_F(StereoContentServiceTest, AResetDuringResolveRecordsNothing) {
  auto stereo = service(StereoContentRules{});
  const auto result = resolve(*stereo, {drop("Fake.wav"), drop("Pad_L.wav"), drop("Pad_R.wav")},
                              [&] { stereo->reset(); });
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(readWav(result[0]).channels, 1) << "the call still returns its files";
  EXPECT_THAT(stereo->verdicts(), IsEmpty());
  EXPECT_THAT(stereo->originals(), IsEmpty());
  EXPECT_THAT(stereo->interleaved, IsEmpty());
  // Empty records would also follow from a reset after the work was done; this line shows that the
  // reset came in while resolve was still running. The two verdicts are those of Fake and the
  // merged Pad.
  EXPECT_THAT(log_.messages(), Contains("stereo-to-mono: resolve superseded by reset — dropping 2 verdict(s)"));
}

}  // namespace
}  // namespace orvin2

// Silence detection over bin amplitudes and over pyramids: thresholds, merging across short
// silences, dropping short segments, and the rounding of durations to bins.
#include <gtest/gtest.h>

#include <vector>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/SilenceDetector.h"

namespace orvin::editor {
namespace {

using Segments = std::vector<SilenceDetector::Segment>;

// One amplitude per entry, 0.5 or 0, on either side of the 0.1 threshold used with them.
std::vector<float> bins(std::initializer_list<int> pattern) {
  std::vector<float> amplitudes;
  for (int on : pattern) amplitudes.push_back(on ? 0.5f : 0.0f);
  return amplitudes;
}

TEST(SilenceDetectorTest, RunsMergeAcrossShortSilencesAndShortOnesDrop) {
  struct Case {
    const char* what;
    std::vector<float> amplitudes;
    // The bin duration passed below is 1.0, so these count bins directly.
    double minSilence, minSegment;
    Segments expected;
  };
  // Segments are half-open. Merging comes before dropping: in 1,0,1,0,1 the gaps of one bin are
  // under 2, so the runs join into 0..5, long enough for a minimum of 4; dropping first would
  // leave nothing.
  const Case cases[] = {
      {"all quiet", bins({0, 0, 0}), 1, 1, {}},
      {"all loud", bins({1, 1, 1}), 1, 1, {{0, 3}}},
      {"exactly the threshold sounds", {0.1f, 0.1f}, 1, 1, {{0, 2}}},
      {"gap of minSilence stays apart", bins({1, 1, 0, 0, 1, 1}), 2, 1, {{0, 2}, {4, 6}}},
      {"gap one short merges", bins({1, 1, 0, 1, 1}), 2, 1, {{0, 5}}},
      {"short run dropped", bins({1, 0, 0, 0, 1, 1, 1}), 2, 3, {{4, 7}}},
      {"merging saves short runs", bins({1, 0, 1, 0, 1}), 2, 4, {{0, 5}}},
      {"zero durations count as one bin", bins({1, 0, 1}), 0, -1, {{0, 1}, {2, 3}}},
      {"NaN is quiet", {0.5f, std::nanf(""), 0.5f}, 1, 1, {{0, 1}, {2, 3}}},
      {"no amplitudes", {}, 1, 1, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SilenceDetector::segments(c.amplitudes, 1.0, 0.1f, c.minSilence, c.minSegment), c.expected) << c.what;
  }
  // Bins without a duration cannot measure anything, so even a loud one gives no segment.
  EXPECT_TRUE(SilenceDetector::segments(bins({1}), 0, 0.1f, 1, 1).empty());
}

TEST(SilenceDetectorTest, MinimumSilenceOfATenthIs19BinsAt48kHz) {
  // 256-sample bins at 48 kHz last 5.33 ms; 0.1 s is 18.75 bins, rounded to 19.
  const double binDuration = 256.0 / 48000.0;
  // 18 quiet bins are one short of the minimum and the runs merge; 19 keep them apart. Both runs
  // of 10 bins outlast the 0.01 s segment minimum.
  for (const auto& [gap, expectedSegments] : {std::pair{18, 1u}, std::pair{19, 2u}}) {
    std::vector<float> amplitudes(10, 0.5f);
    amplitudes.insert(amplitudes.end(), static_cast<std::size_t>(gap), 0.0f);
    amplitudes.insert(amplitudes.end(), 10, 0.5f);
    EXPECT_EQ(SilenceDetector::segments(amplitudes, binDuration, 0.1f, 0.1, 0.01).size(), expectedSegments) << gap;
  }
}

TEST(SilenceDetectorTest, PyramidsUseTheLargerMagnitudeAndAnAdaptiveThreshold) {
  // Peaks of 0.05 use the 0.01 floor; with a loud bin of 0.8 the threshold becomes 0.08.
  const PeakPyramid soft({-0.05f, 0, -0.02f}, {0.01f, 0.005f, 0.0f}, {}, 100);
  // The bins last 100 / 1000 = 0.1 s and have magnitudes 0.05, 0.005 and 0.02, so only the middle
  // one is under 0.01. The odd last digits are 3 * 0.1 in double, since segments compare exactly.
  EXPECT_EQ(SilenceDetector::segments(soft, 1000, std::nullopt, 0.1, 0.1),
            (Segments{{0, 0.1}, {0.2, 0.30000000000000004}}));
  const PeakPyramid loud({-0.05f, 0, -0.8f}, {0.01f, 0.005f, 0.0f}, {}, 100);
  EXPECT_EQ(SilenceDetector::segments(loud, 1000, std::nullopt, 0.1, 0.1), (Segments{{0.2, 0.30000000000000004}}));
  // A given threshold replaces the adaptive one, so the 0.05 bin sounds again beside the 0.8 one.
  EXPECT_EQ(SilenceDetector::segments(loud, 1000, 0.01f, 0.1, 0.1).size(), 2u);
  EXPECT_TRUE(SilenceDetector::segments(PeakPyramid(), 1000, std::nullopt, 0.1, 0.1).empty());
  EXPECT_TRUE(SilenceDetector::segments(loud, 0, std::nullopt, 0.1, 0.1).empty());
  // A tenth of the peak, but no less than the floor: 0.05 * 0.1 = 0.005 is raised to 0.01, while
  // 0.8 * 0.1 = 0.08 stands.
  EXPECT_FLOAT_EQ(SilenceDetector::adaptiveThreshold(0.05f, 0.1f, 0.01f), 0.01f);
  EXPECT_FLOAT_EQ(SilenceDetector::adaptiveThreshold(0.8f, 0.1f, 0.01f), 0.08f);
}

}  // namespace
}  // namespace orvin::editor

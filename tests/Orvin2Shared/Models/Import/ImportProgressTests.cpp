#include "Orvin2Shared/Models/Import/ImportProgress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace orvin2 {
namespace {

using enum ImportPhase;

TEST(ImportProgressTest, FractionWeighsEachPhase) {
  // connecting, importingTracks and routing weigh 2, 40 and 15: 57 in all.
  const std::vector<ImportPhase> plan{connecting, importingTracks, routing};
  const struct {
    std::int64_t phaseIndex;
    std::int64_t unitsDone;
    std::int64_t unitsTotal;
    double expected;
  } cases[] = {
      {0, 0, 0, 0.0},
      {1, 5, 10, (0.5 * 40 + 2) / 57},   // half-way through the tracks
      {1, 0, 0, 2.0 / 57},               // no countable units: the phase counts nothing yet
      {1, 7, 0, 2.0 / 57},               // units done without a total count nothing either
      {2, 1, 1, 1.0},                    // the last phase done
      {3, 0, 0, 1.0},                    // past the end: everything done
      {100, 0, 0, 1.0},
      {-1, 5, 10, 0.0},                  // before the start: nothing done
      {1, 30, 10, 1.0},                  // units past the total may not push past 1
      {0, 1000, 1, 1.0},
      {0, -5, 1, 0.0},                   // negative units may not go below 0
      {1, -1, 2, 0.0},                   // (-0.5 * 40 + 2) / 57 is below 0
      {1, std::numeric_limits<std::int64_t>::max(), 1, 1.0},
      {std::numeric_limits<std::int64_t>::min(), 0, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phaseIndex << " " << c.unitsDone << "/" << c.unitsTotal);
    const ImportProgress progress{plan, c.phaseIndex, "", c.unitsDone, c.unitsTotal};
    EXPECT_DOUBLE_EQ(progress.fraction(), c.expected);
  }
  EXPECT_NEAR((ImportProgress{plan, 1, "", 5, 10}.fraction()), 0.386, 0.001);
}

TEST(ImportProgressTest, FractionOfAnEmptyOrRepeatingPlan) {
  EXPECT_EQ((ImportProgress{{}, 0, "", 1, 1}.fraction()), 0.0);
  EXPECT_EQ((ImportProgress{{}, 5, "", 0, 0}.fraction()), 0.0);
  // A phase listed twice counts twice: 2 + 2 + 15, one connecting done.
  EXPECT_DOUBLE_EQ((ImportProgress{{connecting, connecting, routing}, 1, "", 0, 0}.fraction()), 2.0 / 19);
  // Never a negative zero.
  EXPECT_FALSE(std::signbit(ImportProgress{{routing}, 0, "", -1, 1}.fraction()));
}

}  // namespace
}  // namespace orvin2

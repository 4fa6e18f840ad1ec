/*
 * Checks how an export's result list turns into counts and a one-line summary, and which parts of
 * an outcome take part in equality. A table feeds outcomes through the two counters and the
 * message; a second test changes one field of a copy at a time.
 */
#include "Orvin2Shared/Models/Jobs/ExportOutcome.h"

#include <gtest/gtest.h>

namespace orvin2 {
namespace {

// The random id makes two calls with equal arguments compare unequal, so a test that needs equal
// results must copy one.
ExportOutcome::BounceResult mixBounce(std::optional<std::string> error = std::nullopt) {
  return {platform::Uuid::random(), "Mix", "WAV 48k", "Mix.wav", std::move(error)};
}

TEST(ExportOutcomeTest, CountsAndSuccessMessage) {
  const struct {
    ExportOutcome outcome;
    std::int64_t completed;
    std::int64_t failed;
    const char* expected;
  } cases[] = {
      {{}, 0, 0, "0 files rendered"},
      {{.requestedBounces = 1, .results = {mixBounce()}}, 1, 0, "1 file rendered"},
      {{.requestedBounces = 2, .results = {mixBounce(), mixBounce()}}, 2, 0, "2 files rendered"},
      {{.requestedBounces = 3, .results = {mixBounce(), mixBounce("Bounce timed out"), mixBounce()}}, 2, 1, "2 files rendered \u00B7 1 failed"},
      // An empty error text is still an error.
      {{.requestedBounces = 1, .results = {mixBounce("")}}, 0, 1, "0 files rendered \u00B7 1 failed"},
      {{.requestedBounces = 4, .skippedPrints = {"Drums", "Bass"}, .warnings = {"Marker missing"}},
       0,
       0,
       "0 files rendered \u00B7 2 skipped \u00B7 1 warning"},
      {{.requestedBounces = 9, .results = {mixBounce("x"), mixBounce("y")}, .skippedPrints = {"Vox"}, .warnings = {"a", "b"}},
       0,
       2,
       "0 files rendered \u00B7 2 failed \u00B7 1 skipped \u00B7 2 warnings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.outcome.completedBounces(), c.completed);
    EXPECT_EQ(c.outcome.failedBounces(), c.failed);
    // The counts cover results, not requests: the last row asks for 9 bounces but has two results,
    // so 0 + 2 equals 2.
    EXPECT_EQ(c.outcome.completedBounces() + c.outcome.failedBounces(), static_cast<std::int64_t>(c.outcome.results.size()));
    EXPECT_EQ(c.outcome.successMessage(), c.expected);
  }
}

TEST(ExportOutcomeTest, EqualityIncludesResultIdentityAndFolder) {
  const auto result = mixBounce();
  ExportOutcome a{.requestedBounces = 1, .results = {result}};
  ExportOutcome b = a;
  EXPECT_EQ(a, b);
  b.results[0].id = platform::Uuid::random();
  EXPECT_NE(a, b);
  // Restoring the copy first leaves the folder as the sole difference.
  b = a;
  b.outputDirectory = platform::FileUrl(std::filesystem::path("/tmp/Bounced Files"));
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace orvin2

// What every test program prints when its run ends, beyond GoogleTest's own summary. CTest runs a
// program once per test suite (cmake/OrvinGTestSuites.cmake), so a suite whose every case skipped
// must say so in a line of its own: GoogleTest's "[  SKIPPED ]" lines also appear when only some
// cases skipped, or beside failures, and CTest would then report the whole suite as skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

namespace testsupport {

class TestRunEnd final : public ::testing::EmptyTestEventListener {
 public:
  static constexpr const char* kEveryCaseSkipped = "[  SKIPPED ] every case of this run";

  // Adds the listener to this program's run.
  static void install() { ::testing::UnitTest::GetInstance()->listeners().Append(new TestRunEnd); }

 private:
  void OnTestProgramEnd(const ::testing::UnitTest& run) override {
    if (run.skipped_test_count() > 0 && run.successful_test_count() == 0 && run.failed_test_count() == 0 &&
        run.Passed()) {
      std::printf("%s\n", kEveryCaseSkipped);
      std::fflush(stdout);
    }
  }
};

}  // namespace testsupport

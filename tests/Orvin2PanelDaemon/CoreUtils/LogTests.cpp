/*
 * Pins the subsystem and category that each named logger carries, and checks that threads share
 * one logger object per category and that a capture filtered on the pair receives only matching
 * entries.
 */
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2PanelDaemon/CoreUtils/DaemonLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Logging/LogCapture.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;

TEST(LogTest, EachCategoryLoggerUsesTheProductSubsystemAndItsOwnCategory) {
  const std::pair<const platform::Logger*, std::string> cases[] = {
      {&Log::general(), "general"}, {&Log::ptsl(), "ptsl"},       {&Log::automation(), "automation"},
      {&Log::audio(), "audio"},     {&Log::network(), "network"},
  };
  for (const auto& [logger, category] : cases) {
    EXPECT_EQ(logger->subsystem(), "com.varda.Orvin2");
    EXPECT_EQ(logger->category(), category);
  }
  // The daemon's logger has a subsystem of its own, so a filter on the product's subsystem does
  // not select its entries.
  EXPECT_EQ(daemonLog().subsystem(), "com.varda-co.orvin2.panel-helper");
  EXPECT_EQ(daemonLog().category(), "daemon");
}

TEST(LogTest, TwoThreadsGetTheSameLoggerOfACategory) {
  const platform::Logger* seen[2] = {};
  // Each thread writes its own slot and the slots are read after both joins, so the test adds no
  // race. Comparing addresses proves one shared object, not two equal ones.
  std::thread first([&] { seen[0] = &Log::automation(); });
  std::thread second([&] { seen[1] = &Log::automation(); });
  first.join();
  second.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], &Log::automation());
}

TEST(LogTest, EntriesReachTheProcessLogUnderTheirCategory) {
  platform::LogCapture capture({.subsystem = "com.varda.Orvin2", .category = "network"});
  Log::network().error("sign-in failed: {}", 401);
  Log::general().error("not this one");
  EXPECT_THAT(capture.messages(), ElementsAre("sign-in failed: 401"));
}

}  // namespace
}  // namespace orvin2

// The bridge's road to a panel library on disk: a missing library, a library without a view export
// but with a task handler, and each library loaded once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "Platform/Logging/LogCapture.h"
#include "VardaAAXPanelKit/Shim/AAXPanelBridge.h"
#include "VardaAAXPanelKit/Shim/AAXPanelTaskRegistry.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

TEST(AAXPanelBridge, TheLibraryIsLookedForTwoFoldersAboveThePluginImage) {
  // Linked into this test program, the image is the program itself: <build>/tests/.../<program>.
  const std::optional<std::string> path = AAXPanelBridge_LibraryPath();
  ASSERT_TRUE(path.has_value());
  EXPECT_THAT(*path, testing::EndsWith("/Frameworks/libOrvin2PanelUI.so"));
  // Starts with old text, so the check below proves that the message is replaced and not merely
  // left alone.
  std::string error = "stale";
  EXPECT_EQ(AAXPanelBridge_LibraryHandle(std::nullopt, &error), nullptr);
  EXPECT_EQ(error, "Unable to locate the plug-in bundle on disk.");
  // An empty path is treated like no path, and a caller that does not want the reason may pass
  // null for it.
  EXPECT_EQ(AAXPanelBridge_LibraryHandle(std::string(), nullptr), nullptr);
}

TEST(AAXPanelBridge, AMissingLibraryGivesTheLoadersTextAndIsTriedAgain) {
  testsupport::TemporaryFolder folder("bridge");
  const std::string path = (folder.path() / "libOrvin2PanelUI.so").string();
  // Captures from before the first attempt, so the counts at the end cover every load in this
  // test.
  platform::LogCapture bridgeLog({.subsystem = "com.varda-co.orvin2panel", .category = "bridge"});

  std::string error;
  // No file exists at path yet. This failure must not be remembered, or the attempt after the copy
  // would fail as well.
  EXPECT_FALSE(AAXPanelBridge_MakeViewControllerFromLibrary(path, 7, &error));
  EXPECT_THAT(error, StartsWith("Unable to load the interface.\n"));
  EXPECT_THAT(error, HasSubstr(path));
  EXPECT_THAT(bridgeLog.messages(), testing::Contains(StartsWith("UI library unavailable: Unable to load the interface.")));

  // The library appears: the next attempt loads it, installs its task handler once, and reports
  // that it has no view export.
  std::filesystem::copy_file(ORVIN_TEST_HANDLER_LIBRARY, path);
  EXPECT_FALSE(AAXPanelBridge_MakeViewControllerFromLibrary(path, 7, &error));
  EXPECT_EQ(error, varda::panelkit::kBridgeNoViewExportMessage);
  EXPECT_FALSE(AAXPanelBridge_MakeViewControllerFromLibrary(path, 8, &error));
  // The handler went in during an earlier attempt, so this call reports success without installing
  // it again, and it clears the error text left by the call before.
  EXPECT_TRUE(AAXPanelBridge_RegisterTaskHandlerFromLibrary(path, &error));
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(varda::panelkit::AAXPanelTask::Registry::Shared()->Handler().has_value());

  const auto count = [&](const std::string& text) {
    const auto messages = bridgeLog.messages();
    return std::count(messages.begin(), messages.end(), text);
  };
  // Three calls followed the copy, yet loading and installing are logged once each. The missing
  // view export is logged twice, once for each request for a view controller.
  EXPECT_EQ(count("UI library loaded: libOrvin2PanelUI.so"), 1);
  EXPECT_EQ(count("the panel's drop-task handler is installed"), 1);
  EXPECT_EQ(count(varda::panelkit::kBridgeNoViewExportMessage), 2);
  // The task registry is shared by the whole program, so the handler is removed to keep it from
  // later tests.
  AAXPanelTask_SetHandlerV1(nullptr);
}

// Refuses with a reason. The text is a heap copy from strdup that is handed to the caller; the
// factory keeps no pointer to it.
AAXPanelViewControllerV1* BridgeTestFactoryRefusing(uint32_t, char** error) {
  *error = strdup("the panel is busy");
  return nullptr;
}

// Returns null and leaves the error untouched, so the bridge has to supply a message of its own.
AAXPanelViewControllerV1* BridgeTestFactoryGivingNothing(uint32_t, char**) { return nullptr; }

// The record is not null but carries version 7, so the bridge must check the version before it
// uses the rest. Being a global, it is not the caller's to free.
AAXPanelViewControllerV1 gBridgeTestOldRecord{7, {}, nullptr, nullptr, nullptr};
AAXPanelViewControllerV1* BridgeTestFactoryOldRecord(uint32_t, char**) { return &gBridgeTestOldRecord; }

const AAXPanelTaskHandlerContractV1* BridgeTestHandlerRefusing(uint32_t, char** error) {
  *error = strdup("no handler today");
  return nullptr;
}

// Reaches the task agent but is refused there with -20043, which shows that the agent's code is
// passed on in the message.
const AAXPanelTaskHandlerContractV1 gBridgeTestBadContract{2, {}, nullptr, nullptr, nullptr};
const AAXPanelTaskHandlerContractV1* BridgeTestHandlerBadContract(uint32_t, char**) { return &gBridgeTestBadContract; }

TEST(AAXPanelBridge, FactoriesAnswersBecomeMessages) {
  std::string error;
  // One string serves all the calls, so each check also shows that the text from the call before
  // was replaced.
  EXPECT_FALSE(AAXPanelBridge_ConsumeViewControllerFactory(nullptr, 1, &error));
  EXPECT_EQ(error, "The interface exports no panel factory.");
  EXPECT_FALSE(AAXPanelBridge_ConsumeViewControllerFactory(&BridgeTestFactoryRefusing, 1, &error));
  EXPECT_EQ(error, "the panel is busy");
  EXPECT_FALSE(AAXPanelBridge_ConsumeViewControllerFactory(&BridgeTestFactoryGivingNothing, 1, &error));
  EXPECT_EQ(error, "The panel factory returned nothing and gave no reason.");
  EXPECT_FALSE(AAXPanelBridge_ConsumeViewControllerFactory(&BridgeTestFactoryOldRecord, 1, &error));
  EXPECT_EQ(error, "The panel factory returned a controller record of version 7, not a panel view controller.");

  // Unlike a missing panel factory, a missing task handler factory is not an error: the call
  // returns false and clears the text. The record message left from above makes the empty check
  // meaningful.
  EXPECT_FALSE(AAXPanelBridge_ConsumeTaskHandlerFactory(nullptr, &error));
  EXPECT_TRUE(error.empty());
  EXPECT_FALSE(AAXPanelBridge_ConsumeTaskHandlerFactory(&BridgeTestHandlerRefusing, &error));
  EXPECT_EQ(error, "no handler today");
  EXPECT_FALSE(AAXPanelBridge_ConsumeTaskHandlerFactory(&BridgeTestHandlerBadContract, &error));
  EXPECT_EQ(error, "The panel's task handler was refused by the task agent (-20043). Rebuild the bundle and the "
                   "plug-in from the same kit.");
}

}  // namespace

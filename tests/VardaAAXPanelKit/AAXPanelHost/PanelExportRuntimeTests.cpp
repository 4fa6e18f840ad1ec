// The export runtime behind a panel library's entry points, with the product's declaration: the
// main-thread rule, the manifest bytes, the task contract version and the view controllers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelExportRuntime.h"

namespace {

namespace runtime = varda::panelkit::PanelExportRuntime;
using orvin2::Orvin2Panel;

// The product's declaration without its session graph: these tests are about the exports.
struct ExportTestPanel : Orvin2Panel {
  using Graph = varda::panelkit::PanelNoGraph;
};

struct FreedText {
  char* text = nullptr;
  ~FreedText() { std::free(text); }
  std::string value() const { return text != nullptr ? text : "<null>"; }
};

class PanelExportRuntimeTest : public testing::Test {
 protected:
  void TearDown() override { runtime::setMainThreadCheck(nullptr); }
  static void OnMainThread() {
    runtime::setMainThreadCheck([] { return true; });
  }
};

TEST_F(PanelExportRuntimeTest, WithoutAnApplicationObjectEveryExportIsRefused) {
  const std::string suffix =
      " must be called on the main thread: the panel declaration's static values and its Qt Quick view are "
      "main-actor isolated.";
  FreedText manifestError, viewError, handlerError;
  std::size_t length = 99;
  EXPECT_EQ(runtime::copyManifest<Orvin2Panel>(&length, &manifestError.text), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(runtime::createViewController<ExportTestPanel>(7, &viewError.text), nullptr);
  EXPECT_EQ(runtime::taskHandler<Orvin2Panel>(2, &handlerError.text), nullptr);
  EXPECT_EQ(manifestError.value(), "AAXPanelCopyManifestV1" + suffix);
  EXPECT_EQ(viewError.value(), "AAXPanelCreateViewControllerV1" + suffix);
  EXPECT_EQ(handlerError.value(), "AAXPanelTaskHandlerV1" + suffix);
  EXPECT_EQ(runtime::taskHandler<Orvin2Panel>(1, nullptr), nullptr);
}

TEST_F(PanelExportRuntimeTest, OnlyTheMainThreadPasses) {
  runtime::setMainThreadCheck([] { return std::this_thread::get_id() == std::thread::id(); });
  EXPECT_FALSE(runtime::isMainThread());
  OnMainThread();
  EXPECT_TRUE(runtime::isMainThread());
}

TEST_F(PanelExportRuntimeTest, TheManifestIsStableSortedAndNamesThePanelType) {
  OnMainThread();
  FreedText error;
  std::size_t firstLength = 0, secondLength = 0;
  unsigned char* first = runtime::copyManifest<Orvin2Panel>(&firstLength, &error.text);
  unsigned char* second = runtime::copyManifest<Orvin2Panel>(&secondLength, nullptr);
  ASSERT_NE(first, nullptr) << error.value();
  ASSERT_NE(second, nullptr);
  const std::string json(reinterpret_cast<const char*>(first), firstLength);
  EXPECT_EQ(json, std::string(reinterpret_cast<const char*>(second), secondLength));
  std::free(first);
  std::free(second);
  EXPECT_EQ(error.text, nullptr);

  EXPECT_THAT(json, testing::HasSubstr("\"panelType\":\"Orvin2PanelUI.Orvin2Panel\""));
  EXPECT_THAT(json, testing::HasSubstr("\"bundleID\":\"com.varda-co.aax.orvin2panel\""));
  EXPECT_THAT(json, testing::StartsWith("{\"daemon\":"));
  // Written again with sorted keys and no whitespace, the document is the same bytes.
  EXPECT_EQ(platform::JsonCoding::write(platform::JsonCoding::read(json), {.sortedKeys = true}), json);
}

TEST_F(PanelExportRuntimeTest, AnyTaskContractVersionButOneGetsTheMismatchText) {
  OnMainThread();
  for (std::uint32_t version : {0u, 2u}) {
    FreedText error;
    EXPECT_EQ(runtime::taskHandler<Orvin2Panel>(version, &error.text), nullptr);
    EXPECT_EQ(error.value(), "AAXPanelTaskHandlerV1 speaks task contract version 1, and the shim asked for " +
                                 std::to_string(version) + ". Rebuild the bundle and the plug-in from the same kit.");
  }
  // This panel declares no handler: version 1 answers NULL without an error, clearing the slot.
  char stale = 'x';
  char* slot = &stale;
  EXPECT_EQ(runtime::taskHandler<Orvin2Panel>(1, &slot), nullptr);
  EXPECT_EQ(slot, nullptr);
}

TEST_F(PanelExportRuntimeTest, EachViewControllerIsANewObjectWithItsOwnReference) {
  OnMainThread();
  AAXPanelViewControllerV1* first = runtime::createViewController<ExportTestPanel>(7, nullptr);
  AAXPanelViewControllerV1* second = runtime::createViewController<ExportTestPanel>(7, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->version, AAXPANEL_VIEW_CONTROLLER_VERSION);
  first->retain(first);
  first->release(first);
  first->release(first);
  second->release(second);
}

}  // namespace

// The library's views on a Qt GUI thread: the export builds the panel's first view (its name and
// instance from the per-view context), refuses off the GUI thread, and hosting controllers hold the
// graph of their instance in the graph store for the grace period on a virtual clock; their close
// registry runs at teardown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelAppDefaults.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelExportRuntime.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelHosting.h"

namespace {

namespace runtime = varda::panelkit::PanelExportRuntime;
using namespace std::chrono_literals;
using varda::panelkit::PanelCallbacks;
using varda::panelkit::PanelGraph;
using varda::panelkit::PanelGraphStore;
using varda::panelkit::PanelHostingController;
using varda::panelkit::PanelLogCallback;

std::string HostingTextOf(QQuickItem* root, const char* name) {
  auto* text = root != nullptr ? root->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
  return text != nullptr ? text->property("text").toString().toStdString() : "<none>";
}

// The product's declaration with a root of the kit's tests: it shows what the view's context
// object carries (the product's own root lives in the panel library image and is tested there),
// without the product's session graph, which has tests of its own.
struct ContextTestPanel : orvin2::Orvin2Panel {
  static constexpr std::string_view kPanelType = "Tests.ContextTestPanel";
  using Graph = varda::panelkit::PanelNoGraph;
  static std::string_view rootViewQml() {
    return R"qml(
import QtQuick
Item {
    Text { objectName: "panelName"; text: panel.panelName }
    Text { objectName: "panelInstance"; text: "Instance " + panel.instanceID }
}
)qml";
  }
};

struct HostingFreedText {
  char* text = nullptr;
  ~HostingFreedText() { std::free(text); }
  std::string value() const { return text != nullptr ? text : "<null>"; }
};

TEST(PanelExportsOnTheGuiThread, TheViewNamesThePanelAndTheInstanceOfItsContext) {
  for (const std::uint32_t instanceID : {7u, 0xFFFFFFFFu}) {
    HostingFreedText error;
    AAXPanelViewControllerV1* first = runtime::createViewController<ContextTestPanel>(instanceID, &error.text);
    AAXPanelViewControllerV1* second = runtime::createViewController<ContextTestPanel>(instanceID, nullptr);
    ASSERT_NE(first, nullptr) << error.value();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(error.text, nullptr);
    auto* root = static_cast<QQuickItem*>(first->rootItem(first));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(first->rootItem(first), root) << "built once";
    EXPECT_EQ(root->size(), QSizeF(342, 765));
    EXPECT_EQ(HostingTextOf(root, "panelName"), "Orvin");
    EXPECT_EQ(HostingTextOf(root, "panelInstance"), "Instance " + std::to_string(instanceID));
    // Both views of one instance show one graph.
    second->rootItem(second);
    EXPECT_EQ(PanelHostingController::of(first).graph(), PanelHostingController::of(second).graph());
    first->release(first);
    second->release(second);
  }
}

TEST(PanelExportsOnTheGuiThread, OffTheGuiThreadEveryExportIsRefused) {
  const std::string suffix =
      " must be called on the main thread: the panel declaration's static values and its Qt Quick view are "
      "main-actor isolated.";
  HostingFreedText manifestError, viewError, handlerError;
  const void* manifest = &manifestError;
  const void* view = &viewError;
  const void* handler = &handlerError;
  std::thread([&] {
    std::size_t length = 0;
    manifest = runtime::copyManifest<orvin2::Orvin2Panel>(&length, &manifestError.text);
    view = runtime::createViewController<ContextTestPanel>(7, &viewError.text);
    handler = runtime::taskHandler<orvin2::Orvin2Panel>(1, &handlerError.text);
  }).join();
  EXPECT_EQ(manifest, nullptr);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(handler, nullptr);
  EXPECT_EQ(manifestError.value(), "AAXPanelCopyManifestV1" + suffix);
  EXPECT_EQ(viewError.value(), "AAXPanelCreateViewControllerV1" + suffix);
  EXPECT_EQ(handlerError.value(), "AAXPanelTaskHandlerV1" + suffix);
  // The same calls on this, the GUI thread, pass.
  std::size_t length = 0;
  unsigned char* bytes = runtime::copyManifest<orvin2::Orvin2Panel>(&length, nullptr);
  EXPECT_NE(bytes, nullptr);
  std::free(bytes);
}

// A graph that counts its closes.
class CountingGraph final : public PanelGraph {
 public:
  void panelDidClose() override { ++closes; }
  int closes = 0;
};

// The product's declaration with a counting graph, kept 5 seconds or not at all.
struct GracefulTestPanel : ContextTestPanel {
  static constexpr std::string_view kPanelType = "Tests.GracefulTestPanel";
  using Graph = CountingGraph;
  static constexpr std::chrono::seconds kGraphGracePeriod{5};
};
struct GracelessTestPanel : ContextTestPanel {
  static constexpr std::string_view kPanelType = "Tests.GracelessTestPanel";
  using Graph = CountingGraph;
  static constexpr std::chrono::seconds kGraphGracePeriod{0};
};

class PanelGraphStoreTest : public testing::Test {
 protected:
  template <typename Panel>
  AAXPanelViewControllerV1* open(std::uint32_t instanceID, QVariantMap callbacks = {}) {
    callbacks.insert(QStringLiteral("instanceID"), instanceID);
    return PanelHostingController::create(varda::panelkit::panelHostingDescription<Panel>(),
                                          PanelCallbacks(callbacks), store_);
  }
  static std::shared_ptr<CountingGraph> graphOf(AAXPanelViewControllerV1* controller) {
    controller->rootItem(controller);
    return std::dynamic_pointer_cast<CountingGraph>(PanelHostingController::of(controller).graph());
  }
  // Lets the event loop run a drop that came due (the clock's timer posts it there from its thread).
  static void settle(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  platform::VirtualClock clock_;
  QObject context_;
  PanelGraphStore store_{clock_, context_};
};

TEST_F(PanelGraphStoreTest, ReopeningWithinTheGracePeriodKeepsTheGraphAndWaitingItOutClosesItOnce) {
  AAXPanelViewControllerV1* first = open<GracefulTestPanel>(7);
  const std::shared_ptr<CountingGraph> graph = graphOf(first);
  ASSERT_NE(graph, nullptr);
  first->release(first);
  EXPECT_TRUE(store_.dropPending(varda::panelkit::panelTypeKeyOf<GracefulTestPanel>(), 7));

  clock_.advance(1s);
  AAXPanelViewControllerV1* reopened = open<GracefulTestPanel>(7);
  EXPECT_FALSE(store_.dropPending(varda::panelkit::panelTypeKeyOf<GracefulTestPanel>(), 7));
  clock_.advance(10s);
  QCoreApplication::processEvents();
  EXPECT_EQ(graphOf(reopened), graph);
  EXPECT_EQ(graph->closes, 0);

  reopened->release(reopened);
  clock_.advance(4s);
  QCoreApplication::processEvents();
  EXPECT_TRUE(store_.dropPending(varda::panelkit::panelTypeKeyOf<GracefulTestPanel>(), 7));
  EXPECT_EQ(graph->closes, 0) << "the grace period has not ended";
  clock_.advance(1s);
  settle([&] { return graph->closes > 0; });
  EXPECT_EQ(graph->closes, 1);
  EXPECT_FALSE(store_.dropPending(varda::panelkit::panelTypeKeyOf<GracefulTestPanel>(), 7));
  clock_.advance(60s);
  QCoreApplication::processEvents();
  EXPECT_EQ(graph->closes, 1);

  // The next view of instance 7 starts a new graph.
  AAXPanelViewControllerV1* later = open<GracefulTestPanel>(7);
  EXPECT_NE(graphOf(later), graph);
  later->release(later);
}

TEST_F(PanelGraphStoreTest, WithoutAGracePeriodTheLastReleaseClosesTheGraphAtOnce) {
  AAXPanelViewControllerV1* first = open<GracelessTestPanel>(7);
  AAXPanelViewControllerV1* second = open<GracelessTestPanel>(7);
  AAXPanelViewControllerV1* other = open<GracelessTestPanel>(8);
  AAXPanelViewControllerV1* otherType = open<GracefulTestPanel>(7);
  const std::shared_ptr<CountingGraph> graph = graphOf(first);
  EXPECT_EQ(graphOf(second), graph);
  EXPECT_NE(graphOf(other), graph);
  EXPECT_NE(graphOf(otherType), graph);

  first->release(first);
  EXPECT_EQ(store_.holders(varda::panelkit::panelTypeKeyOf<GracelessTestPanel>(), 7), 1);
  EXPECT_FALSE(store_.dropPending(varda::panelkit::panelTypeKeyOf<GracelessTestPanel>(), 7));
  EXPECT_EQ(graph->closes, 0);
  second->release(second);
  EXPECT_EQ(graph->closes, 1);
  // A release of a key no controller holds does nothing.
  store_.release(varda::panelkit::panelTypeKeyOf<GracelessTestPanel>(), 7, 0s);
  EXPECT_EQ(graph->closes, 1);
  other->release(other);
  otherType->release(otherType);
}

// As the host's application goes, a graph waiting out its grace period and a graph still viewed are
// both destroyed there and then, without a close, and no drop comes due afterwards.
TEST_F(PanelGraphStoreTest, DiscardingDestroysEveryGraphWithoutItsCloseAndCancelsTheDrops) {
  AAXPanelViewControllerV1* waiting = open<GracefulTestPanel>(7);
  AAXPanelViewControllerV1* viewed = open<GracefulTestPanel>(8);
  const std::shared_ptr<CountingGraph> waitingGraph = graphOf(waiting);
  const std::weak_ptr<CountingGraph> viewedGraph = graphOf(viewed);
  waiting->release(waiting);
  ASSERT_TRUE(store_.dropPending(varda::panelkit::panelTypeKeyOf<GracefulTestPanel>(), 7));
  viewed->release(viewed);
  ASSERT_FALSE(viewedGraph.expired()) << "the store still holds it for its grace period";

  store_.discardAll();
  EXPECT_TRUE(viewedGraph.expired());
  EXPECT_EQ(waitingGraph.use_count(), 1) << "only this test holds it now";
  EXPECT_FALSE(store_.dropPending(varda::panelkit::panelTypeKeyOf<GracefulTestPanel>(), 7));
  clock_.advance(60s);
  QCoreApplication::processEvents();
  EXPECT_EQ(waitingGraph->closes, 0);
}

TEST_F(PanelGraphStoreTest, TeardownRunsTheCloseActionsOnceBeforeTheGraphGoes) {
  std::vector<std::string> lines;
  QVariantMap callbacks{
      {QStringLiteral("log"), QVariant::fromValue(PanelLogCallback{[&](const std::string& line) { lines.push_back(line); }})}};
  AAXPanelViewControllerV1* controller = open<GracelessTestPanel>(7, callbacks);
  EXPECT_THAT(lines, testing::ElementsAre("panel Orvin, instance 7"));
  const std::shared_ptr<CountingGraph> graph = graphOf(controller);
  std::vector<std::string> ran;
  varda::panelkit::PanelCloseRegistry& closing = PanelHostingController::of(controller).closing();
  closing.onClose("preview", [&] { ran.push_back("first preview action"); });
  closing.onClose("preview", [&] { ran.push_back("preview, graph closed " + std::to_string(graph->closes)); });
  closing.onClose("task", [&] {
    ran.push_back("task");
    closing.onClose("late", [&] { ran.push_back("late"); });
  });
  controller->release(controller);
  EXPECT_THAT(ran, testing::UnorderedElementsAre("preview, graph closed 0", "task"));
  EXPECT_EQ(graph->closes, 1);
}

TEST(PanelCallbacksOfAView, InstanceIDsThatAreNotNumbersAndLogsThatAreNotCallbacksAreIgnored) {
  const PanelCallbacks text(QVariantMap{{QStringLiteral("instanceID"), QStringLiteral("7")},
                                        {QStringLiteral("log"), QStringLiteral("not a callback")}});
  EXPECT_EQ(text.instanceID(), 0xFFFFFFFFu);
  EXPECT_FALSE(text.logCallback().has_value());
  text.context().log("goes nowhere");
  EXPECT_EQ(PanelCallbacks(QVariantMap{}).instanceID(), 0xFFFFFFFFu);
  EXPECT_EQ(PanelCallbacks(QVariantMap{{QStringLiteral("instanceID"), 4294967295u}}).instanceID(), 0xFFFFFFFFu);
  EXPECT_EQ(PanelCallbacks(QVariantMap{{QStringLiteral("instanceID"), 8}}).instanceID(), 8u);
}

// The product's declaration with a drop-task handler.
class ContextTestHandler final : public varda::panelkit::PanelTaskHandler {};
struct HandlingTestPanel : ContextTestPanel {
  static constexpr std::string_view kPanelType = "Tests.HandlingTestPanel";
  using Graph = varda::panelkit::PanelNoGraph;
  static constexpr bool kDeclaresTaskHandler = true;
  static std::shared_ptr<varda::panelkit::PanelTaskHandler> taskHandler() {
    static const auto handler = std::make_shared<ContextTestHandler>();
    return handler;
  }
};

TEST_F(PanelGraphStoreTest, TheViewsContextCarriesThePanelsTaskHandlerAndIsFoundFromItsItems) {
  using varda::panelkit::PanelContext;
  namespace PanelContextKey = varda::panelkit::PanelContextKey;
  AAXPanelViewControllerV1* handling = open<HandlingTestPanel>(7);
  AAXPanelViewControllerV1* product = open<GracelessTestPanel>(8);
  EXPECT_EQ(PanelHostingController::of(handling).panelContext().taskHandler, HandlingTestPanel::taskHandler());
  EXPECT_EQ(PanelHostingController::of(product).panelContext().taskHandler, nullptr);

  // The view's items, and items a view adds in C++, find the view's context; an item of no panel
  // finds the unavailable one.
  auto* root = static_cast<QQuickItem*>(handling->rootItem(handling));
  ASSERT_NE(root, nullptr);
  auto* text = root->findChild<QQuickItem*>(QStringLiteral("panelInstance"));
  ASSERT_NE(text, nullptr);
  auto* added = new QQuickItem(text);
  for (const QQuickItem* item : {root, text, added}) {
    const PanelContext context = PanelContextKey::of(*item);
    EXPECT_EQ(context.instanceID, 7u);
    EXPECT_EQ(context.taskHandler, HandlingTestPanel::taskHandler());
  }
  EXPECT_EQ(PanelContextKey::of(*static_cast<QQuickItem*>(product->rootItem(product))).instanceID, 8u);
  QQuickItem outside;
  const PanelContext unavailable = PanelContextKey::of(outside);
  EXPECT_EQ(unavailable.instanceID, 0u);
  EXPECT_EQ(unavailable.taskHandler, nullptr);
  unavailable.log("goes nowhere");
  const varda::panelkit::PanelDragClip clip = varda::panelkit::PanelAudioClip(
      varda::panelkit::PanelURL::fileURL("/tmp/a.wav"), "A", 48000, 1, varda::panelkit::PanelStemFormat::mono);
  EXPECT_EQ(unavailable.makeDragPayload(clip), std::nullopt);
  handling->release(handling);
  product->release(product);
}

}  // namespace

namespace {

// A graph with an object for the views, which counts the views that came on screen.
class ViewedGraph final : public PanelGraph {
 public:
  ViewedGraph() { object.setObjectName(QStringLiteral("graph")); }
  QObject* viewObject() override { return &object; }
  void viewDidAppear(const varda::panelkit::PanelContext& context) override {
    appeared.push_back(context.instanceID);
    context.log("shown");
  }
  QObject object;
  std::vector<std::uint32_t> appeared;
};

// The views read the graph and the settings domain, and register close actions: two at one call
// site (one slot), one under a name, one at another call site. Each action appends to the graph
// object's name.
struct ViewedTestPanel : orvin2::Orvin2Panel {
  static constexpr std::string_view kPanelType = "Tests.ViewedTestPanel";
  using Graph = ViewedGraph;
  static std::string_view rootViewQml() {
    return R"qml(
import QtQuick
Item {
    readonly property string graphName: panel.graph ? panel.graph.objectName : "<none>"
    readonly property string settingsDomain: panel.settingsDomain
    function closeWith(text) { panel.closing.onClose(function() { panel.graph.objectName += " " + text }) }
    Component.onCompleted: {
        closeWith("first")
        closeWith("again")
        panel.closing.onClose(function() { panel.graph.objectName += " named" }, "named")
        panel.closing.onClose(function() { panel.graph.objectName += " elsewhere" })
        panel.closing.onClose("not a function")
    }
}
)qml";
  }
};

TEST_F(PanelGraphStoreTest, TheViewsReachTheGraphAndRegisterTheirCloseActionsByCallSite) {
  std::vector<std::string> lines;
  QVariantMap callbacks{
      {QStringLiteral("log"), QVariant::fromValue(PanelLogCallback{[&](const std::string& line) { lines.push_back(line); }})}};
  AAXPanelViewControllerV1* controller = open<ViewedTestPanel>(7, callbacks);
  auto* root = static_cast<QQuickItem*>(controller->rootItem(controller));
  ASSERT_NE(root, nullptr);
  const auto graph = std::dynamic_pointer_cast<ViewedGraph>(PanelHostingController::of(controller).graph());
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(root->property("graphName").toString(), QStringLiteral("graph"));
  EXPECT_EQ(root->property("settingsDomain").toString().toStdString(),
            orvin2::Orvin2Panel::identity().preferencesDomain());
  EXPECT_EQ(PanelHostingController::of(controller).closing().count(), 3u);

  // Coming on screen, the view tells the graph with its own context.
  EXPECT_TRUE(graph->appeared.empty());
  QQuickWindow window;
  root->setParentItem(window.contentItem());
  EXPECT_THAT(graph->appeared, testing::ElementsAre(7u));
  EXPECT_THAT(lines, testing::Contains("shown"));

  root->setParentItem(nullptr);
  controller->release(controller);
  QStringList ran = graph->object.objectName().split(u' ');
  ran.sort();
  EXPECT_EQ(ran.join(u' '), QStringLiteral("again elsewhere graph named"));
}

TEST(PanelAppDefaultsOfTheViews, ThePreferencesDomainOrElseTheStandardDomain) {
  const struct {
    std::string preferencesDomain;
    std::string opened;
  } cases[] = {
      {"com.varda-co.orvin2", "com.varda-co.orvin2"},
      {"not/a/file name", varda::panelkit::PanelAppDefaults::standardDomain()},
      {"", varda::panelkit::PanelAppDefaults::standardDomain()},
  };
  for (const auto& row : cases) {
    const varda::panelkit::PanelAppDefaults defaults = varda::panelkit::PanelAppDefaults::open(row.preferencesDomain);
    EXPECT_EQ(defaults.domain, row.opened) << row.preferencesDomain;
    EXPECT_NE(defaults.defaults, nullptr) << row.preferencesDomain;
  }
  EXPECT_EQ(varda::panelkit::PanelAppDefaults::standardDomain(), "AAXPanelHostingTests");
}

}  // namespace

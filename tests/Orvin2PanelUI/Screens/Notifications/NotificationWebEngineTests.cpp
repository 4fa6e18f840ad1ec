// A custom notification's page in the real web engine, inside the content view over a real store:
// a Markdown page reports its height and hands out its link and its click address; a file: link
// reaches the opener, which refuses it; a link to a new window is handed out and opens none; a form
// submission, a script's navigation and a frame never leave the page (a loopback server that would
// answer them hears nothing); neither Ctrl and the wheel nor a pinch zooms the page; Escape closes
// the page's own window while the page has the focus. These run on X11 under a virtual server (the web engine draws with
// OpenGL); elsewhere they skip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "Orvin2PanelUI/Screens/Notifications/InAppNotificationStore.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Support/QuickItems.h"

namespace orvin2::notificationwebtest {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The engine must be set up before the application object exists.
const bool kWebEngineReady = [] {
  if (std::getenv("ORVIN_WEBENGINE_TESTS") == nullptr) return false;
  QtWebEngineQuick::initialize();
  return true;
}();

constexpr int kPageWait = 30000;

InAppNotification customPage(InAppNotification::CustomFormat format, std::string source,
                             std::optional<std::string> clickURL = std::nullopt) {
  InAppNotification::Custom custom;
  custom.format = format;
  custom.source = std::move(source);
  custom.clickURL = std::move(clickURL);
  return {1, InAppNotification::Delivery::bell, custom};
}

// Counts the connections made to it and answers none.
class SilentServer {
 public:
  SilentServer() {
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        ++connections;
        socket->close();
      }
    });
  }
  QString address(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path); }
  QTcpServer server;
  int connections = 0;
};

class NotificationWebEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kWebEngineReady) GTEST_SKIP() << "the web engine runs only under ORVIN_WEBENGINE_TESTS (X11, virtual server)";
  }

  // The content view of `notification` in a 360-point popover (zoom 1), links through the store.
  QQuickItem* show(InAppNotification notification) {
    feed = {std::move(notification)};
    store = std::make_unique<InAppNotificationStore>([this] { return InAppNotificationsService::Result(feed); },
                                                     defaults, clock,
                                                     [this](const std::string& address) { opened.push_back(address); });
    bool refreshed = false;
    [](InAppNotificationStore& store, bool& done) -> QCoro::Task<void> {
      co_await store.refresh(InAppNotificationStore::RefreshReason::appeared);
      done = true;
    }(*store, refreshed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return refreshed; }, kPageWait));

    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Orvin2.Panel\nItem {\n id: panel\n property QtObject store\n"
                      " NotificationContentView { objectName: \"content\"; notification: panel.store.current\n"
                      "  placement: \"popover\"; space: Qt.size(360, 600)\n"
                      "  onOpenLink: (address) => panel.store.openLink(address) }\n}",
                      QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
    if (view == nullptr) {
      ADD_FAILURE() << component.errorString().toStdString();
      return nullptr;
    }
    view->setProperty("store", QVariant::fromValue<QObject*>(store.get()));
    component.completeCreate();
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(400, 640));
    window.resize(400, 640);
    window.show();
    content = testsupport::findQuickItem(view.get(), "content");
    handedOut = std::make_unique<QSignalSpy>(content, SIGNAL(openLink(QString)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return (web = testsupport::findVisibleQuickItem(view.get(), "CustomNotificationWebView")) != nullptr; },
                                kPageWait))
        << "the page is not in the web view";

    return web;
  }

  // What `script` evaluates to in the page.
  QVariant evaluate(const QString& script) {
    QJSValue sink = engine.newObject();
    const QJSValue callback =
        engine.evaluate("(function (sink) { return function (result) { sink.result = result; sink.done = true; }; })")
            .call({sink});
    QMetaObject::invokeMethod(web, "runJavaScript", Q_ARG(QString, script), Q_ARG(QJSValue, callback));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sink.property("done").toBool(); }, kPageWait)) << script.toStdString();
    return sink.property("result").toVariant();
  }
  // A click at the centre of the page's element `selector` (page units at zoom 1).
  void clickElement(const QString& selector) {
    const QVariantList centre =
        evaluate("(function () { var box = document.querySelector('" + selector +
                 "').getBoundingClientRect(); return [box.left + box.width / 2, box.top + box.height / 2]; })()")
            .toList();
    ASSERT_EQ(centre.size(), 2) << selector.toStdString();
    clickAt(QPointF(centre[0].toDouble(), centre[1].toDouble()));
  }
  void clickAt(QPointF local) {
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
    QTest::mouseClick(&window, Qt::LeftButton, {}, web->mapToScene(local).toPoint());
  }
  // A turn of the wheel with `modifiers` over `local` (page units at zoom 1), straight to the window.
  void wheelAt(QPointF local, Qt::KeyboardModifiers modifiers) {
    const QPointF scene = web->mapToScene(local);
    QWheelEvent turn(scene, window.mapToGlobal(scene), QPoint(0, 120), QPoint(0, 120), Qt::NoButton, modifiers,
                     Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(&window, &turn);
  }
  // A touchpad's pinch opening over `local`, as the window system delivers it.
  void pinchAt(QPointF local) {
    static const QPointingDevice touchpad(QStringLiteral("touchpad"), 0x7a11, QInputDevice::DeviceType::TouchPad,
                                          QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 5, 0);
    const QPointF scene = web->mapToScene(local);
    for (const auto& [type, value] : {std::pair{Qt::BeginNativeGesture, 0.0}, std::pair{Qt::ZoomNativeGesture, 0.5},
                                     std::pair{Qt::ZoomNativeGesture, 0.5}, std::pair{Qt::EndNativeGesture, 0.0}}) {
      QNativeGestureEvent gesture(type, &touchpad, 2, scene, scene,
                                  window.mapToGlobal(scene), value, QPointF());
      QGuiApplication::sendEvent(&window, &gesture);
    }
  }
  QStringList handedOutLinks() const {
    QStringList links;
    for (const QList<QVariant>& call : *handedOut) links << call.at(0).toString();
    return links;
  }
  // Until the page has reported a height (the content view then leaves the design height).
  void waitForHeightReport() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->height() != designHeight(); }, kPageWait)) << content->height();
  }
  double designHeight() const { return InAppNotification::Custom().height; }

  platform::VirtualClock clock;
  platform::Defaults defaults = platform::Defaults::inMemory("notification-web-engine");
  std::vector<InAppNotification> feed;
  std::vector<std::string> opened;
  std::unique_ptr<InAppNotificationStore> store;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
  QQuickItem* content = nullptr;
  QQuickItem* web = nullptr;
  std::unique_ptr<QSignalSpy> handedOut;
};

TEST_F(NotificationWebEngineTest, AMarkdownPageReportsItsHeightAndHandsOutItsLinkAndItsClick) {
  ASSERT_NE(show(customPage(InAppNotification::CustomFormat::markdown,
                            "# [Release notes](https://orvin.example/notes)\n\nA few words about it.\n\nMore below.",
                            "https://orvin.example/click")),
            nullptr);
  waitForHeightReport();
  // The body's own height with the template's padding of 20 and 22, less than the design height.
  const double reported = content->height();
  EXPECT_GT(reported, 80);
  EXPECT_LT(reported, designHeight());
  EXPECT_EQ(evaluate("document.documentElement.style.cursor").toString(), "pointer");

  clickElement("a");
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, kPageWait));
  clickAt(QPointF(8, reported - 6));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, kPageWait));
  EXPECT_THAT(opened, ElementsAre("https://orvin.example/notes", "https://orvin.example/click"));
  EXPECT_EQ(evaluate("document.querySelector('h1') !== null").toBool(), true) << "the page stays";
}

TEST_F(NotificationWebEngineTest, AFileLinkIsRefusedAndANewWindowsLinkIsHandedOutWithoutAWindow) {
  ASSERT_NE(show(customPage(InAppNotification::CustomFormat::html,
                            "<!doctype html><body style=\"margin:0\"><a id=\"file\" href=\"file:///etc/passwd\" "
                            "style=\"display:block;height:60px\">a file</a><a id=\"blank\" target=\"_blank\" "
                            "href=\"https://orvin.example/blank\" style=\"display:block;height:60px\">new window</a>"
                            "</body>")),
            nullptr);
  waitForHeightReport();
  EXPECT_EQ(content->height(), 120);
  EXPECT_EQ(evaluate("document.documentElement.style.cursor").toString(), "") << "no click address, no pointer";
  const qsizetype windows = QGuiApplication::topLevelWindows().size();

  clickElement("#file");
  ASSERT_TRUE(QTest::qWaitFor([&] { return handedOut->size() == 1; }, kPageWait));
  clickElement("#blank");
  ASSERT_TRUE(QTest::qWaitFor([&] { return handedOut->size() == 2; }, kPageWait));
  EXPECT_EQ(handedOutLinks(), (QStringList{"file:///etc/passwd", "https://orvin.example/blank"}));
  EXPECT_THAT(opened, ElementsAre("https://orvin.example/blank")) << "the file: link goes nowhere";
  EXPECT_EQ(QGuiApplication::topLevelWindows().size(), windows);
  EXPECT_EQ(evaluate("document.getElementById('file') !== null").toBool(), true);
}

TEST_F(NotificationWebEngineTest, AFormSubmissionAScriptsNavigationAndAFrameNeverLeaveThePage) {
  SilentServer server;
  const QString page =
      "<!doctype html><body><p id=\"marker\">Form</p><form action=\"" + server.address("/submit") +
      "\"><input name=\"q\" value=\"1\"></form><iframe src=\"" + server.address("/frame") +
      "\"></iframe><script>document.forms[0].submit();"
      "setTimeout(function () { location.href = '" + server.address("/script") + "';"
      " setTimeout(function () { window.open('https://orvin.example/opened-by-script'); }, 100); }, 100);"
      "</script></body>";
  ASSERT_NE(show(customPage(InAppNotification::CustomFormat::html, page.toStdString())), nullptr);
  // The script's window comes last; by then the form and the location change have been decided.
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, kPageWait));
  EXPECT_THAT(opened, ElementsAre("https://orvin.example/opened-by-script"));
  EXPECT_EQ(evaluate("document.getElementById('marker') !== null").toBool(), true) << "the page was replaced";
  EXPECT_EQ(server.connections, 0) << "a navigation left the page";
  EXPECT_THAT(handedOutLinks(), ElementsAre("https://orvin.example/opened-by-script"))
      << "neither the form nor the script's navigation is handed out";
}

// The page keeps the zoom its owner gives it: Ctrl with the wheel and a pinch over it change
// neither the view's zoom nor the page's scale. A click on the page goes through the same input
// path after them, so once it has reached the page, so have they.
TEST_F(NotificationWebEngineTest, NeitherCtrlAndTheWheelNorAPinchZoomsThePage) {
  ASSERT_NE(show(customPage(InAppNotification::CustomFormat::markdown, "# Zoom\n\nA few words.",
                            "https://orvin.example/click")),
            nullptr);
  waitForHeightReport();
  const double width = evaluate("window.innerWidth").toDouble();
  ASSERT_GT(width, 0);

  QTest::mouseMove(&window, web->mapToScene(QPointF(40, 40)).toPoint());
  for (int turn = 0; turn < 3; ++turn) wheelAt(QPointF(40, 40), Qt::ControlModifier);
  pinchAt(QPointF(40, 40));
  clickAt(QPointF(40, 40));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, kPageWait));

  EXPECT_EQ(web->property("zoomFactor").toDouble(), 1.0);
  EXPECT_EQ(evaluate("window.innerWidth").toDouble(), width) << "the page was zoomed";
  EXPECT_EQ(evaluate("window.visualViewport.scale").toDouble(), 1.0) << "the page was pinched";
}

// The page's own window: once the user has clicked into the page (its field holds the focus),
// Escape still closes the window, once, as the close button's cancel key.
TEST_F(NotificationWebEngineTest, EscapeClosesThePageWindowWhileThePageHasTheFocus) {
  feed = {customPage(InAppNotification::CustomFormat::html,
                     "<!doctype html><body><input id=\"field\" style=\"width:300px;height:40px\"></body>")};
  store = std::make_unique<InAppNotificationStore>([this] { return InAppNotificationsService::Result(feed); },
                                                   defaults, clock, [](const std::string&) {});
  bool refreshed = false;
  [](InAppNotificationStore& store, bool& done) -> QCoro::Task<void> {
    co_await store.refresh(InAppNotificationStore::RefreshReason::appeared);
    done = true;
  }(*store, refreshed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed; }, kPageWait));
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nimport Orvin2.Panel\nItem {\n id: host\n property QtObject store\n"
                    " property int closes: 0\n"
                    " NotificationPageSheet { objectName: \"sheet\"; visible: true; notification: host.store.current\n"
                    "  onCloseRequested: host.closes++ }\n}",
                    QUrl());
  view.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
  ASSERT_NE(view, nullptr) << component.errorString().toStdString();
  view->setProperty("store", QVariant::fromValue<QObject*>(store.get()));
  component.completeCreate();
  // The panel the window stands beside; the window shows once the panel does.
  view->setParentItem(window.contentItem());
  window.resize(400, 300);
  window.show();
  auto* sheet = view->findChild<QQuickWindow*>("sheet");
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
  ASSERT_TRUE(QTest::qWaitFor([&] { return (web = testsupport::findVisibleQuickItem(sheet->contentItem(), "CustomNotificationWebView")) != nullptr; },
                              kPageWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.getElementById('field') !== null").toBool(); }, kPageWait));
  sheet->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));

  const QVariantList centre =
      evaluate("(function () { var box = document.getElementById('field').getBoundingClientRect();"
               " return [box.left + box.width / 2, box.top + box.height / 2]; })()")
          .toList();
  ASSERT_EQ(centre.size(), 2);
  QTest::mouseClick(sheet, Qt::LeftButton, {}, web->mapToScene(QPointF(centre[0].toDouble(), centre[1].toDouble())).toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.activeElement && document.activeElement.id === 'field'").toBool(); },
                              kPageWait))
      << "the page's field has the focus";
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (QQuickItem* focused = sheet->activeFocusItem(); focused != nullptr; focused = focused->parentItem()) {
      if (focused == web) return true;
    }
    return false;
  }, kPageWait)) << "the web view holds the window's focus";

  QTest::keyClick(sheet, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->property("closes").toInt() == 1; }, kPageWait));
  QTest::qWait(100);
  EXPECT_EQ(view->property("closes").toInt(), 1) << "once";
}

}  // namespace orvin2::notificationwebtest

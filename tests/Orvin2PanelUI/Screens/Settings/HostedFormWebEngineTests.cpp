// The hosted form pane with the real web engine, against a page served on the loopback: the spinner
// and then the form; a closed port shows the card, and "Try again" loads anew; a page's new windows
// reach the browser only as https addresses; neither Ctrl and the wheel nor a pinch magnifies the
// form. These run on X11 under a virtual server (the web
// engine draws with OpenGL); elsewhere they skip.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QJSEngine>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdlib>
#include <memory>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Screens/Settings/EmbeddedFormModel.h"
#include "tests/Support/ReservedLoopbackPort.h"

namespace orvin2 {
namespace {

// The engine must be set up before the application object exists.
const bool kEngineReady = [] {
  if (std::getenv("ORVIN_WEBENGINE_TESTS") == nullptr) return false;
  QtWebEngineQuick::initialize();
  return true;
}();

constexpr int kEngineWait = 30000;

// Answers every request with one small page, by default one that asks for two new windows.
class LoopbackPage final : public QObject {
 public:
  explicit LoopbackPage(QByteArray page = "<html><body><p>Form</p><script>window.open('https://example.org/next');"
                                          "window.open('http://example.org/plain');</script></body></html>")
      : page_(std::move(page)) {
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [socket, body = page_] {
          socket->readAll();
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
          socket->disconnectFromHost();
        });
      }
    });
  }
  QString address() const { return QStringLiteral("http://127.0.0.1:%1/embed/form").arg(server.serverPort()); }
  QTcpServer server;

 private:
  QByteArray page_;
};

class HostedFormWebEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!kEngineReady) GTEST_SKIP() << "the web engine runs only under ORVIN_WEBENGINE_TESTS (X11, virtual server)";
  }
  QQuickItem* show(const QString& address) {
    form = std::make_unique<EmbeddedFormModel>(EmbeddedFormModel::Form::bugReport, address,
                                               [this](const QString& opened) { browser << opened; });
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nEmbeddedFormWebView {}\n", QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    if (view == nullptr) {
      ADD_FAILURE() << component.errorString().toStdString();
      return nullptr;
    }
    view->setProperty("form", QVariant::fromValue<QObject*>(form.get()));
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(600, 400));
    window.resize(600, 400);
    window.show();
    return view.get();
  }

  // What `script` evaluates to in the form's page.
  QVariant evaluate(const QString& script) {
    QJSValue sink = engine.newObject();
    const QJSValue callback =
        engine.evaluate("(function (sink) { return function (result) { sink.result = result; sink.done = true; }; })")
            .call({sink});
    QMetaObject::invokeMethod(view.get(), "runJavaScript", Q_ARG(QString, script), Q_ARG(QJSValue, callback));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sink.property("done").toBool(); }, kEngineWait)) << script.toStdString();
    return sink.property("result").toVariant();
  }
  // A turn of the wheel with Ctrl held over `local`, and a touchpad's pinch opening there, both as
  // the window system delivers them.
  void zoomGesturesAt(QPointF local) {
    const QPointF scene = view->mapToScene(local);
    for (int turn = 0; turn < 3; ++turn) {
      QWheelEvent wheel(scene, window.mapToGlobal(scene), QPoint(0, 120), QPoint(0, 120), Qt::NoButton,
                        Qt::ControlModifier, Qt::NoScrollPhase, false);
      QGuiApplication::sendEvent(&window, &wheel);
    }
    static const QPointingDevice touchpad(QStringLiteral("touchpad"), 0x7a12, QInputDevice::DeviceType::TouchPad,
                                          QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 5, 0);
    for (const auto& [type, value] : {std::pair{Qt::BeginNativeGesture, 0.0}, std::pair{Qt::ZoomNativeGesture, 0.5},
                                     std::pair{Qt::ZoomNativeGesture, 0.5}, std::pair{Qt::EndNativeGesture, 0.0}}) {
      QNativeGestureEvent gesture(type, &touchpad, 2, scene, scene, window.mapToGlobal(scene), value, QPointF());
      QGuiApplication::sendEvent(&window, &gesture);
    }
  }

  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<EmbeddedFormModel> form;
  std::unique_ptr<QQuickItem> view;
  QStringList browser;
};

TEST_F(HostedFormWebEngineTest, AServedFormLoadsAndItsWindowsGoToTheBrowserOnlyOverHttps) {
  LoopbackPage page;
  ASSERT_NE(show(page.address()), nullptr) << "the web view could not be made";
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->hasLoaded(); }, kEngineWait)) << form->failure().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !browser.isEmpty(); }, kEngineWait));
  EXPECT_EQ(browser, QStringList{"https://example.org/next"});
}

TEST_F(HostedFormWebEngineTest, AClosedPortShowsTheFailureAndTryAgainLoadsAnew) {
  // Kept while the form tries it, so no server of a test beside this one answers there.
  const testsupport::ReservedLoopbackPort closed;
  ASSERT_NE(show(QStringLiteral("http://127.0.0.1:%1/embed/form").arg(closed.port())), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->failure().isEmpty(); }, kEngineWait));
  EXPECT_FALSE(form->hasLoaded());
  form->retry();
  EXPECT_TRUE(form->failure().isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->failure().isEmpty(); }, kEngineWait)) << "loaded again, and failed again";
}

// The form keeps its size: Ctrl with the wheel and a pinch over it change neither the view's zoom
// nor the page's scale. A click on the page goes through the same input path after them, so once
// the page has heard it, it has heard them too.
TEST_F(HostedFormWebEngineTest, NeitherCtrlAndTheWheelNorAPinchMagnifiesTheForm) {
  LoopbackPage page("<html><body style=\"margin:0;height:600px\" onclick=\"window.clicked = true\">"
                    "<p>Form</p></body></html>");
  ASSERT_NE(show(page.address()), nullptr) << "the web view could not be made";
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->hasLoaded(); }, kEngineWait)) << form->failure().toStdString();
  const double width = evaluate("window.innerWidth").toDouble();
  ASSERT_GT(width, 0);

  QTest::mouseMove(&window, view->mapToScene(QPointF(60, 60)).toPoint());
  zoomGesturesAt(QPointF(60, 60));
  QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
  QTest::mouseClick(&window, Qt::LeftButton, {}, view->mapToScene(QPointF(60, 60)).toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("window.clicked === true").toBool(); }, kEngineWait));

  EXPECT_EQ(view->property("zoomFactor").toDouble(), 1.0);
  EXPECT_EQ(evaluate("window.innerWidth").toDouble(), width) << "the form was zoomed";
  EXPECT_EQ(evaluate("window.visualViewport.scale").toDouble(), 1.0) << "the form was pinched";
}

}  // namespace
}  // namespace orvin2

// The hosted form pane with the real web engine, against a page served on the loopback: the spinner
// and then the form; a closed port shows the card, and "Try again" loads anew; a page's new windows
// reach the browser only as https addresses. These run on X11 under a virtual server (the web
// engine draws with OpenGL); elsewhere they skip.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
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

// Answers every request with one small page that asks for two new windows.
class LoopbackPage final : public QObject {
 public:
  LoopbackPage() {
    server.listen(QHostAddress::LocalHost);
    connect(&server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
          socket->readAll();
          const QByteArray body =
              "<html><body><p>Form</p><script>window.open('https://example.org/next');"
              "window.open('http://example.org/plain');</script></body></html>";
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
          socket->disconnectFromHost();
        });
      }
    });
  }
  QString address() const { return QStringLiteral("http://127.0.0.1:%1/embed/form").arg(server.serverPort()); }
  QTcpServer server;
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

}  // namespace
}  // namespace orvin2

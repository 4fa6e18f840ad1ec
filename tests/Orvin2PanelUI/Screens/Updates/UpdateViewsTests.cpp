// The update notices as a user meets them, clicked into on the real QML: the toolbar item opens
// the update card, whose download closes it and opens the address once; the blocking view names
// the version to install.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Screens/Updates/PanelUpdateStore.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Support/QuickItems.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

constexpr int kWait = 5000;

class UpdateViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bool done = false;
    [](PanelUpdateStore& store, bool& done) -> QCoro::Task<void> {
      co_await store.refresh();
      done = true;
    }(store, done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWait));
    ASSERT_TRUE(store.isMandatory());
  }
  QQuickItem* show(const QByteArray& qml) {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Orvin2.Panel\n" + qml, QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_NE(view, nullptr) << component.errorString().toStdString();
    if (!view) return nullptr;
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("updates", QVariant::fromValue<QObject*>(&store));
    window.resize(420, 700);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(420, 700));
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return view.get();
  }
  QQuickItem* item(const QString& name) const {
    return testsupport::findVisibleQuickItem(window.contentItem(), name);
  }
  // A pop-up's items live in the window's overlay: looked up among the view's objects.
  QQuickItem* popupItem(const QString& name) const {
    for (QQuickItem* found : view->findChildren<QQuickItem*>(name)) {
      if (found->isVisible() && found->window() == &window) return found;
    }
    return nullptr;
  }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
  }

  platform::VirtualClock clock;
  std::vector<std::string> opened;
  PanelUpdateStore store{[] {
                           return PanelUpdateService::Result(std::optional<PanelUpdate>(
                               PanelUpdate{"2.4.0", "Faster imports.", true, "https://dl.example.com/o.tar.gz"}));
                         },
                         "2.0.0", clock, [this](const std::string& page) { opened.push_back(page); }};
  PanelTheme theme;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
};

TEST_F(UpdateViewTest, TheToolbarItemOpensTheCardWhoseDownloadClosesItAndOpensTheAddressOnce) {
  show("Item { property QtObject theme; property QtObject updates\n"
       "  PanelUpdateToolbarItem { x: 300; theme: parent.theme; updates: parent.updates } }");
  QQuickItem* button = item("updateItem");
  ASSERT_NE(button, nullptr);
  click(button);
  QQuickItem* download = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (download = popupItem("updateDownloadButton")) != nullptr; }, kWait));
  EXPECT_EQ(popupItem("updateCardTitle")->property("text").toString(), "Orvin Panel 2.4.0");
  EXPECT_EQ(download->property("text").toString(), "Download 2.4.0");
  click(download);
  ASSERT_TRUE(QTest::qWaitFor([&] { return popupItem("PanelUpdateCard") == nullptr; }, kWait));
  EXPECT_THAT(opened, ::testing::ElementsAre("https://dl.example.com/o.tar.gz"));
}

TEST_F(UpdateViewTest, TheBlockingViewNamesTheVersionAndDownloadsEachTime) {
  show("PanelUpdateRequiredView { displayName: \"Orvin Panel\" }");
  EXPECT_EQ(item("updateRequiredSentence")->property("text").toString(),
            "This version of the Orvin Panel can no longer be used. Install 2.4.0 to continue.");
  click(item("updateDownloadButton"));
  click(item("updateDownloadButton"));
  EXPECT_EQ(opened.size(), 2u);
}

}  // namespace
}  // namespace orvin2

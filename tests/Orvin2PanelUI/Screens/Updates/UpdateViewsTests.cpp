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
    refresh(store);
    ASSERT_TRUE(store.isMandatory());
  }
  // Runs one check of `updates` to its end.
  static void refresh(PanelUpdateStore& updates) {
    bool done = false;
    [](PanelUpdateStore& store, bool& done) -> QCoro::Task<void> {
      co_await store.refresh();
      done = true;
    }(updates, done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWait));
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

// The blocking view is a block of 340 by 495 centred in the space it is given, header and card at
// its top: the heading stands in the same place whether the update has no notes, a line or so many
// that they scroll inside the card.
TEST_F(UpdateViewTest, TheBlockingViewIsOneCentredBlockWithItsHeadingAtTheTop) {
  QString many;
  for (int line = 0; line < 60; ++line) many += QStringLiteral("- Change %1\n").arg(line);
  for (const QString& notes : {QString(), QStringLiteral("Faster imports."), many}) {
    SCOPED_TRACE(notes.left(20).toStdString());
    PanelUpdateStore offered{[notes] {
                               return PanelUpdateService::Result(std::optional<PanelUpdate>(PanelUpdate{
                                   "2.4.0", notes.toStdString(), true, "https://dl.example.com/o.tar.gz"}));
                             },
                             "2.0.0", clock, [](const std::string&) {}};
    refresh(offered);
    show("PanelUpdateRequiredView { displayName: \"Orvin Panel\" }");
    view->setProperty("updates", QVariant::fromValue<QObject*>(&offered));
    QQuickItem* block = item("updateRequiredBlock");
    QQuickItem* column = item("updateRequiredColumn");
    ASSERT_NE(block, nullptr);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(block->mapRectToScene(QRectF(0, 0, block->width(), block->height())), QRectF(40, 102, 340, 495));
    EXPECT_EQ(column->mapToScene(QPointF()), QPointF(63, 125)) << "23 points inside the block's top left corner";
    EXPECT_LE(column->height(), 495 - 46) << "the content fits the block";
    view.reset();
  }
}

}  // namespace
}  // namespace orvin2

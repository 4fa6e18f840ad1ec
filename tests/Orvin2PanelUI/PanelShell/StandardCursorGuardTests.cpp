// The cursor keeper on a real pointer: a window of the panel's own controls behind a guard, the
// pointer moved with QCursor::setPos (on the X server in the .xcb entry), and a foreign cursor set
// the ways other code in the process sets one. What shows is what Qt hands the window system: the
// top of the override stack, else the window's own cursor.
#include <gtest/gtest.h>

#include <QBitmap>
#include <QGuiApplication>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngineExtensionPlugin>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

#include "Orvin2PanelUI/PanelShell/StandardCursorGuard.h"
#include "tests/Support/QuickItems.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

constexpr const char* kPanel = R"(
import QtQuick
import Orvin2.Panel

Item {
    width: 300
    height: 200
    StandardCursorGuard { anchors.fill: parent }
    PanelTextField { objectName: "field"; x: 20; y: 20; width: 160; height: 30 }
    PressableCard {
        objectName: "card"
        x: 20; y: 100; width: 120; height: 40
        Rectangle { width: 120; height: 40; color: "grey" }
    }
}
)";

QCursor foreignCursor() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  return QCursor(pixmap);
}

class StandardCursorGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QQmlComponent component(&engine_);
    component.setData(kPanel, QUrl());
    view_.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(view_, nullptr) << component.errorString().toStdString();
    window_.resize(300, 200);
    window_.setPosition(100, 100);
    view_->setParentItem(window_.contentItem());
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    moveTo(QPoint(-50, -50));  // beside the window
  }

  void TearDown() override {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  }

  // Moves the pointer to `local` in the window's coordinates and lets the window see it.
  void moveTo(QPoint local) {
    const QPoint global = window_.mapToGlobal(local);
    QCursor::setPos(global);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == global; }, 2000));
  }
  QPoint centreOf(const char* name) {
    QQuickItem* item = testsupport::findQuickItem(view_.get(), QString::fromLatin1(name));
    EXPECT_NE(item, nullptr) << name;
    return item == nullptr ? QPoint() : item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  }

  Qt::CursorShape shown() const {
    const QCursor* override = QGuiApplication::overrideCursor();
    return override != nullptr ? override->shape() : window_.cursor().shape();
  }
  bool shows(Qt::CursorShape shape) {
    return QTest::qWaitFor([&] { return shown() == shape; }, 2000);
  }

  QQmlEngine engine_;
  QQuickWindow window_;
  std::unique_ptr<QQuickItem> view_;
};

// A bitmap override cursor pushed by other code gives way over the panel to the shape the panel's
// item wants (the arrow on plain ground, the I-beam over the text field, the pointing hand over a
// card) and comes back once the pointer leaves; the keeper then stops checking.
TEST_F(StandardCursorGuardTest, AForeignOverrideCursorGivesWayOverThePanelAndComesBackOutside) {
  QGuiApplication::setOverrideCursor(foreignCursor());
  moveTo(QPoint(250, 180));
  EXPECT_TRUE(shows(Qt::ArrowCursor)) << "plain ground shows " << shown();
  EXPECT_TRUE(CursorKeeper::shared().isTicking());

  moveTo(centreOf("field"));
  EXPECT_TRUE(shows(Qt::IBeamCursor)) << "the text field shows " << shown();
  moveTo(centreOf("card"));
  EXPECT_TRUE(shows(Qt::PointingHandCursor)) << "the card shows " << shown();
  moveTo(QPoint(250, 20));
  EXPECT_TRUE(shows(Qt::ArrowCursor)) << "plain ground again shows " << shown();

  moveTo(QPoint(-50, -50));
  EXPECT_TRUE(shows(Qt::BitmapCursor)) << "outside, the foreign cursor is back";
  EXPECT_TRUE(QTest::qWaitFor([] { return !CursorKeeper::shared().isTicking(); }, 2000))
      << "away from the panel the keeper costs nothing";
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the keeper's own cursor went with the pointer";
}

// A pointer resting over the panel costs no checks: the keeper stops soon after the pointer's last
// move and keeps the arrow it put up, and gives the foreign cursor back when the pointer leaves.
TEST_F(StandardCursorGuardTest, ThePointerRestingOverThePanelStopsTheChecksAndTheArrowStays) {
  QGuiApplication::setOverrideCursor(foreignCursor());
  moveTo(QPoint(250, 180));
  ASSERT_TRUE(shows(Qt::ArrowCursor)) << "plain ground shows " << shown();
  EXPECT_TRUE(QTest::qWaitFor([] { return !CursorKeeper::shared().isTicking(); },
                              CursorKeeper::kLingerMilliseconds * 8))
      << "a resting pointer keeps the keeper checking";
  EXPECT_EQ(shown(), Qt::ArrowCursor) << "the arrow stays while the pointer rests";

  moveTo(QPoint(-50, -50));
  EXPECT_TRUE(shows(Qt::BitmapCursor)) << "leaving, the foreign cursor is back";
  EXPECT_FALSE(CursorKeeper::shared().isTicking());
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The standard shapes are left alone, except an I-beam away from text; a bitmap put on the panel's
// window itself gives way to the arrow as well.
TEST_F(StandardCursorGuardTest, StandardShapesStayAndAStrayIBeamOrAWindowBitmapBecomesTheArrow) {
  struct Case {
    const char* what;
    Qt::CursorShape override;  // Qt::BitmapCursor: a pixmap cursor
    const char* where;         // nullptr: plain ground
    Qt::CursorShape expected;
  };
  const Case cases[] = {
      {"a busy cursor on plain ground", Qt::WaitCursor, nullptr, Qt::WaitCursor},
      {"a resize cursor over the field", Qt::SizeHorCursor, "field", Qt::SizeHorCursor},
      {"an I-beam on plain ground", Qt::IBeamCursor, nullptr, Qt::ArrowCursor},
      {"an I-beam over the field", Qt::IBeamCursor, "field", Qt::IBeamCursor},
      {"a bitmap over the card", Qt::BitmapCursor, "card", Qt::PointingHandCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    moveTo(QPoint(-50, -50));
    ASSERT_TRUE(QTest::qWaitFor([] { return !CursorKeeper::shared().isTicking(); }, 2000));
    if (c.override == Qt::BitmapCursor) {
      QGuiApplication::setOverrideCursor(foreignCursor());
    } else {
      QGuiApplication::setOverrideCursor(QCursor(c.override));
    }
    moveTo(c.where != nullptr ? centreOf(c.where) : QPoint(250, 180));
    EXPECT_TRUE(shows(c.expected)) << "shows " << shown();
    // What the keeper did not push stays on the stack once the pointer leaves.
    moveTo(QPoint(-50, -50));
    ASSERT_TRUE(QTest::qWaitFor([] { return !CursorKeeper::shared().isTicking(); }, 2000));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), c.override);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }

  moveTo(QPoint(-50, -50));
  window_.setCursor(foreignCursor());
  moveTo(QPoint(250, 180));
  EXPECT_TRUE(shows(Qt::ArrowCursor)) << "a bitmap on the window shows " << shown();
}

// The panel's own file picker in front, a window attached to none of the panel's: the arrow holds
// over it, the I-beam over its name field, and the foreign cursor comes back once the pointer leaves.
TEST_F(StandardCursorGuardTest, TheArrowHoldsOverThePanelsFilePickerInFront) {
  QQmlComponent component(&engine_);
  component.setData("import Orvin2.Panel\nPanelFilePicker { mode: \"save\"; fileName: \"Orvin Preset\" }", QUrl());
  std::unique_ptr<QQuickWindow> picker(qobject_cast<QQuickWindow*>(component.create()));
  ASSERT_NE(picker, nullptr) << component.errorString().toStdString();
  ASSERT_EQ(picker->transientParent(), nullptr);
  picker->setPosition(450, 100);
  QMetaObject::invokeMethod(picker.get(), "show");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
  const auto moveOver = [&](QPoint local) {
    const QPoint global = picker->mapToGlobal(local);
    QCursor::setPos(global);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == global; }, 2000));
  };
  const auto pickerShows = [&](Qt::CursorShape shape) {
    return QTest::qWaitFor([&] {
      const QCursor* override = QGuiApplication::overrideCursor();
      return (override != nullptr ? override->shape() : picker->cursor().shape()) == shape;
    }, 2000);
  };
  QQuickItem* name = testsupport::findQuickItem(picker->contentItem(), "pickerName");
  ASSERT_NE(name, nullptr);

  QGuiApplication::setOverrideCursor(foreignCursor());
  moveOver(QPoint(picker->width() / 2, picker->height() / 2));
  EXPECT_TRUE(pickerShows(Qt::ArrowCursor)) << "over the listing";
  moveOver(name->mapToScene(QPointF(name->width() / 2, name->height() / 2)).toPoint());
  EXPECT_TRUE(pickerShows(Qt::IBeamCursor)) << "over the name field";
  moveTo(QPoint(-50, -50));
  EXPECT_TRUE(shows(Qt::BitmapCursor)) << "away from the panel, the foreign cursor is back";
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the keeper's own cursor went with the pointer";
  picker->setVisible(false);
}

}  // namespace
}  // namespace orvin2

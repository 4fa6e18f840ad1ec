// A print row of the prints list in its real view (ExportSessionView.qml over the real screen
// objects and export model, collaborators faked, and a real queue) in an offscreen window, on a
// frame clock the test steps: the chip folds its list open and shut on the structural spring, its
// chevron turning with it, in the wide row (the tracks) and the compact line (the settings); the
// wide chip's and the compact layout button's hover looks ease in over 0.12 s; everything lands at
// once with reduce motion. The play glyph is drawn white, and the wide row's mix source is a menu
// cell of the session's routes that writes only what differs from the inherited source; with no
// room for the cell its glyph opens a menu that checks the print's source with the check mark
// symbol, and turns into the warning triangle symbol when the source is missing. The selection box
// and the range are drawn with their symbols.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionScreen.h"
#include "Orvin2PanelUI/Screens/Export/PrintEditorScreen.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportModelRig.h"
// After the rig, whose helpers name the global test support.
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Support/QuickItems.h"

// The QML module is imported once for the program, by the export screen view tests.

namespace orvin2 {
namespace {

constexpr int kRowWait = 5000;

varda::protools::Track categorised(std::string name, std::string category) {
  varda::protools::Track track = exporttest::track(std::move(name));
  track.category = std::move(category);
  return track;
}

class PrintRowViewTest : public testsupport::QueueFixture {
 protected:
  PrintRowViewTest() {
    rig.sessions->publish(exporttest::session("Song"));
    rig.settings->importSettings.templateName = std::string(kDefaultTemplateName);
    rig.discovery->routes = {exporttest::route("Out 1-2", RouteOutputType::output, "Out 1-2"),
                             exporttest::route("Stem  Bus", RouteOutputType::bus)};
    ExportSessionScreen::Dependencies dependencies{.model = rig.model, .queue = queue};
    dependencies.modelDependencies = [this] { return rig.dependencies(); };
    dependencies.clock = &screenClock;
    screen = std::make_unique<ExportSessionScreen>(std::move(dependencies));
  }
  ~PrintRowViewTest() override {
    if (screen && rig.model.isEditorPresented()) screen->printEditor().cancel();
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The view `width` points wide in width class `layoutWidth` (0 regular, 2 narrow), the session
  // read, its routes known and the custom print "Drums" (three tracks in two categories) listed.
  void show(int width, int layoutWidth, bool reduceMotion) {
    theme.setReduceMotion(reduceMotion);
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nExportSessionView {}\n", QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"layoutWidth", layoutWidth}})));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("currentState", "export");
    view->setProperty("screen", QVariant::fromValue<QObject*>(screen.get()));
    window.resize(width, 500);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(width, 500));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    exporttest::driveUntil([&] {
      return rig.model.phase() == ProToolsExportSessionViewModel::Phase::ready && !rig.model.routesLoading();
    });
    ExportData data;
    data.prints.push_back(exporttest::print(
        "Drums", {categorised("Kick", "drums"), categorised("Snare", "drums"), categorised("Bass DI", "bass")}));
    rig.model.restore(data);
    keepGoing = keepQmlAnimationsGoing(engine);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row() != nullptr; }, kRowWait));
    advance(1000);
  }

  // Moves the frame clock on by `milliseconds`, the window drawing a frame every 16 ms as it would
  // on screen: the rows' positioners lay their items out as a frame is drawn.
  void advance(int milliseconds) {
    for (; milliseconds > 0; milliseconds -= 16) {
      frames.step(std::min(milliseconds, 16));
      (void)window.grabWindow();
    }
  }

  QQuickItem* row() const { return ::testsupport::findQuickItem(view.get(), QStringLiteral("printRow:Drums")); }
  QQuickItem* inRow(const char* name) const { return ::testsupport::findQuickItem(row(), QString::fromLatin1(name)); }
  // The item named `name` anywhere in the window, the menus' pop-ups included.
  QQuickItem* inWindow(const QString& name) const {
    return ::testsupport::findVisibleQuickItem(window.contentItem(), name);
  }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  }
  void hover(QQuickItem* target) {
    QTest::mouseMove(&window, target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  }
  Print drums() const {
    for (const Print& print : rig.model.prints()) {
      if (print.name == "Drums") return print;
    }
    ADD_FAILURE() << "no print Drums";
    return {};
  }

  // Strictly on the way from `low` to `high`: more than a hundredth of the way from either end.
  static bool between(double value, double low, double high) {
    const double margin = std::abs(high - low) / 100;
    return value > std::min(low, high) + margin && value < std::max(low, high) - margin;
  }
  // How far `now` has come from `from` to `to`, over the four channels (0 at `from`, 1 at `to`).
  static double travelled(const QColor& from, const QColor& now, const QColor& to) {
    const auto gap = [](const QColor& a, const QColor& b) {
      return std::abs(a.redF() - b.redF()) + std::abs(a.greenF() - b.greenF()) + std::abs(a.blueF() - b.blueF()) +
             std::abs(a.alphaF() - b.alphaF());
    };
    return gap(from, now) / gap(from, to);
  }
  static QColor colour(QQuickItem* item, const char* property) { return item->property(property).value<QColor>(); }

  exporttest::Rig rig;
  platform::VirtualClock screenClock;
  std::unique_ptr<ExportSessionScreen> screen;
  PanelTheme theme;
  SteppedFrames frames;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
  std::unique_ptr<QObject> keepGoing;
};

// The wide row's chip opens the track list, the compact line's the settings list: the fold and the
// chevron's quarter turn on the structural spring, the chip taking the accent as they go; shutting
// it folds the list away with its rows still drawn until it has gone. With reduce motion both land
// at once. Looked at as the change starts, on its way and once it has ended.
TEST_F(PrintRowViewTest, TheChipFoldsItsListOpenAndShutOnTheStructuralSpring) {
  const struct {
    const char* layout;
    int width;
    int layoutWidth;
    const char* fold;
    const char* content;
  } layouts[] = {{"wide row", 1300, 0, "trackList", "trackGroup:Drums"},
                 {"compact line", 600, 2, "miniSettings", "miniSetting:Tracks"}};
  for (const auto& layout : layouts) {
    for (const bool reduce : {false, true}) {
      SCOPED_TRACE(std::string(layout.layout) + (reduce ? ", reduce motion" : ", motion"));
      ASSERT_NO_FATAL_FAILURE(show(layout.width, layout.layoutWidth, reduce));
      QQuickItem* chip = inRow("tracksChip");
      QQuickItem* chevron = inRow("chipChevron");
      QQuickItem* title = inRow("chipTitle");
      QQuickItem* fold = inRow(layout.fold);
      ASSERT_TRUE(chip && chevron && title && fold);
      EXPECT_EQ(fold->height(), 0);
      EXPECT_EQ(chevron->rotation(), 0);
      EXPECT_EQ(inRow(layout.content), nullptr) << "no rows made while shut";
      const QColor closedTint = colour(title, "color");
      const double rowBefore = row()->height();

      click(chip);
      advance(64);
      const double earlyHeight = fold->height();
      const double earlyTurn = chevron->rotation();
      const QColor earlyTint = colour(title, "color");
      advance(1500);
      const double openHeight = fold->height();
      ASSERT_GT(openHeight, 30);
      EXPECT_NE(inRow(layout.content), nullptr);
      EXPECT_NEAR(chevron->rotation(), 90, 0.1);
      const QColor openTint = colour(title, "color");
      EXPECT_EQ(openTint.rgb(), theme.accent().rgb()) << "the open chip wears the accent";
      EXPECT_NEAR(row()->height(), rowBefore + openHeight, 0.5) << "the row makes room for the list";
      if (reduce) {
        EXPECT_EQ(earlyHeight, openHeight) << "at once";
        EXPECT_EQ(earlyTurn, 90);
        EXPECT_EQ(earlyTint, openTint);
      } else {
        EXPECT_TRUE(between(earlyHeight, 0, openHeight)) << earlyHeight << " of " << openHeight;
        EXPECT_TRUE(between(earlyTurn, 0, 90)) << earlyTurn;
        EXPECT_TRUE(between(travelled(closedTint, earlyTint, openTint), 0, 1)) << "the tint on its way";
      }

      click(chip);
      advance(64);
      const double shuttingHeight = fold->height();
      const double shuttingTurn = chevron->rotation();
      const bool rowsStillDrawn = inRow(layout.content) != nullptr;
      advance(1500);
      EXPECT_EQ(fold->height(), 0);
      EXPECT_NEAR(chevron->rotation(), 0, 0.1);
      EXPECT_EQ(inRow(layout.content), nullptr) << "the rows go once the list has folded away";
      if (reduce) {
        EXPECT_EQ(shuttingHeight, 0) << "at once";
        EXPECT_EQ(shuttingTurn, 0);
      } else {
        EXPECT_TRUE(between(shuttingHeight, 0, openHeight)) << shuttingHeight;
        EXPECT_TRUE(between(shuttingTurn, 0, 90)) << shuttingTurn;
        EXPECT_TRUE(rowsStillDrawn) << "the list folds away with its rows in it";
      }
      view.reset();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// The pointer over the wide row's chip brightens its fill and text, over the compact line's layout
// button its glyph: an ease-out of 0.12 s, at once with reduce motion.
TEST_F(PrintRowViewTest, TheHoverLooksEaseInOverATenthOfASecond) {
  const struct {
    const char* control;
    int width;
    int layoutWidth;
    const char* target;
    const char* hovered;
    const char* property;
  } controls[] = {{"wide chip", 1300, 0, "tracksChip", "tracksChip", "color"},
                  {"compact layout button", 600, 2, "formatControl", "layoutGlyph", "ink"}};
  for (const auto& control : controls) {
    for (const bool reduce : {false, true}) {
      SCOPED_TRACE(std::string(control.control) + (reduce ? ", reduce motion" : ", motion"));
      ASSERT_NO_FATAL_FAILURE(show(control.width, control.layoutWidth, reduce));
      QQuickItem* target = inRow(control.target);
      QQuickItem* looked = inRow(control.hovered);
      ASSERT_TRUE(target && looked);
      QTest::mouseMove(&window, QPoint(2, 495));
      advance(300);
      const QColor rest = colour(looked, control.property);
      hover(target);
      advance(48);
      const QColor early = colour(looked, control.property);
      advance(80);
      const QColor hovered = colour(looked, control.property);
      advance(300);
      EXPECT_EQ(colour(looked, control.property), hovered) << "done within 0.12 s";
      ASSERT_NE(hovered, rest);
      if (reduce) {
        EXPECT_EQ(early, hovered) << "at once";
      } else {
        EXPECT_TRUE(between(travelled(rest, early, hovered), 0, 1)) << travelled(rest, early, hovered);
      }
      QTest::mouseMove(&window, QPoint(2, 495));
      advance(300);
      EXPECT_EQ(colour(looked, control.property), rest) << "and back when the pointer leaves";
      view.reset();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// The play square's glyph is white on the accent, not the icon's own grey.
TEST_F(PrintRowViewTest, ThePlayGlyphIsWhite) {
  ASSERT_NO_FATAL_FAILURE(show(1300, 0, false));
  QQuickItem* glyph = inRow("playGlyph");
  ASSERT_NE(glyph, nullptr);
  const QImage shot = window.grabWindow();
  const QRect area = glyph->mapRectToScene(glyph->boundingRect()).toAlignedRect();
  int brightest = 0;
  QRgb whitest = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb pixel = shot.pixel(x, y);
      const int sum = qRed(pixel) + qGreen(pixel) + qBlue(pixel);
      if (sum > brightest) std::tie(brightest, whitest) = std::tuple(sum, pixel);
    }
  }
  EXPECT_EQ(QColor(whitest).name(), "#ffffff");
}

// The wide row's mix source is a 160-point menu cell of the session's routes showing the print's
// source: a route picked becomes the print's own, the inherited one picked again clears it, and a
// print with no source anywhere shows "No mapped output", greyed, offered first.
TEST_F(PrintRowViewTest, TheWideMixSourceIsAMenuCellOfTheSessionsRoutes) {
  SettingsDraft draft = rig.model.settings();
  draft.mixSource = exporttest::route("Out 1-2", RouteOutputType::output, "Out 1-2");
  rig.model.setSettings(draft);
  ASSERT_NO_FATAL_FAILURE(show(1300, 0, false));
  QQuickItem* cell = inRow("sourceMenuCell");
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->isVisible());
  EXPECT_EQ(cell->width(), 160);
  QQuickItem* name = ::testsupport::findQuickItem(cell, "menuCellName");
  ASSERT_NE(name, nullptr);
  const auto shows = [&] { return name->property("text").toString().toStdString(); };
  EXPECT_EQ(shows(), "Out 1-2") << "the inherited source";

  const auto pick = [&](const QString& title) {
    click(cell);
    advance(300);
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      advance(16);
      return (entry = inWindow("menuCellItem:" + title)) != nullptr && entry->height() > 0;
    }, kRowWait)) << title.toStdString();
    click(entry);
    advance(500);
  };
  ASSERT_NO_FATAL_FAILURE(pick("Stem Bus"));
  ASSERT_TRUE(drums().routeOutput.has_value());
  EXPECT_EQ(drums().routeOutput->name, "Stem  Bus");
  EXPECT_TRUE(QTest::qWaitFor([&] { return shows() == "Stem Bus"; }, kRowWait)) << shows();
  ASSERT_NO_FATAL_FAILURE(pick("Out 1-2"));
  EXPECT_EQ(drums().routeOutput, std::nullopt) << "the inherited source picked: the print follows the session again";
  EXPECT_TRUE(QTest::qWaitFor([&] { return shows() == "Out 1-2"; }, kRowWait)) << shows();
  EXPECT_EQ(inWindow("menuCellItem:No mapped output"), nullptr) << "a print with a source has no empty entry";

  draft.mixSource.reset();
  rig.model.setSettings(draft);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shows() == "No mapped output"; }, kRowWait)) << shows();
  EXPECT_EQ(colour(name, "color").rgb(), theme.secondaryText().rgb()) << "no source: greyed";
  click(cell);
  advance(300);
  QQuickItem* unset = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    advance(16);
    return (unset = inWindow("menuCellItem:No mapped output")) != nullptr && unset->height() > 0;
  }, kRowWait));
  QQuickItem* out = inWindow("menuCellItem:Out 1-2");
  ASSERT_NE(out, nullptr);
  EXPECT_LT(unset->mapToScene(QPointF()).y(), out->mapToScene(QPointF()).y()) << "offered first";
  click(out);
  advance(500);
  ASSERT_TRUE(drums().routeOutput.has_value());
  EXPECT_EQ(drums().routeOutput->name, "Out 1-2");
}

// The wide row draws its selection box and its range with the symbols named for them, not text
// glyphs: "square" in the secondary colour, "checkmark.square.fill" in the accent once selected; a
// marker range after "flag", start and stop times after "clock", and "Whole session" alone.
TEST_F(PrintRowViewTest, TheSelectionBoxAndTheRangeAreSymbols) {
  ASSERT_NO_FATAL_FAILURE(show(1300, 0, false));
  ExportData data;
  data.prints.push_back(exporttest::print("Drums", {categorised("Kick", "drums")}));
  Print marked = exporttest::print("Marked", {categorised("Kick", "drums")});
  marked.markerRange = MarkerRange{MarkerEndpoint::marker(4, "Chorus"), MarkerEndpoint::marker(5, "Bridge")};
  data.prints.push_back(marked);
  Print timed = exporttest::print("Timed", {categorised("Kick", "drums")});
  timed.startTime = "00:00:10:00";
  timed.stopTime = "00:00:20:00";
  data.prints.push_back(timed);
  rig.model.restore(data);
  const auto rowOf = [&](const char* name) {
    return ::testsupport::findQuickItem(view.get(), QStringLiteral("printRow:") + QString::fromLatin1(name));
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf("Timed") != nullptr; }, kRowWait));
  advance(1000);

  const struct {
    const char* print;
    const char* symbol;  // none for the whole session
  } ranges[] = {{"Drums", nullptr}, {"Marked", "flag"}, {"Timed", "clock"}};
  for (const auto& range : ranges) {
    SCOPED_TRACE(range.print);
    QQuickItem* each = rowOf(range.print);
    ASSERT_NE(each, nullptr);
    QQuickItem* symbol = ::testsupport::findQuickItem(each, "rangeSymbol");
    QQuickItem* text = ::testsupport::findQuickItem(each, "rangeText");
    ASSERT_TRUE(symbol && text);
    EXPECT_EQ(symbol->isVisible(), range.symbol != nullptr);
    if (range.symbol) EXPECT_EQ(symbol->property("symbol").toString(), range.symbol);
    EXPECT_EQ(text->property("text").toString(), each->property("rangeText").toString()) << "no glyph before the text";
  }
  EXPECT_EQ(::testsupport::findQuickItem(rowOf("Drums"), "rangeText")->property("text").toString(), "Whole session");

  QQuickItem* box = inRow("selectionGlyph");
  ASSERT_NE(box, nullptr);
  rig.model.clearPrintSelection();
  advance(100);
  EXPECT_EQ(box->property("symbol").toString(), "square");
  EXPECT_EQ(colour(box, "color").rgb(), theme.secondaryText().rgb());
  click(inRow("select:Drums"));
  advance(100);
  ASSERT_TRUE(row()->property("selected").toBool());
  EXPECT_EQ(box->property("symbol").toString(), "checkmark.square.fill");
  EXPECT_EQ(colour(box, "color").rgb(), theme.accent().rgb());
}

// Where the table leaves no room for the menu cell, the mix source is its glyph alone, which opens
// the session's routes as a menu: the print's source is marked with the "checkmark" symbol, every
// entry keeping the mark's room so the names line up. A source the session lacks turns the glyph
// into the "exclamationmark.triangle.fill" symbol, in yellow, read out as the warning.
TEST_F(PrintRowViewTest, TheCompactMixSourceChecksItsSourceAndWarnsWithTheTriangle) {
  SettingsDraft draft = rig.model.settings();
  draft.mixSource = exporttest::route("Out 1-2", RouteOutputType::output, "Out 1-2");
  rig.model.setSettings(draft);
  ASSERT_NO_FATAL_FAILURE(show(500, 0, false));
  QQuickItem* glyph = inRow("sourceGlyph");
  ASSERT_NE(glyph, nullptr);
  ASSERT_FALSE(inRow("sourceMenuCell")->isVisible()) << "no room for the menu cell";
  EXPECT_FALSE(inRow("sourceWarningGlyph")->isVisible());

  click(glyph);
  advance(300);
  QQuickItem* checked = nullptr;
  QQuickItem* other = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    advance(16);
    checked = inWindow("sourceMenuEntry:Out 1-2");
    other = inWindow("sourceMenuEntry:Stem Bus");
    return checked && other && checked->height() > 0;
  }, kRowWait));
  const auto check = [](QQuickItem* entry) { return ::testsupport::findQuickItem(entry, "sourceMenuCheck"); };
  ASSERT_TRUE(check(checked) && check(other));
  EXPECT_EQ(check(checked)->property("symbol").toString(), "checkmark");
  EXPECT_TRUE(check(checked)->isVisible()) << "the print's source";
  EXPECT_FALSE(check(other)->isVisible());
  EXPECT_EQ(checked->property("text").toString(), "Out 1-2") << "the title alone, no text mark";
  EXPECT_EQ(checked->property("leftPadding"), other->property("leftPadding")) << "the names line up";
  EXPECT_GT(checked->property("leftPadding").toDouble(), check(checked)->x() + check(checked)->width());
  QTest::keyClick(&window, Qt::Key_Escape);
  advance(300);

  ExportData data;
  Print gone = exporttest::print("Drums", {categorised("Kick", "drums")});
  gone.routeOutput = exporttest::route("Gone Bus", RouteOutputType::bus);
  data.prints.push_back(gone);
  rig.model.restore(data);
  QQuickItem* warning = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    advance(16);
    warning = inRow("sourceWarningGlyph");
    return warning && warning->isVisible();
  }, kRowWait));
  EXPECT_EQ(warning->property("symbol").toString(), "exclamationmark.triangle.fill");
  EXPECT_EQ(colour(warning, "color").name(), "#ffd60a") << "yellow";
  const QString said = QAccessible::queryAccessibleInterface(warning)->text(QAccessible::Name);
  EXPECT_TRUE(said.startsWith("Warning. \u201cGone Bus\u201d")) << said.toStdString();
}

}  // namespace
}  // namespace orvin2

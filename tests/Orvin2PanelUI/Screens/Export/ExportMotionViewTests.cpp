// The export screen's motion, on a frame clock the test steps, in its real view (ExportSessionView.qml
// over the real screen objects and export model, collaborators faked, and a real queue) in an
// offscreen window: the two pages move in from their edges as they fade (a plain fade with reduce
// motion or while a walkthrough block runs), a wider width class runs on the structural spring and a
// narrower one lands at once (the list's room, a print row's form and the print settings'
// arrangements alike), a column the list's width takes or brings fades in the rows and the headers,
// the prints list's groups fold on the spring (their headers' chevrons turning
// and their values saying so) and a just-created print is scrolled into the middle on it; in the
// print editor, a section's chevron turns with its fold and says "Expanded" or "Collapsed", the
// audio formats' list comes in from the top as it fades and moves the add button on the spring, a
// switch to MP3 cross-fades the row's menus, and the range detail a new kind replaces leaves as it
// fades. The shortcuts note opens below its button, and the create row's symbols take the accent.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QColor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Navigation/PanelLayoutWidth.h"
#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionScreen.h"
#include "Orvin2PanelUI/Screens/Export/PrintEditorScreen.h"
#include "Orvin2PanelUI/Screens/Export/PrintsListScreen.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportModelRig.h"
// After the rig, whose helpers name the global test support.
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Support/QuickItems.h"

// The QML module is imported once for the program, by the export screen view tests.

namespace orvin2 {
namespace {

using exporttest::Rig;

constexpr int kMotionWait = 5000;

class ExportMotionTest : public testsupport::QueueFixture {
 protected:
  ExportMotionTest() {
    rig.sessions->publish(exporttest::session("Song"));
    rig.settings->importSettings.templateName = std::string(kDefaultTemplateName);
    rig.settings->categories = {exporttest::category("c1", "ACCAPPELLA"), exporttest::category("c2", "INSTRUMENTAL")};
    ExportSessionScreen::Dependencies dependencies{.model = rig.model, .queue = queue};
    dependencies.modelDependencies = [this] { return rig.dependencies(); };
    dependencies.clock = &screenClock;
    screen = std::make_unique<ExportSessionScreen>(std::move(dependencies));
  }
  ~ExportMotionTest() override {
    if (screen && rig.model.isEditorPresented()) screen->printEditor().cancel();
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The view, `width` by `height`, with the session read and its prints listed.
  void show(int width = 1300, int height = 900) {
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nExportSessionView {}\n", QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("currentState", "export");
    view->setProperty("widthClass", QVariant::fromValue<QObject*>(&layoutWidth));
    if (onboarding) view->setProperty("onboarding", QVariant::fromValue<QObject*>(onboarding.get()));
    view->setProperty("screen", QVariant::fromValue<QObject*>(screen.get()));
    window.resize(width, height);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(width, height));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    exporttest::driveUntil([&] { return rig.model.phase() == ProToolsExportSessionViewModel::Phase::ready; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("CreateCustomPrintRow") != nullptr; }, kMotionWait));
    keepGoing = keepQmlAnimationsGoing(engine);
    frames.step(1000);
  }
  // A walkthrough block under way, as the panel's onboarding root reports it.
  void walkthroughRuns() {
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { property bool walking: true; property bool engaged: true }\n", QUrl());
    onboarding.reset(component.create());
    ASSERT_NE(onboarding, nullptr) << component.errorString().toStdString();
  }
  // Custom prints of these names (the session's own prints).
  void restoreCustoms(const std::vector<std::string>& names) {
    ExportData data;
    for (const std::string& name : names) data.prints.push_back(exporttest::print(name));
    rig.model.restore(data);
    frames.step(1000);
  }

  QQuickItem* item(const QString& name) const { return ::testsupport::findQuickItem(view.get(), name); }
  static QQuickItem* find(QQuickItem* from, const QString& name) { return ::testsupport::findQuickItem(from, name); }
  // Where `target` stands in the view, its transforms counted.
  QPointF at(QQuickItem* target) const { return target->mapToItem(view.get(), QPointF(0, 0)); }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target->window(), Qt::LeftButton, Qt::NoModifier,
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  }

  static QQuickWindow* editorWindow() {
    for (QWindow* each : QGuiApplication::topLevelWindows()) {
      auto* quick = qobject_cast<QQuickWindow*>(each);
      if (quick && quick->objectName() == "PrintEditorWindow" && quick->isVisible()) return quick;
    }
    return nullptr;
  }
  static QQuickItem* inEditor(const QString& name) {
    QQuickWindow* editorWin = editorWindow();
    return editorWin ? ::testsupport::findQuickItem(editorWin->contentItem(), name) : nullptr;
  }
  void openEditor() {
    screen->printsList().beginCreate();
    ASSERT_TRUE(QTest::qWaitFor([] { return editorWindow() != nullptr; }, kMotionWait));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editorWindow()));
    frames.step(500);
  }
  PrintEditorScreen& editor() { return screen->printEditor(); }
  // Moves the clock on by `milliseconds`, drawing the view after every frame as the screen would:
  // each drawing lays out the positioners the frame changed, which the list's places depend on.
  void drawnFrames(int milliseconds) {
    for (; milliseconds > 0; milliseconds -= 16) {
      frames.step(std::min(milliseconds, 16));
      window.grabWindow();
    }
  }

  // Strictly on the way from `low` to `high`: more than a hundredth of the way from either end.
  static bool between(double value, double low, double high) {
    const double margin = (high - low) / 100;
    return value > low + margin && value < high - margin;
  }

  Rig rig;
  platform::VirtualClock screenClock;
  std::unique_ptr<ExportSessionScreen> screen;
  PanelTheme theme;
  PanelLayoutWidth layoutWidth;
  SteppedFrames frames;
  QQmlEngine engine;
  std::unique_ptr<QObject> onboarding;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
  std::unique_ptr<QObject> keepGoing;
};

// Print settings and back: the page coming in moves from its own edge by the view's width as it
// fades in while the other leaves to its edge as it fades out; with reduce motion, or while a
// walkthrough block runs (its spotlight is on the page's controls), both only fade. Looked at as the
// change starts, halfway and once it has ended.
class ExportPageMotionTest : public ExportMotionTest {
 protected:
  void expectPagesChange(bool slides) {
    show();
    QQuickItem* prints = item("PrintsListView");
    QQuickItem* settings = item("PrintSettingsView");
    ASSERT_NE(prints, nullptr);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->isVisible());
    view->setProperty("subScreen", "printSettings");
    expectChange(slides, settings, +1, prints);
    view->setProperty("subScreen", "prints");
    expectChange(slides, prints, -1, settings);
  }
  // `coming` enters from `edge` (+1 trailing, -1 leading) while `going` leaves to the other.
  void expectChange(bool slides, QQuickItem* coming, double edge, QQuickItem* going) {
    const double width = view->width();
    frames.step(16);
    ASSERT_TRUE(coming->isVisible());
    EXPECT_LT(coming->opacity(), 0.1) << "the change starts with the page faded out";
    EXPECT_GT(going->opacity(), 0.9);
    if (slides) {
      EXPECT_GT(at(coming).x() * edge, 0.8 * width) << "at its edge";
    } else {
      EXPECT_EQ(at(coming).x(), 0) << "a plain fade";
    }
    frames.step(134);
    ASSERT_TRUE(coming->isVisible() && going->isVisible()) << "both show while they cross";
    EXPECT_TRUE(between(coming->opacity(), 0, 1)) << coming->opacity();
    EXPECT_TRUE(between(going->opacity(), 0, 1)) << going->opacity();
    if (slides) {
      EXPECT_TRUE(between(at(coming).x() * edge, 0, width)) << at(coming).x();
      EXPECT_TRUE(between(-at(going).x() * edge, 0, width)) << at(going).x();
    } else {
      EXPECT_EQ(at(coming).x(), 0);
      EXPECT_EQ(at(going).x(), 0);
    }
    EXPECT_FALSE(going->isEnabled()) << "the page leaving takes no input";
    frames.step(1000);
    EXPECT_EQ(at(coming).x(), 0);
    EXPECT_EQ(coming->opacity(), 1);
    EXPECT_TRUE(coming->isEnabled());
    EXPECT_FALSE(going->isVisible()) << "gone once faded out";
  }
};

TEST_F(ExportPageMotionTest, APageComesInFromItsEdgeAsTheOtherLeavesToItsOwn) { expectPagesChange(true); }
TEST_F(ExportPageMotionTest, WithReduceMotionThePagesOnlyFade) {
  theme.setReduceMotion(true);
  expectPagesChange(false);
}
TEST_F(ExportPageMotionTest, WhileAWalkthroughBlockRunsThePagesOnlyFade) {
  walkthroughRuns();
  expectPagesChange(false);
}

// The width class reaches the prints list through the panel's width-class motion: a narrower class
// lands at once, a wider one runs on the structural spring (the room the compact form keeps under
// the custom rows shrinks over the spring), and with reduce motion it lands at once too.
class ExportWidthMotionTest : public ExportMotionTest {
 protected:
  void expectWidthClassChanges(bool reduce) {
    theme.setReduceMotion(reduce);
    layoutWidth.setWidth(1300);
    show();
    restoreCustoms({"Drums", "Bass"});
    QQuickItem* gap = item("customRowsGap");
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->height(), 0) << "regular";

    layoutWidth.setWidth(600);
    frames.step(16);
    EXPECT_EQ(gap->height(), 10) << "narrower: at once";
    EXPECT_TRUE(item("PrintsListView")->property("isMini").toBool());

    layoutWidth.setWidth(800);
    ASSERT_EQ(layoutWidth.layoutWidth(), LayoutWidth::compact);
    frames.step(80);
    if (reduce) {
      EXPECT_EQ(gap->height(), 0) << "at once";
    } else {
      EXPECT_TRUE(between(gap->height(), 0, 10)) << "on its way: " << gap->height();
    }
    frames.step(1000);
    EXPECT_EQ(gap->height(), 0);
    EXPECT_FALSE(item("PrintsListView")->property("isMini").toBool());
  }
};

TEST_F(ExportWidthMotionTest, AWiderClassRunsOnTheSpringAndANarrowerOneLandsAtOnce) { expectWidthClassChanges(false); }
TEST_F(ExportWidthMotionTest, WithReduceMotionEveryClassLandsAtOnce) { expectWidthClassChanges(true); }

// What a change of width class rearranges on the two pages takes the class's motion: a narrower
// class puts it in place at once, a wider one fades and moves it on the structural spring, and with
// reduce motion every change lands at once. The view keeps its width, so the prints table's columns
// stay as they are and only the width class moves things: a print row trades its wide line (the mix
// source, the file layout's words) for the compact one; in the print settings a format's cells go
// from one line to a grid, which moves the add button, and the import position from segments to a
// pop-up. Looked at a frame after each change, on its way and at rest.
class ExportWidthFormsTest : public ExportMotionTest {
 protected:
  // Moves the panel to `width` and draws one frame.
  void resize(double width) {
    layoutWidth.setWidth(width);
    drawnFrames(16);
  }
  static bool strictlyBetween(double value, double a, double b) { return between(value, std::min(a, b), std::max(a, b)); }

  void expectRowForms(bool reduce) {
    theme.setReduceMotion(reduce);
    layoutWidth.setWidth(1300);
    show();
    restoreCustoms({"Drums"});
    drawnFrames(1000);
    QQuickItem* row = item("printRow:Drums");
    ASSERT_NE(row, nullptr);
    QQuickItem* source = find(row, "sourceCell");
    QQuickItem* format = find(row, "formatCell");
    QQuickItem* meta = find(row, "printMeta:Drums");
    ASSERT_TRUE(source && format && meta);
    ASSERT_TRUE(source->isVisible());
    ASSERT_EQ(format->width(), 184) << "the file layout with its words";
    const double wideX = at(meta).x();

    resize(600);
    ASSERT_TRUE(row->property("isMini").toBool());
    EXPECT_FALSE(source->isVisible()) << "narrower: the wide line's pieces go at once";
    EXPECT_EQ(format->width(), 16);
    const double compactX = at(meta).x();
    drawnFrames(1000);
    EXPECT_EQ(at(meta).x(), compactX) << "the line's pieces stood in their places at once";
    ASSERT_NE(compactX, wideX);

    resize(800);
    ASSERT_EQ(layoutWidth.layoutWidth(), LayoutWidth::compact);
    drawnFrames(64);
    ASSERT_TRUE(source->isVisible());
    if (reduce) {
      EXPECT_EQ(source->opacity(), 1) << "at once";
      EXPECT_EQ(format->width(), 184);
      EXPECT_EQ(at(meta).x(), wideX);
    } else {
      EXPECT_TRUE(between(source->opacity(), 0, 1)) << "the mix source fades in: " << source->opacity();
      EXPECT_TRUE(between(format->width(), 16, 184)) << "the file layout widens: " << format->width();
      EXPECT_TRUE(strictlyBetween(at(meta).x(), compactX, wideX)) << "the columns glide: " << at(meta).x();
    }
    drawnFrames(1000);
    EXPECT_EQ(source->opacity(), 1);
    EXPECT_EQ(format->width(), 184);
    EXPECT_EQ(at(meta).x(), wideX);
  }

  void expectSettingsForms(bool reduce) {
    theme.setReduceMotion(reduce);
    layoutWidth.setWidth(1300);
    SettingsDraft draft = rig.model.settings();
    draft.addToProject = true;
    rig.model.setSettings(draft);
    show();
    view->setProperty("subScreen", "printSettings");
    drawnFrames(1000);
    QQuickItem* full = item("printSettingsFull");
    ASSERT_NE(full, nullptr);
    QQuickItem* line = find(full, "formatArrangement:4");
    QQuickItem* grid = find(full, "formatArrangement:2");
    QQuickItem* segments = find(full, "positionSegments");
    QQuickItem* popUp = find(full, "positionPopUp");
    QQuickItem* add = find(full, "addFormatButton");
    ASSERT_TRUE(line && grid && segments && popUp && add);
    const auto shows = [](QQuickItem* each) { return each->property("active").toBool() && each->opacity() > 0; };
    const auto yOf = [&](QQuickItem* each) { return each->mapToItem(full, QPointF(0, 0)).y(); };
    ASSERT_TRUE(shows(line));
    ASSERT_FALSE(shows(grid));
    ASSERT_TRUE(segments->isVisible());
    ASSERT_FALSE(popUp->isVisible());
    const double lineY = yOf(add);

    resize(1000);
    ASSERT_EQ(layoutWidth.layoutWidth(), LayoutWidth::compact);
    EXPECT_FALSE(shows(line)) << "narrower: the grid takes the line's place at once";
    EXPECT_TRUE(shows(grid));
    EXPECT_EQ(grid->opacity(), 1);
    EXPECT_FALSE(segments->isVisible());
    ASSERT_TRUE(popUp->isVisible());
    EXPECT_EQ(popUp->opacity(), 1);
    const double gridY = yOf(add);
    ASSERT_GT(gridY, lineY) << "the grid is taller";
    drawnFrames(1000);
    EXPECT_EQ(yOf(add), gridY) << "the add button stood in its place at once";

    resize(1300);
    ASSERT_EQ(layoutWidth.layoutWidth(), LayoutWidth::regular);
    drawnFrames(64);
    if (reduce) {
      EXPECT_EQ(line->opacity(), 1) << "at once";
      EXPECT_FALSE(shows(grid));
      EXPECT_EQ(segments->opacity(), 1);
      EXPECT_FALSE(popUp->isVisible());
      EXPECT_EQ(yOf(add), lineY);
    } else {
      ASSERT_TRUE(shows(line) && shows(grid)) << "both while they cross";
      EXPECT_TRUE(between(line->opacity(), 0, 1)) << line->opacity();
      EXPECT_TRUE(between(grid->opacity(), 0, 1)) << grid->opacity();
      ASSERT_TRUE(segments->isVisible() && popUp->isVisible());
      EXPECT_TRUE(between(segments->opacity(), 0, 1)) << segments->opacity();
      EXPECT_TRUE(between(popUp->opacity(), 0, 1)) << popUp->opacity();
      EXPECT_TRUE(between(yOf(add), lineY, gridY)) << "the add button glides up: " << yOf(add);
    }
    drawnFrames(1000);
    EXPECT_EQ(line->opacity(), 1);
    EXPECT_FALSE(shows(grid));
    EXPECT_EQ(segments->opacity(), 1);
    EXPECT_FALSE(popUp->isVisible());
    EXPECT_EQ(yOf(add), lineY);
  }
};

TEST_F(ExportWidthFormsTest, APrintRowTakesANarrowerFormAtOnceAndAWiderOneOnTheSpring) { expectRowForms(false); }
TEST_F(ExportWidthFormsTest, WithReduceMotionAPrintRowChangesFormAtOnce) { expectRowForms(true); }
TEST_F(ExportWidthFormsTest, ThePrintSettingsTakeANarrowerClassAtOnceAndAWiderOneOnTheSpring) { expectSettingsForms(false); }
TEST_F(ExportWidthFormsTest, WithReduceMotionThePrintSettingsChangeClassAtOnce) { expectSettingsForms(true); }

// A column the list's width takes away fades out of the rows and of the headers' titles alike, and
// comes back fading in as the list widens again; with reduce motion it goes and comes at once.
class PrintColumnsMotionTest : public ExportMotionTest {
 protected:
  void expectColumns(bool reduce) {
    theme.setReduceMotion(reduce);
    layoutWidth.setWidth(1300);
    show();
    restoreCustoms({"Drums"});
    drawnFrames(1000);
    QQuickItem* column = find(item("printRow:Drums"), "audioFormatColumn");
    QQuickItem* title = find(item("customGroup"), "columnTitle:Audio Format");
    ASSERT_TRUE(column && title);
    ASSERT_TRUE(column->isVisible() && title->isVisible());
    const auto opacities = [&] { return std::pair(column->isVisible() ? column->opacity() : 0.0, title->isVisible() ? title->opacity() : 0.0); };

    // Too narrow for the audio format (but not for the compact layout, which the width class decides).
    view->setWidth(1000);
    drawnFrames(80);
    if (reduce) {
      EXPECT_EQ(opacities(), std::pair(0.0, 0.0)) << "gone at once";
    } else {
      EXPECT_TRUE(between(opacities().first, 0, 1)) << "the row's column fades out: " << opacities().first;
      EXPECT_TRUE(between(opacities().second, 0, 1)) << "the title fades out: " << opacities().second;
    }
    drawnFrames(1000);
    EXPECT_EQ(opacities(), std::pair(0.0, 0.0));

    view->setWidth(1300);
    drawnFrames(80);
    if (reduce) {
      EXPECT_EQ(opacities(), std::pair(1.0, 1.0)) << "back at once";
    } else {
      EXPECT_TRUE(between(opacities().first, 0, 1)) << "fading in: " << opacities().first;
      EXPECT_TRUE(between(opacities().second, 0, 1)) << "fading in: " << opacities().second;
    }
    drawnFrames(1000);
    EXPECT_EQ(opacities(), std::pair(1.0, 1.0));
  }
};

TEST_F(PrintColumnsMotionTest, AColumnTheListsWidthTakesFadesOutOfRowsAndHeaders) { expectColumns(false); }
TEST_F(PrintColumnsMotionTest, WithReduceMotionAColumnGoesAndComesAtOnce) { expectColumns(true); }

// A group's header folds its rows away and back on the structural spring, its chevron symbol
// turning with the fold and its toggle saying "Expanded" or "Collapsed" as its value (all at once
// with reduce motion); while the group stands open a print added to it shows at once, the fold not
// trailing behind the rows.
class PrintsGroupFoldTest : public ExportMotionTest {
 protected:
  void expectFolds(bool reduce) {
    theme.setReduceMotion(reduce);
    show();
    restoreCustoms({"Drums", "Bass"});
    QQuickItem* fold = item("customFold");
    QQuickItem* toggle = find(item("customGroup"), "sectionToggle");
    QQuickItem* chevron = find(item("customGroup"), "sectionChevron");
    ASSERT_TRUE(fold && toggle && chevron);
    EXPECT_EQ(chevron->property("symbol").toString(), "chevron.right");
    const auto value = [&] { return QAccessible::queryAccessibleInterface(toggle)->text(QAccessible::Value); };
    EXPECT_EQ(value(), "Expanded");
    EXPECT_EQ(chevron->rotation(), 90);
    const double open = fold->height();
    ASSERT_GT(open, 40);

    click(toggle);
    EXPECT_FALSE(rig.model.isCustomExpanded());
    EXPECT_EQ(value(), "Collapsed");
    frames.step(80);
    if (reduce) {
      EXPECT_EQ(fold->height(), 0) << "at once";
      EXPECT_EQ(chevron->rotation(), 0);
    } else {
      EXPECT_TRUE(between(fold->height(), 0, open)) << "folding: " << fold->height();
      EXPECT_TRUE(between(chevron->rotation(), 0, 90)) << "turning: " << chevron->rotation();
    }
    frames.step(1000);
    EXPECT_EQ(fold->height(), 0);
    EXPECT_NEAR(chevron->rotation(), 0, 0.1);

    click(toggle);
    EXPECT_TRUE(rig.model.isCustomExpanded());
    EXPECT_EQ(value(), "Expanded");
    frames.step(80);
    if (!reduce) {
      EXPECT_TRUE(between(fold->height(), 0, open)) << "unfolding: " << fold->height();
      EXPECT_TRUE(between(chevron->rotation(), 0, 90)) << "turning: " << chevron->rotation();
    }
    frames.step(1000);
    EXPECT_EQ(fold->height(), open);
    EXPECT_NEAR(chevron->rotation(), 90, 0.1);

    // The rows come as the list makes them; the clock stands still meanwhile.
    ExportData more;
    for (const char* name : {"Drums", "Bass", "Keys"}) more.prints.push_back(exporttest::print(name));
    rig.model.restore(more);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fold->implicitHeight() > open; }, kMotionWait)) << "the new row";
    EXPECT_EQ(fold->height(), fold->implicitHeight()) << "at once, not trailing the rows";
  }
};

TEST_F(PrintsGroupFoldTest, AGroupFoldsOnTheSpringAndAnOpenGroupTakesANewRowAtOnce) { expectFolds(false); }
TEST_F(PrintsGroupFoldTest, WithReduceMotionAGroupFoldsAtOnce) { expectFolds(true); }

// A print created while its group is folded: the group opens, and once the list has had its moment
// the row is scrolled to the middle on the structural spring (at once with reduce motion).
class PrintRevealTest : public ExportMotionTest {
 protected:
  void expectReveal(bool reduce) {
    theme.setReduceMotion(reduce);
    show(1300, 600);
    std::vector<std::string> names;
    for (int number = 1; number <= 30; ++number) names.push_back("Custom " + std::to_string(number));
    restoreCustoms(names);
    rig.model.setCustomExpanded(false);
    frames.step(1000);
    QQuickItem* flick = item("printsFlick");
    ASSERT_NE(flick, nullptr);
    ASSERT_EQ(flick->property("contentY").toDouble(), 0);

    openEditor();
    editor().clickTrack("Kick", false);
    editor().typeName("Kick Print");
    editor().flushName();
    editor().commit();
    ASSERT_TRUE(QTest::qWaitFor([] { return editorWindow() == nullptr; }, kMotionWait));
    EXPECT_TRUE(rig.model.isCustomExpanded()) << "its group opens";
    drawnFrames(200);
    EXPECT_EQ(flick->property("contentY").toDouble(), 0) << "not before the list had its moment";

    screenClock.advance(PrintsListScreen::kRevealDelay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->printsList().justCreatedId().isEmpty(); }, kMotionWait)) << "revealed";
    QQuickItem* row = item("printRow:Kick Print");
    ASSERT_NE(row, nullptr);
    drawnFrames(32);
    const double early = flick->property("contentY").toDouble();
    drawnFrames(48);
    const double halfway = flick->property("contentY").toDouble();
    drawnFrames(1500);
    auto* content = qvariant_cast<QQuickItem*>(flick->property("contentItem"));
    const double middle = row->mapToItem(content, QPointF(0, row->height() / 2)).y();
    const double room = flick->property("contentHeight").toDouble() - flick->height();
    const double target = std::clamp(middle - flick->height() / 2, 0.0, room);
    ASSERT_GT(target, 200) << "far down the list";
    EXPECT_NEAR(flick->property("contentY").toDouble(), target, 1) << "centred, the rows it passed made";
    if (reduce) {
      EXPECT_GT(early, 200) << "at once";
    } else {
      EXPECT_TRUE(between(early, 0, halfway)) << early << " then " << halfway;
      EXPECT_TRUE(between(halfway, early, target)) << "on its way: " << halfway;
    }
  }
};

TEST_F(PrintRevealTest, ACreatedPrintIsScrolledToTheMiddleOnTheSpring) { expectReveal(false); }
TEST_F(PrintRevealTest, WithReduceMotionACreatedPrintIsScrolledToAtOnce) { expectReveal(true); }

// The Audio Format section: its chevron turns with the fold as the section opens on the spring, and
// the header says whether it is open. The first format's list comes in from the top as it fades in
// and pushes the add button (the plus symbol) down on the spring; a second entry grows the list on
// it; a switch to MP3 fades the rate and depth menus out as the quality menu fades in and the remove
// button moves over. With reduce motion everything lands at once (the menus only fade).
class PrintEditorFormatsMotionTest : public ExportMotionTest {
 protected:
  void expectFormatsMove(bool reduce) {
    theme.setReduceMotion(reduce);
    show();
    openEditor();
    QQuickItem* header = inEditor("audioFormatHeader");
    QQuickItem* fold = inEditor("audioFormatFold");
    QQuickItem* chevron = find(header, "disclosureChevron");
    ASSERT_TRUE(header && fold && chevron);
    const auto value = [&] { return QAccessible::queryAccessibleInterface(header)->text(QAccessible::Value); };
    EXPECT_EQ(value(), "Collapsed");
    EXPECT_EQ(fold->height(), 0);

    click(header);
    frames.step(80);
    if (reduce) {
      EXPECT_EQ(chevron->rotation(), 90);
      EXPECT_EQ(fold->height(), fold->implicitHeight());
    } else {
      EXPECT_TRUE(between(chevron->rotation(), 0, 90)) << "turning: " << chevron->rotation();
      EXPECT_TRUE(between(fold->height(), 0, fold->implicitHeight())) << "unfolding: " << fold->height();
    }
    frames.step(1000);
    EXPECT_EQ(chevron->rotation(), 90);
    EXPECT_EQ(value(), "Expanded");
    EXPECT_EQ(inEditor("addFormatSymbol")->property("symbol").toString(), "plus");

    QQuickItem* section = inEditor("printEditorAudio");
    QQuickItem* add = inEditor("addFormat");
    QQuickItem* list = inEditor("formatList");
    ASSERT_TRUE(section && add && list);
    const auto yIn = [&](QQuickItem* each) { return each->mapToItem(section, QPointF(0, 0)).y(); };
    EXPECT_EQ(yIn(add), 0) << "no list: the button alone";
    editor().addFormat();
    frames.step(48);
    ASSERT_TRUE(list->isVisible());
    if (reduce) {
      EXPECT_EQ(yIn(add), 54) << "at once";
      EXPECT_EQ(yIn(list), 0);
    } else {
      EXPECT_TRUE(between(yIn(add), 0, 54)) << "the button glides down: " << yIn(add);
      EXPECT_LT(yIn(list), 0) << "the list comes in from the top";
      EXPECT_TRUE(between(list->opacity(), 0, 1)) << list->opacity();
    }
    frames.step(1000);
    EXPECT_EQ(yIn(add), 54);
    EXPECT_EQ(yIn(list), 0);
    EXPECT_EQ(list->opacity(), 1);
    EXPECT_EQ(list->height(), 44);
    EXPECT_EQ(fold->height(), fold->implicitHeight()) << "the fold follows the section";

    editor().addFormat();
    frames.step(48);
    if (!reduce) EXPECT_TRUE(between(list->height(), 44, 88)) << "the list grows: " << list->height();
    frames.step(1000);
    EXPECT_EQ(list->height(), 88);

    QQuickItem* row = inEditor("formatRow:0");
    QQuickItem* quality = find(row, "formatQuality");
    QQuickItem* rate = find(row, "formatRate");
    QQuickItem* remove = find(row, "removeFormat");
    ASSERT_TRUE(quality && rate && remove);
    const double removeBefore = remove->x();
    editor().setFormatField(0, "fileType", 2);
    frames.step(64);
    ASSERT_TRUE(quality->isVisible() && rate->isVisible()) << "both menus while they cross";
    EXPECT_TRUE(between(quality->opacity(), 0, 1)) << quality->opacity();
    EXPECT_TRUE(between(rate->parentItem()->opacity(), 0, 1)) << rate->parentItem()->opacity();
    if (!reduce) EXPECT_TRUE(between(remove->x(), std::min(removeBefore, 256.0), std::max(removeBefore, 256.0))) << remove->x();
    frames.step(1000);
    EXPECT_EQ(quality->opacity(), 1);
    EXPECT_FALSE(rate->isVisible());
    EXPECT_EQ(remove->x(), 90 + 8 + 150 + 8) << "after the quality menu";
  }
};

TEST_F(PrintEditorFormatsMotionTest, TheAudioFormatsFoldGrowAndSwapOnTheSpring) { expectFormatsMove(false); }
TEST_F(PrintEditorFormatsMotionTest, WithReduceMotionTheAudioFormatsLandAtOnce) { expectFormatsMove(true); }

// Choosing another kind of range: the new detail comes in from the top as it fades in, and the old
// one leaves the same way over it, taking no input as it goes; with reduce motion both only fade.
class PrintEditorRangeMotionTest : public ExportMotionTest {
 protected:
  void expectKindChange(bool reduce) {
    theme.setReduceMotion(reduce);
    show();
    openEditor();
    click(inEditor("rangeHeader"));
    frames.step(1000);
    QQuickItem* time = inEditor("rangeDetail:0");
    QQuickItem* markers = inEditor("rangeDetail:2");
    QQuickItem* details = inEditor("rangeDetails");
    ASSERT_TRUE(time && markers && details);
    ASSERT_TRUE(time->isVisible());
    EXPECT_FALSE(markers->isVisible());
    const auto yIn = [&](QQuickItem* each) { return each->mapToItem(details, QPointF(0, 0)).y(); };

    editor().chooseRangeKind(2);
    frames.step(64);
    ASSERT_TRUE(time->isVisible()) << "the old detail is still on its way out";
    EXPECT_TRUE(between(time->opacity(), 0, 1)) << time->opacity();
    EXPECT_FALSE(time->isEnabled());
    ASSERT_TRUE(markers->isVisible());
    EXPECT_TRUE(between(markers->opacity(), 0, 1)) << markers->opacity();
    if (reduce) {
      EXPECT_EQ(yIn(time), 0);
      EXPECT_EQ(yIn(markers), 0);
    } else {
      EXPECT_LT(yIn(time), 0) << "leaving through the top";
      EXPECT_LT(yIn(markers), 0) << "coming in from the top";
    }
    frames.step(1000);
    EXPECT_FALSE(time->isVisible());
    EXPECT_EQ(markers->opacity(), 1);
    EXPECT_EQ(yIn(markers), 0);
    EXPECT_EQ(details->height(), markers->height());
  }
};

TEST_F(PrintEditorRangeMotionTest, TheDetailAKindReplacesLeavesThroughTheTopAsItFades) { expectKindChange(false); }
TEST_F(PrintEditorRangeMotionTest, WithReduceMotionTheReplacedDetailOnlyFades) { expectKindChange(true); }

// The shortcuts note hangs below its info button; only a window that leaves it no room there opens
// it above instead, whole.
class ShortcutsNotePlacementTest : public ExportMotionTest {
 protected:
  void expectNote(int windowHeight, bool below) {
    show(1300, windowHeight);
    QQuickItem* button = item("shortcutsInfoButton");
    ASSERT_NE(button, nullptr);
    click(button);
    frames.step(500);
    QObject* note = view->findChild<QObject*>("shortcutsNote");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->property("opened").toBool());
    auto* drawn = qvariant_cast<QQuickItem*>(note->property("background"));
    ASSERT_NE(drawn, nullptr);
    const QRectF box(drawn->mapToScene(QPointF(0, 0)), drawn->size());
    const QRectF under(button->mapToScene(QPointF(0, 0)), button->size());
    if (below) {
      EXPECT_GE(box.top(), under.bottom()) << "below the button";
    } else {
      EXPECT_LE(box.bottom(), under.top()) << "above the button";
    }
    EXPECT_GE(box.top(), 0);
    EXPECT_LE(box.bottom(), windowHeight) << "never cut off";
  }
};

TEST_F(ShortcutsNotePlacementTest, TheNoteHangsBelowItsButton) { expectNote(900, true); }
TEST_F(ShortcutsNotePlacementTest, AWindowWithNoRoomBelowOpensItAbove) { expectNote(330, false); }

// The create row's symbols: "plus.circle" before the label turns to the accent with it while the
// pointer is over the row, easing over 0.15 s (at once with reduce motion), and back as it leaves;
// "info.circle" after the label is in the accent exactly while its note is open, which the button
// closes again, as a press elsewhere does.
class CreateCustomPrintRowLookTest : public ExportMotionTest {
 protected:
  void expectLook(bool reduce) {
    theme.setReduceMotion(reduce);
    show();
    QQuickItem* create = item("CreateCustomPrintRow");
    QQuickItem* plus = item("createCustomPrintSymbol");
    QQuickItem* label = item("createCustomPrintLabel");
    QQuickItem* info = item("shortcutsInfoSymbol");
    ASSERT_TRUE(create && plus && label && info);
    EXPECT_EQ(plus->property("symbol").toString(), "plus.circle");
    EXPECT_EQ(info->property("symbol").toString(), "info.circle");
    const auto colour = [](QQuickItem* each) { return each->property("color").value<QColor>().rgba(); };
    const QRgb secondary = theme.secondaryText().rgba();
    const QRgb accent = theme.accent().rgba();
    EXPECT_EQ(colour(plus), secondary);
    EXPECT_EQ(colour(info), secondary);

    QTest::mouseMove(&window, create->mapToScene(QPointF(create->width() / 2, create->height() / 2)).toPoint());
    frames.step(64);
    if (reduce) {
      EXPECT_EQ(colour(plus), accent) << "at once";
    } else {
      EXPECT_NE(colour(plus), secondary) << "on its way";
      EXPECT_NE(colour(plus), accent) << "on its way";
    }
    EXPECT_EQ(colour(plus), colour(label)) << "the symbol and the label together";
    frames.step(300);
    EXPECT_EQ(colour(plus), accent);
    QTest::mouseMove(&window, QPoint(2, 2));
    frames.step(300);
    EXPECT_EQ(colour(plus), secondary) << "and back as the pointer leaves";

    click(item("shortcutsInfoButton"));
    frames.step(16);
    EXPECT_EQ(colour(info), accent) << "while its note is open";
    click(item("shortcutsInfoButton"));
    frames.step(16);
    EXPECT_EQ(colour(info), secondary) << "the button closes its note";
    EXPECT_FALSE(create->property("showsShortcutsNote").toBool());
    click(item("shortcutsInfoButton"));
    frames.step(16);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    frames.step(16);
    EXPECT_EQ(colour(info), secondary) << "and so does a press elsewhere";
    EXPECT_FALSE(create->property("showsShortcutsNote").toBool());
  }
};

TEST_F(CreateCustomPrintRowLookTest, TheRowsSymbolsTakeTheAccentOnTheHoverAndWhileTheNoteIsOpen) { expectLook(false); }
TEST_F(CreateCustomPrintRowLookTest, WithReduceMotionTheHoverLookLandsAtOnce) { expectLook(true); }

}  // namespace
}  // namespace orvin2

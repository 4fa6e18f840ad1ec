// The session print settings page: its model (PrintSettingsPage) over the real export model, and
// its real view (PrintSettingsView.qml) in an offscreen window in both layouts: edits land in the
// draft one field at a time, the mix source goes through the model, a chosen folder is remembered,
// the compact layout's format rows summarise, expand and forget a removed position, and every
// format cell reads its choice in full, in one line when regular and two columns when compact, and
// every row of a card ends inside it; the add button and the compact menus show their symbols.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QThreadPool>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Screens/Export/PrintSettingsPage.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportModelRig.h"
#include "tests/Support/QuickItems.h"

// The QML module is imported once for the program, by the export screen view tests.

namespace orvin2 {
namespace {

using exporttest::Rig;

class PrintSettingsPageTest : public ::testing::Test {
 protected:
  PrintSettingsPageTest() : PrintSettingsPageTest(true) {}
  // `loadNow`: the session and its routes are read before the test starts.
  explicit PrintSettingsPageTest(bool loadNow) {
    rig.sessions->publish(exporttest::session("Song"));
    rig.discovery->routes = {exporttest::route("Out 1-2", RouteOutputType::output, "Out 1-2"),
                             exporttest::route("Stem  Bus", RouteOutputType::bus, "")};
    if (!loadNow) return;
    rig.attachAndLoad();
    exporttest::driveUntil([&] { return !rig.model.routesLoading(); });
  }

  const SettingsDraft& draft() const { return rig.model.settings(); }

  Rig rig;
  std::vector<QUrl> remembered;
  PrintSettingsPage page{rig.model, {[this](const QUrl& url) { remembered.push_back(url); }, {}}};
};

TEST_F(PrintSettingsPageTest, FormatEditsTouchOneFieldOfOneFormat) {
  page.addFormat();
  page.addFormat();
  ASSERT_EQ(page.formatCount(), 3);
  const SettingsDraft before = draft();
  page.setFormatField(1, "bitDepth", 16);
  SettingsDraft expected = before;
  expected.formats[1].bitDepth = 16;
  EXPECT_EQ(draft(), expected);

  page.setFormatField(7, "bitDepth", 32);
  page.setFormatField(-1, "audioFormat", 2);
  page.setFormatField(0, "audioFormat", 9);
  EXPECT_EQ(draft(), expected) << "outside the formats or the choices nothing changes";

  page.setFormatField(0, "addToFileName", false);
  EXPECT_EQ(draft().formats[0].addFormatToFileName, false) << "a switch written off stays present";
  EXPECT_EQ(page.format(5).value("summary").toString(), QStringLiteral("WAV · 44.1k · 24-bit"));
  EXPECT_FALSE(page.format(5).value("exists").toBool());
}

TEST_F(PrintSettingsPageTest, TheMixSourceIsChosenThroughTheModelAndTheFolderIsRemembered) {
  SettingsDraft unchosen = draft();
  unchosen.mixSource.reset();
  rig.model.setSettings(unchosen);
  EXPECT_EQ(page.mixSourceLabels(), (QStringList{"No mapped output", "Out 1-2", "Stem Bus"}));
  page.setMixSourceIndex(2);
  ASSERT_TRUE(draft().mixSource);
  EXPECT_EQ(draft().mixSource->name, "Stem  Bus");
  EXPECT_TRUE(rig.model.isMixSourceUserChosen());
  EXPECT_EQ(page.mixSourceLabels(), (QStringList{"Out 1-2", "Stem Bus"})) << "once chosen, no empty entry";
  EXPECT_EQ(page.mixSourceIndex(), 1);

  const QString home = QDir::homePath();
  page.chooseFolder(QUrl::fromLocalFile(home + "/Deliveries"));
  EXPECT_EQ(draft().location, (ExportLocation{false, (home + "/Deliveries").toStdString(), false}));
  EXPECT_EQ(page.folderDisplayPath(), QStringLiteral("~/Deliveries"));
  ASSERT_EQ(remembered.size(), 1u);
  page.chooseFolder(QUrl("https://example.invalid/x"));
  EXPECT_EQ(remembered.size(), 1u) << "only local folders are taken";
}

class PrintSettingsViewTest : public PrintSettingsPageTest {
 protected:
  PrintSettingsViewTest() = default;
  explicit PrintSettingsViewTest(bool loadNow) : PrintSettingsPageTest(loadNow) {}
  // The view's deferred deletions (delegates, popups) run now, while their engine lives: left
  // queued, they ran in the next test's event loop after the engine had gone, and an animation of
  // theirs still ticking wrote through freed memory.
  ~PrintSettingsViewTest() override {
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void show(int width, int layoutWidth) {
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nPrintSettingsView {}\n", QUrl());
    // Made in its width class, as its screen makes it: a class set afterwards is a change of class.
    view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"layoutWidth", layoutWidth}})));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("page", QVariant::fromValue<QObject*>(&page));
    window.resize(width, 900);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(width, 900));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  static QQuickItem* find(QQuickItem* from, const QString& name) { return ::testsupport::findQuickItem(from, name); }
  QQuickItem* item(const QString& name, QQuickItem* from = nullptr) const {
    return find(from ? from : view.get(), name);
  }
  bool shown(QQuickItem* target) const { return target != nullptr && target->isVisible(); }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  }

  PanelTheme theme;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
};

TEST_F(PrintSettingsViewTest, TheFullLayoutTypesIntoTheDraftAndSwapsCellsForMP3) {
  show(1250, 0);
  ASSERT_TRUE(shown(item("printSettingsFull")));
  EXPECT_FALSE(shown(item("printSettingsCompact")));
  for (const char* card : {"exportSettingsNaming", "exportSettingsBounce", "exportSettingsFormats",
                           "exportSettingsDelivery", "exportSettingsDestination"}) {
    EXPECT_TRUE(shown(item(card, item("printSettingsFull")))) << card;
  }
  QQuickItem* field = item("textField", item("field:baseFileName"));
  click(field);
  for (const char* c = "Song A"; *c != 0; ++c) QTest::keyClick(&window, *c);
  EXPECT_EQ(draft().baseFileName, "Song A") << "every keystroke lands in the draft";

  QQuickItem* row = item("formatRow:0");
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(shown(item("removeFormatButton", row))) << "one format: no remove control";
  EXPECT_TRUE(shown(item("sampleRateCell", row)));
  page.setFormatField(0, "audioFormat", 2);
  // The quality cell fades in as the sample rate's fades out.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown(item("qualityCell", row)) && !shown(item("sampleRateCell", row)); }));

  click(item("addFormatButton", item("printSettingsFull")));
  EXPECT_EQ(page.formatCount(), 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown(item("removeFormatButton", item("formatRow:1"))); }));
  EXPECT_FALSE(shown(item("positionSegments")));
  page.setAddToProject(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown(item("positionSegments")); }));
}

// The formats card on a frame clock the test steps: a format added moves the add button down on
// the structural spring and the new row fades in; with reduce motion both land at once. The card's
// rows lie on a faint rounded fill.
class PrintSettingsMotionTest : public PrintSettingsViewTest {
 protected:
  double sceneY(QQuickItem* target) const { return target->mapToScene(QPointF(0, 0)).y(); }
  void expectFormatAdded(bool reduce) {
    theme.setReduceMotion(reduce);
    show(1250, 0);
    frames.step(500);
    QQuickItem* add = item("addFormatButton", item("printSettingsFull"));
    ASSERT_NE(add, nullptr);
    const double before = sceneY(add);
    page.addFormat();
    frames.step(48);
    QQuickItem* row = item("formatRow:1");
    ASSERT_NE(row, nullptr);
    const double early = sceneY(add);
    const double earlyOpacity = row->opacity();
    frames.step(1500);
    const double after = sceneY(add);
    ASSERT_GT(after, before + 20);
    if (reduce) {
      EXPECT_EQ(early, after) << "reduce motion: at once";
    } else {
      EXPECT_GT(early, before);
      EXPECT_LT(early, after) << "the button glides";
      EXPECT_LT(earlyOpacity, 1) << "the new row fades in";
    }
    EXPECT_EQ(row->opacity(), 1);
  }
  SteppedFrames frames;
};

TEST_F(PrintSettingsMotionTest, AnAddedFormatGlidesTheRowsBelowAndFadesIn) { expectFormatAdded(false); }
TEST_F(PrintSettingsMotionTest, WithReduceMotionAnAddedFormatLandsAtOnce) { expectFormatAdded(true); }

// A change of width class that runs animated (as the screen's width-class motion says) fades the
// format's cells in one arrangement out as the other fades in, and the position control's segments
// out as its pop-up fades in; a switched "Add format to filename" slides its knob over. With reduce
// motion all of it lands at once.
TEST_F(PrintSettingsMotionTest, AWidthClassChangeCrossfadesTheArrangementsAndTheSwitchSlides) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    theme.setReduceMotion(reduce);
    page.setAddToProject(true);
    show(1250, 0);
    const std::unique_ptr<QObject> keepGoing = keepQmlAnimationsGoing(engine);
    frames.step(500);
    QQuickItem* row = item("formatRow:0");
    ASSERT_NE(row, nullptr);
    const auto arrangements = [&] {
      std::vector<QQuickItem*> found;
      const std::function<void(QQuickItem*)> collect = [&](QQuickItem* from) {
        if (from->objectName() == QLatin1String("formatCells")) found.push_back(from);
        for (QQuickItem* child : from->childItems()) collect(child);
      };
      collect(row);
      return found;
    };
    const auto seen = [](QQuickItem* each) { return each->isVisible() ? each->parentItem()->opacity() : 0.0; };
    ASSERT_EQ(arrangements().size(), 1u);
    EXPECT_EQ(arrangements().front()->property("columns").toInt(), 4);

    view->setProperty("widthAnimates", true);
    view->setProperty("layoutWidth", 1);
    frames.step(64);
    QQuickItem* segments = item("positionSegments");
    QQuickItem* popUp = item("positionPopUp");
    if (reduce) {
      ASSERT_EQ(arrangements().size(), 1u) << "at once";
      EXPECT_EQ(arrangements().front()->property("columns").toInt(), 2);
      EXPECT_FALSE(segments->isVisible());
      EXPECT_EQ(popUp->opacity(), 1);
    } else {
      const std::vector<QQuickItem*> both = arrangements();
      ASSERT_EQ(both.size(), 2u) << "both arrangements while they cross";
      for (QQuickItem* each : both) {
        EXPECT_GT(seen(each), 0.02) << each->property("columns").toInt();
        EXPECT_LT(seen(each), 0.98) << each->property("columns").toInt();
      }
      EXPECT_TRUE(segments->isVisible() && segments->opacity() < 1 && segments->opacity() > 0);
      EXPECT_TRUE(popUp->isVisible() && popUp->opacity() < 1 && popUp->opacity() > 0);
    }
    frames.step(500);
    ASSERT_EQ(arrangements().size(), 1u);
    EXPECT_EQ(arrangements().front()->property("columns").toInt(), 2);
    EXPECT_EQ(seen(arrangements().front()), 1);
    EXPECT_FALSE(segments->isVisible());
    EXPECT_EQ(popUp->opacity(), 1);

    QQuickItem* knob = item("switchKnob", item("addToFileNameSwitch", row));
    ASSERT_NE(knob, nullptr);
    const double from = knob->x();
    const bool on = page.format(0).value("addToFileName").toBool();
    page.setFormatField(0, "addToFileName", !on);
    frames.step(48);
    const double early = knob->x();
    frames.step(500);
    ASSERT_GT(std::abs(knob->x() - from), 8);
    if (reduce) {
      EXPECT_EQ(early, knob->x()) << "at once";
    } else {
      EXPECT_NE(early, from);
      EXPECT_NE(early, knob->x()) << "on its way";
    }
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A format switched to MP3 by its menu, in either arrangement of the full layout: the quality cell
// fades in as the sample-rate and bit-depth cells fade out, and the file-format cell glides to its
// new place on the structural spring; switched back, the cells stand where they stood. With reduce
// motion all of it lands at once. Looked at as the change starts, on its way and once it has ended.
class PrintSettingsCellSwapTest : public PrintSettingsMotionTest {
 protected:
  // Moves the clock on by `milliseconds`, a frame drawn every 16 ms: positioners and the cells'
  // places are worked out as a frame is drawn.
  void advance(int milliseconds) {
    for (; milliseconds > 0; milliseconds -= 16) {
      frames.step(std::min(milliseconds, 16));
      (void)window.grabWindow();
    }
  }
  // Picks `title` from the menu of the cell `cell` of the first format.
  void pick(const char* cell, const QString& title) {
    click(item(cell, item("formatRow:0")));
    QQuickItem* entry = nullptr;
    for (int frame = 0; frame < 60 && !(entry != nullptr && entry->height() > 0); ++frame) {
      advance(16);
      entry = ::testsupport::findVisibleQuickItem(window.contentItem(), "menuCellItem:" + title);
    }
    ASSERT_NE(entry, nullptr) << title.toStdString();
    advance(300);
    click(entry);
  }
  static bool between(double value, double low, double high) {
    const double margin = std::abs(high - low) / 100;
    return value > std::min(low, high) + margin && value < std::max(low, high) - margin;
  }
};

TEST_F(PrintSettingsCellSwapTest, AFormatSwitchedToMP3SwapsItsCellsOnTheRowsSpring) {
  const struct {
    const char* arrangement;
    int width;
    int layoutWidth;
  } arrangements[] = {{"one line", 1250, 0}, {"two columns", 900, 1}};
  for (const auto& arrangement : arrangements) {
    for (const bool reduce : {false, true}) {
      SCOPED_TRACE(std::string(arrangement.arrangement) + (reduce ? ", reduce motion" : ", motion"));
      theme.setReduceMotion(reduce);
      page.setFormatField(0, "audioFormat", 1);
      ASSERT_NO_FATAL_FAILURE(show(arrangement.width, arrangement.layoutWidth));
      const std::unique_ptr<QObject> keepGoing = keepQmlAnimationsGoing(engine);
      advance(500);
      QQuickItem* row = item("formatRow:0");
      QQuickItem* quality = item("qualityCell", row);
      QQuickItem* rate = item("sampleRateCell", row);
      QQuickItem* depth = item("bitDepthCell", row);
      QQuickItem* file = item("fileFormatCell", row);
      ASSERT_TRUE(quality && rate && depth && file);
      EXPECT_FALSE(quality->isVisible());
      const QPointF fileBefore = file->position();
      const QPointF rateAt = rate->position();

      ASSERT_NO_FATAL_FAILURE(pick("audioFormatCell", "MP3"));
      advance(16);
      const double qualityStart = quality->isVisible() ? quality->opacity() : 0;
      const double rateStart = rate->isVisible() ? rate->opacity() : 0;
      advance(112);
      const QPointF fileOnItsWay = file->position();
      const bool bothShown = quality->isVisible() && rate->isVisible() && depth->isVisible();
      const double qualityMiddle = quality->opacity();
      const double rateMiddle = rate->opacity();
      EXPECT_EQ(rate->position(), rateAt) << "a leaving cell fades where it stands";
      advance(1500);
      ASSERT_EQ(page.format(0).value("audioFormat").toInt(), 2);
      const QPointF fileAfter = file->position();
      ASSERT_NE(fileAfter, fileBefore) << "the file format moves over";
      EXPECT_TRUE(quality->isVisible());
      EXPECT_EQ(quality->opacity(), 1);
      EXPECT_FALSE(rate->isVisible());
      EXPECT_FALSE(depth->isVisible());
      if (reduce) {
        EXPECT_EQ(qualityStart, 1) << "at once";
        EXPECT_EQ(rateStart, 0);
        EXPECT_EQ(fileOnItsWay, fileAfter);
      } else {
        EXPECT_LT(qualityStart, 0.2) << "the quality comes in faded";
        EXPECT_GT(rateStart, 0.8);
        EXPECT_TRUE(bothShown) << "the cells cross";
        EXPECT_TRUE(between(qualityMiddle, 0, 1)) << qualityMiddle;
        EXPECT_TRUE(between(rateMiddle, 0, 1)) << rateMiddle;
        const bool glides = fileBefore.x() != fileAfter.x() ? between(fileOnItsWay.x(), fileBefore.x(), fileAfter.x())
                                                             : between(fileOnItsWay.y(), fileBefore.y(), fileAfter.y());
        EXPECT_TRUE(glides) << fileOnItsWay.x() << ", " << fileOnItsWay.y();
      }

      ASSERT_NO_FATAL_FAILURE(pick("audioFormatCell", "WAV"));
      advance(1500);
      EXPECT_EQ(file->position(), fileBefore) << "back where it stood";
      EXPECT_TRUE(rate->isVisible() && depth->isVisible());
      EXPECT_EQ(rate->opacity(), 1);
      EXPECT_FALSE(quality->isVisible());
      view.reset();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// The compact layout: a format row folding open or shut moves the rows and sections below it to
// their places on the structural spring as its details fade and its chevron symbol turns; the
// format then switched to MP3 (rows swapped at once) moves them at once. With reduce motion the
// fold lands at once too.
TEST_F(PrintSettingsCellSwapTest, TheRowsBelowACompactFormatGlideAsItFolds) {
  page.addFormat();
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    theme.setReduceMotion(reduce);
    ASSERT_NO_FATAL_FAILURE(show(650, 2));
    const std::unique_ptr<QObject> keepGoing = keepQmlAnimationsGoing(engine);
    advance(500);
    QQuickItem* next = item("miniFormat:1");
    QQuickItem* delivery = item("exportSettingsDelivery", item("printSettingsCompact"));
    ASSERT_TRUE(next && delivery);
    const auto places = [&] { return std::pair(sceneY(next), sceneY(delivery)); };
    const auto shut = places();
    QQuickItem* chevron = item("formatChevron", item("miniFormat:0"));
    ASSERT_NE(chevron, nullptr);
    EXPECT_EQ(chevron->property("symbol").toString(), "chevron.right");
    EXPECT_EQ(chevron->rotation(), 0);

    click(item("formatHeader", item("miniFormat:0")));
    advance(48);
    const auto opening = places();
    const double openingFade = item("formatDetails", item("miniFormat:0"))->opacity();
    const double openingTurn = chevron->rotation();
    advance(1500);
    const auto open = places();
    ASSERT_GT(open.first, shut.first + 40);
    ASSERT_EQ(open.second - shut.second, open.first - shut.first) << "the sections below move as far";
    EXPECT_NEAR(chevron->rotation(), 90, 0.1);
    if (reduce) {
      EXPECT_EQ(opening, open) << "at once";
      EXPECT_EQ(openingTurn, 90);
    } else {
      EXPECT_TRUE(between(opening.first, shut.first, open.first)) << opening.first;
      EXPECT_TRUE(between(opening.second, shut.second, open.second)) << opening.second;
      EXPECT_LT(openingFade, 1) << "as the details fade in";
      EXPECT_TRUE(between(openingTurn, 0, 90)) << "the chevron turning: " << openingTurn;
    }

    page.setFormatField(0, "audioFormat", 2);
    advance(48);
    const auto swapped = places();
    ASSERT_LT(swapped.first, open.first) << "one row of quality in place of two";
    advance(1500);
    EXPECT_EQ(places(), swapped) << "the swap moves them at once";
    page.setFormatField(0, "audioFormat", 1);
    advance(500);

    click(item("formatHeader", item("miniFormat:0")));
    advance(48);
    const auto shutting = places();
    advance(1500);
    EXPECT_EQ(places(), shut);
    if (reduce) {
      EXPECT_EQ(shutting, shut) << "at once";
    } else {
      EXPECT_TRUE(between(shutting.first, shut.first, open.first)) << shutting.first;
    }
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(PrintSettingsMotionTest, EachCardsRowsLieOnAFaintRoundedFill) {
  show(1250, 0);
  frames.step(100);
  QQuickItem* rows = item("formatRow:0")->parentItem();
  ASSERT_NE(rows, nullptr);
  QQuickItem* fill = rows->parentItem()->childItems().value(0);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->property("radius").toDouble(), 12);
  const QColor colour = fill->property("color").value<QColor>();
  EXPECT_NEAR(colour.alphaF(), 0.03, 0.005);
  EXPECT_EQ(colour.rgb(), theme.primaryText().rgb());
  EXPECT_EQ(fill->height(), rows->height());
}

TEST_F(PrintSettingsViewTest, EveryFormatCellReadsInFullAndEveryRowEndsInsideItsCard) {
  struct Case {
    int width;
    int layoutWidth;
    bool oneLine;
  };
  for (const Case& c : {Case{1250, 0, true}, Case{900, 1, false}}) {
    SCOPED_TRACE(c.width);
    show(c.width, c.layoutWidth);
    QQuickItem* row = item("formatRow:0");
    ASSERT_NE(row, nullptr);
    for (int fileFormat = 0; fileFormat < PrintSettingsPage::fileFormatLabels().size(); ++fileFormat) {
      page.setFormatField(0, "fileFormat", fileFormat);
      QTest::qWait(0);
      for (const char* cell : {"audioFormatCell", "sampleRateCell", "bitDepthCell", "fileFormatCell"}) {
        QQuickItem* name = item("menuCellName", item(cell, row));
        ASSERT_NE(name, nullptr) << cell;
        EXPECT_FALSE(name->property("truncated").toBool())
            << cell << " cuts \"" << name->property("text").toString().toStdString() << '"';
      }
    }
    const qreal audioY = item("audioFormatCell", row)->y();
    EXPECT_EQ(item("fileFormatCell", row)->y() == audioY, c.oneLine);
    EXPECT_EQ(item("sampleRateCell", row)->y() == audioY, true) << "the sample rate stays beside the format";

    // Every row ends inside its card, where the dividers end.
    QQuickItem* full = item("printSettingsFull");
    const qreal cardRight = full->mapToScene(QPointF(full->width(), 0)).x();
    for (const char* name : {"casingPicker", "mixSourcePicker", "methodPicker", "formatRow:0"}) {
      QQuickItem* rowItem = item(name);
      ASSERT_NE(rowItem, nullptr) << name;
      EXPECT_LE(rowItem->mapToScene(QPointF(rowItem->width(), 0)).x(), cardRight - 8) << name;
    }

    QQuickItem* toggle = item("addToFileNameSwitch", row);
    const bool before = page.format(0).value("addToFileName").toBool();
    click(toggle);
    EXPECT_NE(page.format(0).value("addToFileName").toBool(), before) << "the switch writes the draft";
    view.reset();
  }
}

TEST_F(PrintSettingsViewTest, TheCompactLayoutSummarisesExpandsAndForgetsARemovedPosition) {
  show(650, 2);
  ASSERT_TRUE(shown(item("printSettingsCompact")));
  EXPECT_FALSE(shown(item("printSettingsFull")));
  QQuickItem* first = item("miniFormat:0");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(item("formatSummary", first)->property("text").toString(), QStringLiteral("WAV · 44.1k · 24-bit"));
  EXPECT_EQ(item("formatFileText", first)->property("text").toString(), QStringLiteral("1 file (Interleaved)"));
  EXPECT_FALSE(shown(item("formatDetails", first)));
  click(item("formatHeader", first));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown(item("formatDetails", first)); }));

  page.setFormatField(0, "sampleRate", 48000);
  page.setFormatField(0, "addToFileName", true);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return item("formatSummary", first)->property("text").toString() == QStringLiteral("WAV · 48k_24bit"); }));
  EXPECT_TRUE(shown(item("suffixMenu", first)));

  page.addFormat();
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("miniFormat:1") != nullptr; }));
  page.toggleExpanded(1);
  click(item("removeFormatCompact", item("miniFormat:0")));
  EXPECT_EQ(page.formatCount(), 1);
  EXPECT_FALSE(page.isExpanded(0)) << "the removed position is forgotten";
  EXPECT_TRUE(page.isExpanded(1)) << "later positions are not renumbered";
}

// The controls draw the symbols named for them rather than text glyphs: "Add format" follows the
// "plus" symbol in the accent in both layouts; a compact menu shows its value's title and then the
// "chevron.up.chevron.down" symbol.
TEST_F(PrintSettingsViewTest, TheAddButtonAndTheCompactMenusShowTheirSymbols) {
  const struct {
    int width;
    int layoutWidth;
    const char* layout;
  } layouts[] = {{1250, 0, "printSettingsFull"}, {650, 2, "printSettingsCompact"}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.layout);
    ASSERT_NO_FATAL_FAILURE(show(layout.width, layout.layoutWidth));
    QQuickItem* add = item("addFormatButton", item(layout.layout));
    ASSERT_TRUE(shown(add));
    QQuickItem* plus = item("addFormatSymbol", add);
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->property("symbol").toString(), "plus");
    EXPECT_EQ(plus->property("color").value<QColor>().rgb(), QColor::fromRgbF(1.0, 0.42, 0.239).rgb());
    QStringList texts;
    for (QQuickItem* child : plus->parentItem()->childItems()) {
      if (child != plus) texts << child->property("text").toString();
    }
    EXPECT_EQ(texts, QStringList{"Add format"});
    if (layout.layoutWidth == 2) {
      QQuickItem* casing = item("casingMenu");
      ASSERT_TRUE(shown(casing));
      const QString current = page.property("namingStyleLabels").toStringList().value(page.property("namingStyle").toInt());
      ASSERT_FALSE(current.isEmpty());
      EXPECT_EQ(item("menuTitle", casing)->property("text").toString().toStdString(), current.toStdString()) << "the title alone";
      EXPECT_EQ(item("menuSymbol", casing)->property("symbol").toString(), "chevron.up.chevron.down");
    }
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The mix source's menu, opened by a click, names every offered route in both layouts; a pick
// writes the draft and closes the menu, and the menu opened again follows the change (the unchosen
// entry is gone) and closes on the next pick as well.
TEST_F(PrintSettingsViewTest, TheMixSourceMenuNamesEveryRouteAndClosesOnAPick) {
  const struct {
    int width;
    int layoutWidth;
    const char* control;
    const char* entryPrefix;
  } layouts[] = {{1250, 0, "mixSourcePickerButton", "popUpItem:"}, {650, 2, "mixSourceMenu", "miniMenuItem:"}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.control);
    SettingsDraft unchosen = draft();
    unchosen.mixSource.reset();
    rig.model.setSettings(unchosen);
    ASSERT_NO_FATAL_FAILURE(show(layout.width, layout.layoutWidth));
    const auto entry = [&](const QString& title) {
      QQuickItem* found = ::testsupport::findVisibleQuickItem(window.contentItem(), layout.entryPrefix + title);
      return found != nullptr && found->height() > 0 ? found : nullptr;
    };
    const auto entries = [&] {
      QStringList titles;
      for (const QString& title : {QStringLiteral("No mapped output"), QStringLiteral("Out 1-2"), QStringLiteral("Stem Bus")}) {
        if (entry(title) != nullptr) titles << title;
      }
      return titles;
    };
    (void)window.grabWindow();  // lays the rows out before the click aims at one
    click(item(layout.control));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entries().size() == 3; })) << entries().join(", ").toStdString();
    QTest::qWait(250);  // the menu's opening fade
    click(entry(QStringLiteral("Stem Bus")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return draft().mixSource.has_value(); }));
    EXPECT_EQ(draft().mixSource->name, "Stem  Bus");
    EXPECT_TRUE(QTest::qWaitFor([&] { return entries().isEmpty(); })) << "the pick closes the menu";

    click(item(layout.control));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entries() == QStringList{"Out 1-2", "Stem Bus"}; }))
        << entries().join(", ").toStdString();
    QTest::qWait(250);
    click(entry(QStringLiteral("Out 1-2")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return draft().mixSource && draft().mixSource->name == "Out 1-2"; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return entries().isEmpty(); })) << "a pick between two routes closes it too";
    view.reset();
  }
}

// While the session's routes are read, the mix source's menu shimmers in both layouts and opens
// nothing; once they are read it shows the source and opens.
class PrintSettingsWhileRoutesLoadTest : public PrintSettingsViewTest {
 protected:
  PrintSettingsWhileRoutesLoadTest() : PrintSettingsViewTest(false) {}
  ~PrintSettingsWhileRoutesLoadTest() override { rig.discovery->hold(false); }
};

TEST_F(PrintSettingsWhileRoutesLoadTest, TheMixSourceShimmersUntilTheRoutesAreRead) {
  rig.discovery->hold(true);
  rig.model.attach(rig.dependencies());
  bool loaded = false;
  rig.start(loaded);
  exporttest::driveUntil([&] { return rig.model.routesLoading(); });
  const struct {
    int layoutWidth;
    const char* control;
    const char* shimmer;
    int bars;
  } layouts[] = {{0, "mixSourcePicker", "popUpShimmer", 2}, {2, "mixSourceMenu", "miniMenuShimmer", 1}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.control);
    ASSERT_NO_FATAL_FAILURE(show(layout.layoutWidth == 0 ? 1250 : 650, layout.layoutWidth));
    QQuickItem* control = item(layout.control);
    ASSERT_TRUE(shown(control));
    QQuickItem* shimmer = item(layout.shimmer, control);
    ASSERT_TRUE(shown(shimmer)) << "the menu shimmers while the routes are read";
    (void)window.grabWindow();  // lays the placeholders out
    EXPECT_EQ(shimmer->property("bars").toList().size(), layout.bars) << "its value (and chevron) as placeholders";
    EXPECT_FALSE(control->isEnabled());
    EXPECT_EQ(control->opacity(), 1) << "the shimmer, not a dimmed control";
  }

  rig.discovery->hold(false);
  exporttest::driveUntil([&] { return loaded && !rig.model.routesLoading(); });
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.control);
    ASSERT_NO_FATAL_FAILURE(show(layout.layoutWidth == 0 ? 1250 : 650, layout.layoutWidth));
    QQuickItem* control = item(layout.control);
    EXPECT_FALSE(shown(item(layout.shimmer, control))) << "the shimmer goes with the read";
    EXPECT_TRUE(control->isEnabled());
  }
}

// With one core to run on, Qt's global pool has one thread, and Qt's painter splits a large fill
// over that pool while the GUI thread waits for the pieces: a read waiting there for the workstation
// would hold every paint of the panel until the workstation answered.
TEST_F(PrintSettingsWhileRoutesLoadTest, AHeldReadLeavesQtsOwnThreadToThePainter) {
  QThreadPool& global = *QThreadPool::globalInstance();
  const int threads = global.maxThreadCount();
  global.setMaxThreadCount(1);
  rig.discovery->hold(true);
  rig.model.attach(rig.dependencies());
  bool loaded = false;
  rig.start(loaded);
  exporttest::driveUntil([&] { return rig.discovery->catalogueReads > 0; });
  EXPECT_EQ(global.activeThreadCount(), 0) << "the held read runs on a thread of Qt's own pool";
  if (global.activeThreadCount() == 0) {  // else the paint would wait for the read forever
    ASSERT_NO_FATAL_FAILURE(show(1250, 0));
    EXPECT_FALSE(window.grabWindow().isNull());
    EXPECT_TRUE(shown(item("popUpShimmer", item("mixSourcePicker")))) << "painted while the routes are read";
  }
  rig.discovery->hold(false);
  exporttest::driveUntil([&] { return loaded && !rig.model.routesLoading(); });
  global.setMaxThreadCount(threads);
}

}  // namespace
}  // namespace orvin2

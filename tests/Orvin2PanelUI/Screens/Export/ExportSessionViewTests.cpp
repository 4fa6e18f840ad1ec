// The export screen's real view (ExportSessionView.qml and its prints list) in a window on the
// offscreen platform, over the real screen objects and export model (collaborators faked) and a
// real queue: clicks and Shift-clicks select, a double click renames (Return commits once, Escape
// keeps the name), the mode badge toggles Solo and Mute, Delete asks before removing the
// selection, Print commits at once or asks first when jobs wait, and the print editor's window
// opens from every entry, closes every way and creates prints: its pickers follow the model after a
// pick, the whole mix locks both lists, Read again with nothing selected covers the whole session,
// a stored marker is found as the preview finds it, hidden tracks are picked under "Hidden", the
// columns count, filter and say when nothing shows, Escape asks to leave unless the panel is busy,
// and a just-created print is outlined in the list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPointer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionScreen.h"
#include "Orvin2PanelUI/Screens/Export/PrintEditorScreen.h"
#include "Orvin2PanelUI/Screens/Export/PrintListModel.h"
#include "Orvin2PanelUI/Screens/Export/PrintPreviewRules.h"
#include "Orvin2PanelUI/Screens/Export/PrintsListScreen.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportModelRig.h"
// After the rig, whose helpers name the global test support.
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Support/QtMessageRecorder.h"
#include "tests/Support/QuickItems.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

using exporttest::Rig;
using exporttest::session;

constexpr int kWait = 5000;

class ExportSessionViewTest : public testsupport::QueueFixture {
 protected:
  // Waits until the list's columns have stopped changing and `frame` stays where it is over two
  // looks 50 ms apart: a change of the columns fades the cells that come and go (one going keeps its
  // room until it has faded) and moves the others on the structural spring, which ends at its target.
  // Fades and springs are waited out by their own state: a busy machine may draw no frame in 50 ms.
  QRectF whenStill(const std::function<QRectF()>& frame) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::testsupport::fadesAtRest(view.get()); }, kWait)) << "still fading";
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::testsupport::motionsAtRest(view.get()); }, kWait)) << "still springing";
    QRectF last = frame();
    EXPECT_TRUE(QTest::qWaitFor([&] {
      QTest::qWait(50);
      const QRectF now = frame();
      return std::exchange(last, now) == now;
    }, kWait)) << "still moving";
    return last;
  }
  // Whatever a case does, the views print no binding loop.
  void TearDown() override {
    EXPECT_THAT(messages.containing(QStringLiteral("Binding loop")), ::testing::IsEmpty());
    testsupport::QueueFixture::TearDown();
  }

  ExportSessionViewTest() {
    rig.sessions->publish(session("Song"));
    rig.settings->importSettings.templateName = std::string(kDefaultTemplateName);
    rig.settings->categories = {exporttest::category("c1", "ACCAPPELLA"), exporttest::category("c2", "INSTRUMENTAL")};
    ExportSessionScreen::Dependencies dependencies{.model = rig.model, .queue = queue};
    dependencies.modelDependencies = [this] { return rig.dependencies(); };
    dependencies.showProcessing = [this] { ++processingShown; };
    dependencies.showPage = [this](int page) { pagesShown.push_back(page); };
    dependencies.clock = &clock;
    screen = std::make_unique<ExportSessionScreen>(std::move(dependencies));

    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nExportSessionView {}\n", QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_NE(view, nullptr) << component.errorString().toStdString();
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("currentState", "export");
    view->setProperty("screen", QVariant::fromValue<QObject*>(screen.get()));
    window.resize(1300, 900);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(1300, 900));
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    exporttest::driveUntil([&] { return rig.model.phase() == ProToolsExportSessionViewModel::Phase::ready; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("printRow:Accappella") != nullptr; }, kWait));
  }

  // The item named `name` in the visual tree under `from` (delegates are only visual children).
  static QQuickItem* find(QQuickItem* from, const QString& name) { return ::testsupport::findQuickItem(from, name); }
  QQuickItem* item(const QString& name) const { return find(view.get(), name); }
  QQuickItem* row(const char* name) const { return item(QStringLiteral("printRow:") + QString::fromUtf8(name)); }
  QQuickItem* inRow(const char* rowName, const char* child) const {
    QQuickItem* r = row(rowName);
    return find(r, QString::fromLatin1(child));
  }
  // A click at `at` inside `target` (its centre by default).
  void click(QQuickItem* target, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPointF at = {-1, -1}) {
    ASSERT_NE(target, nullptr);
    if (at.x() < 0) at = QPointF(target->width() / 2, target->height() / 2);
    QTest::mouseClick(&window, Qt::LeftButton, modifiers, target->mapToScene(at).toPoint());
  }
  void doubleClick(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    const QPoint at = target->mapToScene(QPointF(10, target->height() / 2)).toPoint();
    QTest::mouseDClick(&window, Qt::LeftButton, Qt::NoModifier, at);
  }
  void type(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(&window, *c);
  }
  // A click on a row's background, left of its name.
  void clickRow(const char* name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    click(row(name), modifiers, QPointF(4, row(name)->height() / 2));
  }
  std::vector<std::string> selectedNames() const {
    std::vector<std::string> names;
    for (const auto& print : rig.model.prints()) {
      if (rig.model.selectedPrintIDs().contains(print.id)) names.push_back(print.effectiveName());
    }
    return names;
  }
  PrintListModel& list() { return screen->printsList().printList(); }

  // First: it hears the views from their making to their end.
  ::testsupport::QtMessageRecorder messages;
  Rig rig;
  platform::VirtualClock clock;
  std::unique_ptr<ExportSessionScreen> screen;
  int processingShown = 0;
  std::vector<int> pagesShown;
  PanelTheme theme;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
};

TEST_F(ExportSessionViewTest, ClickSelectsOnePrintAndShiftClickSelectsTheStretch) {
  clickRow("Accappella");
  EXPECT_THAT(selectedNames(), ::testing::ElementsAre("Accappella"));
  EXPECT_EQ(item("barStatus")->property("text").toString(), "1 print selected");
  clickRow("Full Mix", Qt::ShiftModifier);
  EXPECT_EQ(selectedNames().size(), 3u) << "from the anchor to the clicked print";
  EXPECT_TRUE(row("Instrumental")->property("selected").toBool());
}

TEST_F(ExportSessionViewTest, ADoubleClickRenamesReturnCommitsOnceAndEscapeKeepsTheName) {
  QSignalSpy changed(&list(), &QAbstractItemModel::dataChanged);
  doubleClick(inRow("Full Mix", "nameTitle"));
  // The rename can rebuild the row's delegate, so the field is watched rather than held.
  QPointer<QQuickItem> field = inRow("Full Mix", "nameField");
  ASSERT_NE(field.data(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return field && field->hasActiveFocus(); }, kWait));
  EXPECT_TRUE(selectedNames().empty()) << "a double click selects nothing";
  QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
  type("Escape Plan");
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(field.isNull() || !field->isVisible());
  EXPECT_NE(row("Full Mix"), nullptr) << "Escape keeps the name";
  EXPECT_EQ(row("Escape Plan"), nullptr);
  EXPECT_EQ(processingShown, 0);

  doubleClick(inRow("Full Mix", "nameTitle"));
  field = inRow("Full Mix", "nameField");
  ASSERT_TRUE(QTest::qWaitFor([&] { return field && field->hasActiveFocus(); }, kWait));
  QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
  type("Whole Song");
  changed.clear();
  QTest::keyClick(&window, Qt::Key_Return);
  if (field) field->setFocus(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return row("Whole Song") != nullptr; }, kWait));
  int renames = 0;
  for (const auto& call : changed) {
    if (call.at(2).value<QList<int>>().contains(PrintListModel::NameRole)) ++renames;
  }
  EXPECT_EQ(renames, 1) << "Return and then the focus leaving commit once";
  EXPECT_EQ(processingShown, 0) << "Return in the field is not the bar's Print";
  EXPECT_TRUE(pagesShown.empty()) << "nor the bar's next page";
  EXPECT_TRUE(queue.jobs().empty());
  EXPECT_EQ(screen->commitRefusal(), "") << "Return in the field is not a commit";
}

TEST_F(ExportSessionViewTest, TheModeBadgeTogglesSoloAndMute) {
  QQuickItem* letter = inRow("Accappella", "modeBadgeLetter");
  ASSERT_NE(letter, nullptr);
  EXPECT_EQ(letter->property("text").toString(), "S");
  click(inRow("Accappella", "modeBadge"));
  EXPECT_EQ(inRow("Accappella", "modeBadgeLetter")->property("text").toString(), "M");
  EXPECT_TRUE(selectedNames().empty()) << "the badge does not select";
  click(inRow("Accappella", "modeBadge"));
  EXPECT_EQ(inRow("Accappella", "modeBadgeLetter")->property("text").toString(), "S");
  EXPECT_EQ(inRow("Full Mix", "modeBadgeLetter")->property("text").toString(), "F");
}

TEST_F(ExportSessionViewTest, DeleteWithOnePrintSelectedAsksDeleteOnePrint) {
  QObject* dialogObject = view->findChild<QObject*>("keyboardDeleteDialog");
  ASSERT_NE(dialogObject, nullptr);
  QTest::keyClick(&window, Qt::Key_Delete);
  EXPECT_FALSE(dialogObject->property("isPresented").toBool()) << "nothing selected: Delete is not caught";
  clickRow("Instrumental");
  QTest::keyClick(&window, Qt::Key_Delete);
  EXPECT_TRUE(dialogObject->property("isPresented").toBool());
  EXPECT_EQ(dialogObject->property("title").toString(), "Delete 1 print?");
  EXPECT_EQ(dialogObject->property("message").toString(), "No audio files are deleted \u2014 only the prints themselves.");
  QMetaObject::invokeMethod(dialogObject, "activate", Q_ARG(QVariant, 0));
  EXPECT_EQ(row("Instrumental"), nullptr) << "confirming removed the selected print";
}

// A report of imported prints is shown once: its summary in "Prints imported", read until OK or
// Escape, either of which clears it; a report with nothing to say shows no dialog.
TEST_F(ExportSessionViewTest, AnImportReportIsShownUntilItIsDismissedEitherWay) {
  QObject* dialog = view->findChild<QObject*>("printImportDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->property("isPresented").toBool());
  PrintImportPlan::Report report;
  report.imported = {"Drums", "Vox"};
  report.renamed = {{"Vox", "Vox 2"}};
  rig.model.setPrintImportReport(report);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("isPresented").toBool(); }, kWait));
  QQuickItem* title = ::testsupport::findVisibleQuickItem(window.contentItem(), "dialogTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("text").toString(), "Prints imported");
  QQuickItem* message = ::testsupport::findVisibleQuickItem(window.contentItem(), "dialogMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->property("text").toString(),
            QString::fromStdString(*report.summary()));
  EXPECT_EQ(message->property("text").toString(),
            "2 prints imported. Renamed to avoid a clash: \u201cVox\u201d \u2192 \u201cVox 2\u201d.");
  QTest::qWait(250);  // the card's opening fade
  click(::testsupport::findVisibleQuickItem(window.contentItem(), "dialogButton:OK"));
  EXPECT_FALSE(dialog->property("isPresented").toBool());
  EXPECT_FALSE(rig.model.printImportReport().has_value()) << "OK clears the report";

  report.imported = {"Bass"};
  report.renamed.clear();
  rig.model.setPrintImportReport(report);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("isPresented").toBool(); }, kWait));
  QTest::qWait(250);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(dialog->property("isPresented").toBool());
  EXPECT_FALSE(rig.model.printImportReport().has_value()) << "Escape clears it as well";

  PrintImportPlan::Report silent;
  silent.unresolvedRoutes = {{"Drums", "Bus 9"}};
  rig.model.setPrintImportReport(silent);
  QTest::qWait(50);
  EXPECT_FALSE(dialog->property("isPresented").toBool()) << "no summary, no dialog";
}

// While the session is read again Print waits and the bar says why; once the read has ended the bar
// counts the selection and Print is enabled.
TEST_F(ExportSessionViewTest, TheBarSaysPrintWaitsWhileTheSessionIsRead) {
  clickRow("Instrumental");
  QQuickItem* bar = item("BottomNavigationBarView");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->property("statusText").toString(), "1 print selected");
  EXPECT_FALSE(bar->property("isFinalActionDisabled").toBool());

  rig.sessions->holdRefreshes();
  bool loaded = false;
  rig.start(loaded);
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->property("statusText").toString() == "Reading the session\u2026"; }, kWait));
  EXPECT_TRUE(bar->property("isFinalActionDisabled").toBool());
  rig.sessions->releaseRefresh(2);
  exporttest::driveUntil([&] { return loaded; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->property("statusText").toString() == "1 print selected"; }, kWait))
      << bar->property("statusText").toString().toStdString();
  EXPECT_FALSE(bar->property("isFinalActionDisabled").toBool());

  // With nothing selected Print is disabled throughout, yet the bar still says when the read ends.
  rig.model.clearPrintSelection();
  loaded = false;
  rig.start(loaded);
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->property("statusText").toString() == "Reading the session\u2026"; }, kWait));
  rig.sessions->releaseRefresh(3);
  exporttest::driveUntil([&] { return loaded; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->property("statusText").toString() == "0 prints selected"; }, kWait))
      << bar->property("statusText").toString().toStdString();
}

// Another session's routes are read anew: meanwhile each row's mix source shimmers (its glyph and
// title as placeholders) and opens no menu; the read done, the shimmer goes.
TEST_F(ExportSessionViewTest, TheRowsMixSourceShimmersWhileTheRoutesAreRead) {
  rig.discovery->hold(true);
  rig.sessions->publish(session("Other"));
  bool loaded = false;
  rig.start(loaded);
  exporttest::driveUntil([&] { return rig.model.routesLoading(); });
  QQuickItem* shimmer = inRow("Accappella", "printRowSourceShimmer");
  ASSERT_NE(shimmer, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shimmer->isVisible() && shimmer->property("bars").toList().size() == 2; }, kWait))
      << "the glyph and the title stand as placeholders";
  click(inRow("Accappella", "sourceGlyph"));
  EXPECT_EQ(inRow("Accappella", "sourceMenu"), nullptr) << "the menu waits for the routes";

  rig.discovery->hold(false);
  exporttest::driveUntil([&] { return loaded && !rig.model.routesLoading(); });
  shimmer = inRow("Accappella", "printRowSourceShimmer");
  ASSERT_NE(shimmer, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shimmer->isVisible(); }, kWait)) << "the shimmer goes with the read";
}

// A long list makes only the rows in and near sight; scrolling makes the others as they come.
TEST_F(ExportSessionViewTest, ALongListMakesOnlyTheRowsInAndNearSight) {
  ExportData data;
  for (int number = 1; number <= 300; ++number) {
    Print print = exporttest::print("Print " + std::to_string(number));
    data.prints.push_back(std::move(print));
  }
  rig.model.restore(data);
  rig.model.setCustomExpanded(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return row("Print 300") != nullptr && row("Print 300")->y() > 0; }, kWait));
  const auto made = [&] {
    int count = 0;
    for (int number = 1; number <= 300; ++number) {
      QQuickItem* content = inRow(("Print " + std::to_string(number)).c_str(), "rowContent");
      if (content != nullptr && content->property("item").value<QObject*>() != nullptr) ++count;
    }
    return count;
  };
  const int first = made();
  EXPECT_GT(first, 10);
  EXPECT_LT(first, 120) << "rows far out of sight are not made";
  QQuickItem* flick = item("printsFlick");
  ASSERT_NE(flick, nullptr);
  flick->setProperty("contentY", flick->property("contentHeight").toDouble() - flick->height());
  QQuickItem* last = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    last = inRow("Print 300", "rowContent");
    return last != nullptr && last->property("item").value<QObject*>() != nullptr;
  }, kWait)) << "scrolled into sight, the last row is made";
  EXPECT_GT(made(), first);
  EXPECT_LT(made(), 300);
}

// Resting the pointer on a compact line's name says which print it is and how to rename it; the
// wide line's name has no such help.
TEST_F(ExportSessionViewTest, TheCompactLinesNameSaysHowToRenameIt) {
  const auto hoverName = [&](const char* print) -> QObject* {
    QQuickItem* nameArea = inRow(print, "nameArea");
    if (nameArea == nullptr) return nullptr;
    QTest::mouseMove(&window, nameArea->mapToScene(QPointF(10, nameArea->height() / 2)).toPoint());
    for (QObject* child : nameArea->children()) {
      if (QByteArray(child->metaObject()->className()).contains("ToolTipAttached")) return child;
    }
    return nullptr;
  };
  QObject* wideHelp = hoverName("Full Mix");
  QTest::qWait(50);
  EXPECT_TRUE(wideHelp == nullptr || !wideHelp->property("visible").toBool()) << "the wide line has no name help";

  view->setProperty("layoutWidth", 2);
  window.resize(600, 900);
  view->setSize(QSizeF(600, 900));
  ASSERT_TRUE(QTest::qWaitFor([&] { return row("Instrumental") && row("Instrumental")->property("isMini").toBool(); }, kWait));
  QTest::qWait(50);  // the list lays the compact lines out
  QObject* help = hoverName("Instrumental");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return help->property("visible").toBool(); }, kWait));
  EXPECT_EQ(help->property("text").toString(), "Instrumental. Double-click to rename.");
}

// The narrow panel: compact lines in rounded blocks, divided after a group's first row; the chip
// says as much as the width allows and opens the print's settings.
TEST_F(ExportSessionViewTest, TheNarrowPanelShowsCompactLinesWhoseChipOpensTheSettings) {
  view->setProperty("layoutWidth", 2);
  window.resize(600, 900);
  view->setSize(QSizeF(600, 900));
  QQuickItem* background = find(item("favoritesRows"), "miniGroupBackground");
  ASSERT_NE(background, nullptr);
  EXPECT_TRUE(background->isVisible());
  EXPECT_FALSE(inRow("Accappella", "miniDivider")->isVisible()) << "a group's first row";
  EXPECT_TRUE(inRow("Instrumental", "miniDivider")->isVisible());
  EXPECT_EQ(inRow("Full Mix", "chipTitle")->property("text").toString(), "All tracks");
  // The line's actions, the preview and the menu, lie inside the list at every narrow width.
  for (const int width : {600, 420, 342}) {
    window.resize(width, 900);
    view->setSize(QSizeF(width, 900));
    QCoreApplication::processEvents();
    for (const char* name : {"Accappella", "Full Mix"}) {
      QQuickItem* menu = inRow(name, "overflowMenuButton");
      ASSERT_NE(menu, nullptr) << name;
      const QRectF inRowFrame = whenStill([&] { return menu->mapRectToItem(row(name), menu->boundingRect()); });
      EXPECT_LE(inRowFrame.right(), row(name)->width()) << name << " at " << width << " points";
    }
  }
  window.resize(600, 900);
  view->setSize(QSizeF(600, 900));

  click(inRow("Full Mix", "tracksChip"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return inRow("Full Mix", "miniSetting:Range") != nullptr; }, kWait));
  for (const char* label : {"miniSetting:Tracks", "miniSetting:Audio format", "miniSetting:Mix source"}) {
    EXPECT_NE(inRow("Full Mix", label), nullptr) << label;
  }
  QQuickItem* range = inRow("Full Mix", "miniSetting:Range");
  // The settings may unfold on a spring: they take clicks once open.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !inRow("Full Mix", "miniSettings")->property("folding").toBool(); }, kWait));
  EXPECT_EQ(find(range, "settingValue")->property("text").toString(), "Whole session");
  EXPECT_TRUE(selectedNames().empty()) << "the chip only opens the settings";
  EXPECT_FALSE(rig.model.isEditorPresented());
  click(range);
  EXPECT_TRUE(rig.model.isEditorPresented()) << "a setting opens the print editor on its print";
  ASSERT_TRUE(rig.model.editorMode().editing.has_value());
  EXPECT_EQ(rig.model.editorMode().editing->effectiveName(), "Full Mix");
  screen->printEditor().cancel();

  // A mute print's layout button says it always renders one file and does nothing.
  rig.model.toggleMode(rig.model.prints().front().id);
  const std::string muted = rig.model.prints().front().effectiveName();
  ASSERT_TRUE(QTest::qWaitFor([&] { return inRow(muted.c_str(), "modeBadgeLetter")->property("text") == "M"; }, kWait));
  EXPECT_FALSE(inRow(muted.c_str(), "formatArea")->property("enabled").toBool());

  // No room for the chip's title: the shortest is shown all the same.
  window.resize(230, 900);
  view->setSize(QSizeF(230, 900));
  EXPECT_EQ(inRow("Full Mix", "chipTitle")->property("text").toString(), "All");
}

// At 900 points a click on a row outside its controls (beside the layout chip, between the columns,
// in the free space on the right) selects the print and leaves its file layout alone; only the
// chip itself toggles the layout, and it selects nothing.
TEST_F(ExportSessionViewTest, ARowClickAt900PointsSelectsWithoutChangingTheLayout) {
  view->setProperty("layoutWidth", 1);
  window.resize(900, 900);
  view->setSize(QSizeF(900, 900));
  const auto individual = [&] {
    for (const auto& print : rig.model.prints()) {
      if (print.effectiveName() == "Instrumental") return print.format.individualTracks;
    }
    ADD_FAILURE() << "no print Instrumental";
    return false;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return inRow("Instrumental", "formatControl") != nullptr; }, kWait));
  const bool before = individual();
  // Where the chip lies in its row, and where the row's free space on the right begins.
  const auto chipSpan = [&] {
    const QQuickItem* chip = inRow("Instrumental", "formatControl");
    return chip->mapRectToItem(row("Instrumental"), chip->boundingRect());
  };
  const QRectF chip = whenStill(chipSpan);
  // The row's last cell has come to rest too, so the free space on the right is free.
  QQuickItem* menu = inRow("Instrumental", "overflowMenuButton");
  ASSERT_NE(menu, nullptr);
  whenStill([&] { return menu->mapRectToItem(row("Instrumental"), menu->boundingRect()); });
  const qreal middle = row("Instrumental")->height() / 2;
  for (const qreal x : {chip.left() - 4, chip.right() + 4, row("Instrumental")->width() - 8}) {
    rig.model.clearPrintSelection();
    click(row("Instrumental"), Qt::NoModifier, QPointF(x, middle));
    EXPECT_THAT(selectedNames(), ::testing::ElementsAre("Instrumental")) << "a click at " << x;
    EXPECT_EQ(individual(), before) << "a click at " << x << " beside the chip (" << chip.left() << " to "
                                    << chip.right() << ")";
  }

  rig.model.clearPrintSelection();
  click(inRow("Instrumental", "formatControl"));
  EXPECT_EQ(individual(), !before) << "the chip toggles the layout";
  EXPECT_TRUE(selectedNames().empty()) << "and selects nothing";
}

TEST_F(ExportSessionViewTest, PrintCommitsAtOnceWithAnEmptyQueueAndAsksWithJobsWaiting) {
  clickRow("Accappella");
  view->setProperty("subScreen", "printSettings");
  QQuickItem* print = item("barPrimary");
  ASSERT_NE(print, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return print->property("text").toString() == "Print"; }, kWait));
  click(print);
  EXPECT_EQ(queue.jobs().size(), 1u) << "nothing waited: committed at once";
  EXPECT_EQ(processingShown, 1);

  // The first job runs; two more wait behind it.
  queue.enqueue(testsupport::exportKind(), "Two", "");
  queue.enqueue(testsupport::exportKind(), "Three", "");
  ASSERT_EQ(queue.pendingJobs().size(), 2u);
  const auto before = queue.jobs().size();
  click(print);
  QObject* confirm = view->findChild<QObject*>("runThisPrintDialog");
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(confirm->property("isPresented").toBool());
  EXPECT_EQ(confirm->property("title").toString(), "Run this print?");
  const auto buttons = confirm->property("buttons").toList();
  ASSERT_EQ(buttons.size(), 3);
  EXPECT_EQ(buttons.at(1).toMap().value("label").toString(), "Process all (3)");
  EXPECT_EQ(confirm->property("message").toString(), "2 jobs already in the queue.");
  EXPECT_EQ(queue.jobs().size(), before) << "asking sends nothing";
}

// The note beside "Create Custom Print" names each print shortcut by its action's title with the
// combination bound to it now; a cleared one shows none.
TEST_F(ExportSessionViewTest, TheShortcutsNoteShowsTheBindingsInForce) {
  screen->printsList().setPrintShortcuts([] { return PrintShortcutBindings::defaults().clearing(PrintShortcutAction::fullMix); });
  click(item("shortcutsInfoButton"));
  const auto keys = [&](const char* title) {
    QQuickItem* note = find(window.contentItem(), QStringLiteral("shortcutNote:") + QString::fromUtf8(title));
    QQuickItem* label = note ? find(note, "shortcutKeys") : nullptr;
    return label ? label->property("text").toString() : QStringLiteral("(no note)");
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return keys("Print selection (solo)") != "(no note)"; }, kWait));
  EXPECT_EQ(keys("Print selection (solo)"), "Ctrl+Alt+C");
  EXPECT_EQ(keys("Print selection (mute)"), "Alt+Super+C");
  EXPECT_EQ(keys("Print selection as individual tracks"), "Ctrl+Alt+V");
  EXPECT_EQ(keys("Print full mix"), "\u2014");
}

// The print editor's window, while one is shown.
class PrintEditorViewTest : public ExportSessionViewTest {
 protected:
  static QQuickWindow* editorWindow() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      auto* quick = qobject_cast<QQuickWindow*>(window);
      if (quick && quick->objectName() == "PrintEditorWindow" && quick->isVisible()) return quick;
    }
    return nullptr;
  }
  QQuickWindow* waitForEditor() {
    EXPECT_TRUE(QTest::qWaitFor([] { return editorWindow() != nullptr; }, kWait));
    QQuickWindow* editorWin = editorWindow();
    if (editorWin != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(editorWin));
    }
    return editorWin;
  }
  static QQuickItem* inEditor(const QString& name) {
    QQuickWindow* editorWin = editorWindow();
    return editorWin ? ::testsupport::findQuickItem(editorWin->contentItem(), name) : nullptr;
  }
  static void clickInEditor(QQuickItem* target, QPointF at = {-1, -1}) {
    ASSERT_NE(target, nullptr);
    if (at.x() < 0) at = QPointF(target->width() / 2, target->height() / 2);
    QTest::mouseClick(target->window(), Qt::LeftButton, Qt::NoModifier, target->mapToScene(at).toPoint());
  }
  static void typeInEditor(const char* text) {
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(editorWindow(), *c);
  }
  // A click on segment `index` of a SlidingSegmentedControl of `count` segments.
  static void clickSegment(QQuickItem* control, int index, int count) {
    ASSERT_NE(control, nullptr);
    clickInEditor(control, QPointF(control->width() * (index + 0.5) / count, control->height() / 2));
  }
  // Moves the graph's clock on and lets the timers that came due run.
  void advance(std::chrono::milliseconds by) {
    clock.advance(by);
    QTest::qWait(30);
  }
  void expectDeleteAsksForOnePrint() {
    QObject* dialog = view->findChild<QObject*>("keyboardDeleteDialog");
    ASSERT_NE(dialog, nullptr);
    // The panel's window is active again once its dialog window went, as the platform makes it.
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Delete);
    ASSERT_TRUE(dialog->property("isPresented").toBool()) << "Delete asks again once the editor closed";
    EXPECT_EQ(dialog->property("title").toString(), "Delete 1 print?");
    QMetaObject::invokeMethod(dialog, "activate", Q_ARG(QVariant, 1));
  }
  PrintEditorScreen& editor() { return screen->printEditor(); }
  // Opens the menu of the editor's picker `picker` with a click and clicks its entry `title`.
  static void pickInEditor(const char* picker, const char* title) {
    clickInEditor(inEditor(QString::fromLatin1(picker) + "Button"));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      QQuickWindow* editorWin = editorWindow();
      entry = editorWin ? ::testsupport::findVisibleQuickItem(editorWin->contentItem(),
                                                              QStringLiteral("popUpItem:") + QString::fromUtf8(title))
                        : nullptr;
      return entry != nullptr && entry->isVisible() && entry->height() > 0 && entry->mapToScene(QPointF()).y() > 0;
    }, kWait)) << title;
    QTest::qWait(250);  // the menu's opening fade
    clickInEditor(entry);
  }
  // The text a picker's button shows.
  static QString pickerShows(const char* picker) {
    QQuickItem* button = inEditor(QString::fromLatin1(picker) + "Button");
    return button ? button->property("selection").toString() : QStringLiteral("(no picker)");
  }
  void openEditorWithRange() {
    click(item("CreateCustomPrintRow"));
    ASSERT_NE(waitForEditor(), nullptr);
    clickInEditor(inEditor("rangeHeader"));
    // The section folds open on its spring: its fields take clicks once it is open.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      QQuickItem* fold = inEditor("rangeFold");
      return fold != nullptr && fold->height() > 0 && !fold->property("folding").toBool();
    }, kWait));
  }
  static bool ticked(const char* name) {
    QQuickItem* trackRow = inEditor(QStringLiteral("trackRow:") + QString::fromUtf8(name));
    return trackRow != nullptr && trackRow->property("selected").toBool();
  }
};

// "Create Custom Print" and "Edit Print" open the window; Cancel, Escape then Leave, and the
// window's own close each close it and clear the model's flag, after which Delete in the list asks
// again.
TEST_F(PrintEditorViewTest, EveryEntryOpensTheWindowAndEveryWayOutClosesIt) {
  clickRow("Instrumental");
  const auto openByCreate = [&] { click(item("CreateCustomPrintRow")); };
  const auto openByEdit = [&] {
    ASSERT_TRUE(QMetaObject::invokeMethod(row("Instrumental"), "openPrintMenu"));
    QQuickItem* edit = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      edit = find(window.contentItem(), "editPrintMenuItem");
      return edit != nullptr && edit->isVisible() && edit->height() > 0;
    }, kWait));
    EXPECT_TRUE(edit->isEnabled());
    click(edit);
  };
  struct Way {
    const char* name;
    std::function<void()> open;
    const char* title;
    std::function<void(QQuickWindow*)> close;
  };
  const Way ways[] = {
      {"Cancel", openByCreate, "Create Print", [&](QQuickWindow*) { clickInEditor(inEditor("printEditorCancel")); }},
      {"Escape, Leave", openByEdit, "Edit Print",
       [&](QQuickWindow* editorWin) {
         clickInEditor(inEditor("trackRow:Kick"), QPointF(60, 13));  // something to lose
         QTest::keyClick(editorWin, Qt::Key_Escape);
         QObject* leave = editorWin->findChild<QObject*>("printEditorLeave");
         ASSERT_NE(leave, nullptr);
         ASSERT_TRUE(QTest::qWaitFor([&] { return leave->property("opened").toBool(); }, kWait));
         EXPECT_TRUE(rig.model.isEditorPresented()) << "Escape only asks";
         QQuickItem* button = nullptr;
         for (auto* candidate : editorWin->contentItem()->window()->findChildren<QQuickItem*>("leaveButton")) button = candidate;
         ASSERT_NE(button, nullptr);
         clickInEditor(button);
       }},
      {"the window's close", openByCreate, "Create Print", [&](QQuickWindow* editorWin) { editorWin->close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    way.open();
    QQuickWindow* editorWin = waitForEditor();
    ASSERT_NE(editorWin, nullptr);
    EXPECT_TRUE(rig.model.isEditorPresented());
    EXPECT_EQ(inEditor("printEditorTitle")->property("text").toString(), way.title);
    EXPECT_FALSE(screen->printsList().catchesDelete()) << "the editor takes the keys while it is open";
    way.close(editorWin);
    EXPECT_TRUE(QTest::qWaitFor([] { return editorWindow() == nullptr; }, kWait));
    EXPECT_FALSE(rig.model.isEditorPresented());
    expectDeleteAsksForOnePrint();
  }
}

// From the list, a new print: commit waits for a track, a folder ticks its subtree, Return writes
// the typed name, what is typed after it is saved by the commit, and the new print's row appears
// selected.
TEST_F(PrintEditorViewTest, CreatingAPrintFromAFolderAddsItsRowSelected) {
  click(item("CreateCustomPrintRow"));
  ASSERT_NE(waitForEditor(), nullptr);
  QQuickItem* commit = inEditor("printEditorCommit");
  ASSERT_NE(commit, nullptr);
  EXPECT_FALSE(commit->isEnabled()) << "no track, category or whole mix yet";
  clickInEditor(inEditor("printEditorName"));
  typeInEditor("Drum");
  EXPECT_EQ(rig.model.draft().name, "") << "typing alone writes nothing into the draft";
  QTest::keyClick(editorWindow(), Qt::Key_Return);
  EXPECT_EQ(rig.model.draft().name, "Drum") << "Return in the name field writes it";
  ASSERT_NE(editorWindow(), nullptr) << "and does not commit";
  typeInEditor(" Stem");
  clickInEditor(inEditor("trackRow:Song Drums"), QPointF(60, 13));
  ASSERT_TRUE(QTest::qWaitFor([] { return inEditor("trackRow:Kick") && inEditor("trackRow:Kick")->property("selected").toBool(); }, kWait))
      << "the folder brings its subtree";
  EXPECT_TRUE(commit->isEnabled());
  clickInEditor(commit);
  EXPECT_TRUE(QTest::qWaitFor([] { return editorWindow() == nullptr; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return row("Drum Stem") != nullptr; }, kWait));
  EXPECT_TRUE(row("Drum Stem")->property("selected").toBool());
  EXPECT_THAT(selectedNames(), ::testing::ElementsAre("Drum Stem"));
}

// The mode control: F makes the whole mix (the picked tracks dropped) and can be created as it
// stands; M refuses an individual layout; S keeps what was picked.
TEST_F(PrintEditorViewTest, TheModeControlMakesSoloMuteOrTheFullMix) {
  click(item("CreateCustomPrintRow"));
  ASSERT_NE(waitForEditor(), nullptr);
  const auto listed = rig.model.prints().size();
  ASSERT_LT(rig.model.customPrints().size(), listed) << "favourites are listed too";
  const QString number = QStringLiteral("Print %1").arg(listed + 1);
  EXPECT_EQ(inEditor("printEditorName")->property("placeholderText").toString(), number)
      << "the number the new print would take, counting every listed print, favourites too";
  clickInEditor(inEditor("trackRow:Kick"), QPointF(60, 13));
  ASSERT_THAT(rig.model.draft().trackNames, ::testing::ElementsAre("Kick"));
  clickSegment(inEditor("printEditorMode"), 1, 3);
  EXPECT_EQ(rig.model.draft().mode, Mode::mute);
  editor().chooseLayout(static_cast<int>(PrintLayout::individualMono));
  EXPECT_EQ(rig.model.draft().layout, PrintLayout::interleaved) << "a mute print renders one file";
  clickSegment(inEditor("printEditorMode"), 0, 3);
  EXPECT_EQ(rig.model.draft().mode, Mode::solo);
  EXPECT_THAT(rig.model.draft().trackNames, ::testing::ElementsAre("Kick"));
  clickSegment(inEditor("printEditorMode"), 2, 3);
  EXPECT_TRUE(rig.model.draft().isWholeMix);
  EXPECT_TRUE(rig.model.draft().trackNames.empty());
  QQuickItem* commit = inEditor("printEditorCommit");
  ASSERT_TRUE(commit->isEnabled()) << "the whole mix needs no track";
  clickInEditor(commit);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.prints().size() == listed + 1; }, kWait));
  ASSERT_TRUE(rig.model.lastCreatedPrintID().has_value());
  for (const auto& print : rig.model.prints()) {
    if (print.id == *rig.model.lastCreatedPrintID()) {
      EXPECT_TRUE(print.tracks.empty()) << "the whole mix names no track";
      EXPECT_EQ(QString::fromStdString(print.effectiveName()), number) << "an unnamed print is named as it was offered";
    }
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return row(number.toUtf8().constData()) != nullptr; }, kWait));
}

// The print's own formats: added as WAV 44k 24-bit, switched to MP3 (the quality shows, the rate
// and depth are kept), and removed again, after which the print uses the session's formats.
TEST_F(PrintEditorViewTest, AudioFormatsAreAddedChangedAndRemoved) {
  click(item("CreateCustomPrintRow"));
  ASSERT_NE(waitForEditor(), nullptr);
  EXPECT_FALSE(inEditor("addFormat")->isEnabled()) << "the section opens folded";
  clickInEditor(inEditor("audioFormatHeader"));
  // The section folds open on its spring: its button takes clicks once it is open.
  ASSERT_TRUE(QTest::qWaitFor([] {
    QQuickItem* fold = inEditor("audioFormatFold");
    return inEditor("addFormat")->isEnabled() && fold->height() > 0 && !fold->property("folding").toBool();
  }, kWait));
  clickInEditor(inEditor("addFormat"));
  ASSERT_TRUE(rig.model.draft().formatOverrides.has_value());
  ASSERT_EQ(rig.model.draft().formatOverrides->size(), 1u);
  QQuickItem* formatRow = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (formatRow = inEditor("formatRow:0")) != nullptr; }, kWait));
  EXPECT_EQ(find(formatRow, "formatRate")->property("selectedItem").toInt(), 0);
  EXPECT_EQ(editor().sampleRateTitles(), (QStringList{"44k", "48k", "88k", "96k", "176k", "192k"}));
  editor().setFormatField(0, "sampleRate", 1);
  editor().setFormatField(0, "fileType", 2);
  EXPECT_EQ(rig.model.draft().formatOverrides->front().audioFormat, AudioFormat::mp3);
  EXPECT_EQ(rig.model.draft().formatOverrides->front().sampleRate, 48000) << "kept while MP3 hides it";
  // The quality menu fades in as the rate and depth menus fade out and the remove button moves over.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return find(inEditor("formatRow:0"), "formatQuality")->isVisible() && !find(inEditor("formatRow:0"), "formatRate")->isVisible() &&
           ::testsupport::motionsAtRest(editorWindow()->contentItem());
  }, kWait));
  clickInEditor(find(inEditor("formatRow:0"), "removeFormat"));
  EXPECT_FALSE(rig.model.draft().formatOverrides.has_value());
  EXPECT_TRUE(QTest::qWaitFor([&] { return inEditor("formatRow:0") == nullptr; }, kWait));
}

// The Mix Source section opens folded; its header unfolds the menu, which shows the source the
// print follows, and choosing that source keeps the print following the session.
TEST_F(PrintEditorViewTest, TheMixSourceSectionUnfoldsToTheFollowedSource) {
  click(item("CreateCustomPrintRow"));
  ASSERT_NE(waitForEditor(), nullptr);
  QQuickItem* picker = inEditor("printEditorMixSourcePicker");
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(picker->parentItem()->isEnabled()) << "folded";
  clickInEditor(inEditor("mixSourceHeader"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return picker->parentItem()->isEnabled(); }, kWait));
  EXPECT_EQ(editor().mixSourceTitles(), QStringList{"Out 1-2"});
  EXPECT_EQ(picker->property("selectedItem").toInt(), 0);
  editor().chooseMixSource(0);
  EXPECT_FALSE(rig.model.draft().mixSource.has_value());
}

// A category of folders ticks the tracks it brings, and unticking it takes them away again.
TEST_F(PrintEditorViewTest, ACategoryTicksItsTracks) {
  rig.settings->mode = ExportCategorySourceMode::folders;
  rig.settings->categories = {exporttest::category("d", "Drums", {"Song Drums"})};
  click(item("CreateCustomPrintRow"));
  ASSERT_NE(waitForEditor(), nullptr);
  const auto ticked = [](const char* name) {
    QQuickItem* trackRow = inEditor(QStringLiteral("trackRow:") + QString::fromUtf8(name));
    return trackRow != nullptr && trackRow->property("selected").toBool();
  };
  QQuickItem* drums = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (drums = inEditor("categoryRow:Drums")) != nullptr; }, kWait));
  clickInEditor(drums);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticked("Kick") && ticked("Song Drums"); }, kWait));
  EXPECT_TRUE(inEditor("categoryRow:Drums")->property("ticked").toBool());
  EXPECT_TRUE(inEditor("printEditorCommit")->isEnabled());
  clickInEditor(inEditor("categoryRow:Drums"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ticked("Kick") && !ticked("Song Drums"); }, kWait));
  EXPECT_FALSE(inEditor("printEditorCommit")->isEnabled());
}

// The favourite star, as assistive tools read it: a button named "Favorite" whose value is "On"
// or "Off", selected while set, turned by a click or by its press action alike; it shows the "star"
// symbol, and "star.fill" in yellow while set.
TEST_F(PrintEditorViewTest, TheFavoriteStarReadsOnOrOffAndIsSelectedWhileSet) {
  rig.settings->mode = ExportCategorySourceMode::folders;
  rig.settings->categories = {exporttest::category("d", "Drums", {"Song Drums"})};
  click(item("CreateCustomPrintRow"));
  ASSERT_NE(waitForEditor(), nullptr);
  QQuickItem* drums = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (drums = inEditor("categoryRow:Drums")) != nullptr; }, kWait));
  clickInEditor(drums);
  QQuickItem* star = inEditor("printEditorFavorite");
  ASSERT_TRUE(QTest::qWaitFor([&] { return star->isEnabled(); }, kWait)) << "a category offers the favourite";
  const auto reads = [&] {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(star);
    return iface ? iface->text(QAccessible::Value) + (iface->state().selected ? " selected" : "") : QString("(none)");
  };
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(star);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->text(QAccessible::Name), "Favorite");
  EXPECT_EQ(iface->role(), QAccessible::Button);
  EXPECT_EQ(reads(), "Off");
  QQuickItem* symbol = find(star, "favoriteStar");
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->property("symbol").toString(), "star");

  clickInEditor(star);
  EXPECT_TRUE(editor().property("addToFavorites").toBool());
  EXPECT_EQ(reads(), "On selected");
  EXPECT_EQ(symbol->property("symbol").toString(), "star.fill");
  EXPECT_EQ(symbol->property("color").value<QColor>().name(), "#ffd60a");
  ASSERT_NE(iface->actionInterface(), nullptr);
  iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(editor().property("addToFavorites").toBool());
  EXPECT_EQ(reads(), "Off");
}

// The range: a typed Start reaches the draft 400 ms after the last keystroke; a time typed and then
// Selection chosen 0.2 s later keeps the selection; the same marker twice is flagged.
TEST_F(PrintEditorViewTest, TheRangeWaitsForTypingAndKeepsWhatWasChosenSince) {
  rig.ptsl->selection = varda::protools::TimelineRange{"00:00:05:00", "00:00:09:00"};
  rig.ptsl->locations = {{.number = 1, .name = "Verse", .startTime = "00:00:10:00", .isMarker = true},
                         {.number = 3, .name = "Chorus", .startTime = "00:01:00:00", .isMarker = true}};
  rig.load();
  openEditorWithRange();

  QQuickItem* start = inEditor("rangeStartTimecode");
  ASSERT_NE(start, nullptr);
  clickInEditor(::testsupport::findQuickItem(start, "cell1"));
  typeInEditor("1");
  advance(std::chrono::milliseconds(399));
  EXPECT_EQ(rig.model.draft().range, RangeChoice::time("", "")) << "still typing";
  typeInEditor("2");
  advance(std::chrono::milliseconds(399));
  EXPECT_EQ(rig.model.draft().range, RangeChoice::time("", "")) << "each keystroke waits anew";
  advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.model.draft().range == RangeChoice::time("00:12:00:00", ""); }, kWait));

  clickInEditor(::testsupport::findQuickItem(inEditor("rangeStartTimecode"), "cell2"));
  typeInEditor("3");
  advance(std::chrono::milliseconds(200));
  clickSegment(inEditor("rangeKind"), 3, 4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.draft().range == RangeChoice::time("00:00:05:00", "00:00:09:00"); }, kWait));
  advance(std::chrono::milliseconds(400));
  EXPECT_EQ(rig.model.draft().range, RangeChoice::time("00:00:05:00", "00:00:09:00")) << "the late keystroke is dropped";
  EXPECT_EQ(editor().pendingRangeTimers(), 0u);

  clickSegment(inEditor("rangeKind"), 2, 4);
  editor().chooseStartEndpoint(2);  // "1 · Verse"
  editor().chooseEndEndpoint(1);    // "1 · Verse"
  QQuickItem* problem = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (problem = inEditor("rangeProblem")) && problem->isVisible(); }, kWait));
  EXPECT_EQ(problem->property("message").toString().toStdString(), PrintEditorRules::kSamePointProblem);
}

// A range end typed just before the editor closes never lands on the next draft.
TEST_F(PrintEditorViewTest, ClosingTheEditorCancelsItsRangeTimers) {
  openEditorWithRange();
  clickInEditor(::testsupport::findQuickItem(inEditor("rangeStartTimecode"), "cell0"));
  typeInEditor("7");
  EXPECT_EQ(editor().pendingRangeTimers(), 1u);
  clickInEditor(inEditor("printEditorCancel"));
  EXPECT_TRUE(QTest::qWaitFor([] { return editorWindow() == nullptr; }, kWait));
  EXPECT_EQ(editor().pendingRangeTimers(), 0u);
  rig.model.beginEdit(rig.model.prints().front());
  const auto opened = rig.model.draft().range;
  advance(std::chrono::milliseconds(400));
  EXPECT_EQ(rig.model.draft().range, opened);
  editor().cancel();
}

// A pick in the Type menu, then the mode M: the model makes the layout one mono file, and the menu
// shows that (it follows the model after a pick) and offers no individual layout while muting.
TEST_F(PrintEditorViewTest, TheTypeMenuFollowsTheModelAfterAPick) {
  click(item("CreateCustomPrintRow"));
  ASSERT_NE(waitForEditor(), nullptr);
  pickInEditor("printEditorType", "Individual files (Mono)");
  ASSERT_EQ(rig.model.draft().layout, PrintLayout::individualMono);
  EXPECT_EQ(pickerShows("printEditorType"), "3");
  clickSegment(inEditor("printEditorMode"), 1, 3);
  ASSERT_EQ(rig.model.draft().layout, PrintLayout::mono);
  EXPECT_EQ(inEditor("printEditorType")->property("selectedItem").toInt(), 1);
  EXPECT_EQ(pickerShows("printEditorType"), "1") << "the menu shows the model's layout, not the last pick";
  pickInEditor("printEditorType", "1 file (Interleaved)");
  EXPECT_EQ(rig.model.draft().layout, PrintLayout::interleaved);
  const auto individualOffered = [] {
    QObject* menu = inEditor("printEditorTypeButton")->findChild<QObject*>("popUpMenu");
    QMetaObject::invokeMethod(menu, "open");
    QQuickItem* entry = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      entry = ::testsupport::findVisibleQuickItem(editorWindow()->contentItem(), "popUpItem:Individual files (Mono)");
      return entry != nullptr;
    }, kWait));
    const bool offered = entry != nullptr && entry->isEnabled();
    QMetaObject::invokeMethod(menu, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, kWait));
    return offered;
  };
  EXPECT_FALSE(individualOffered()) << "a mute print offers no individual files";
  EXPECT_FALSE(editor().layoutRefusal().isEmpty()) << "and says why";
  clickSegment(inEditor("printEditorMode"), 0, 3);
  EXPECT_TRUE(individualOffered());
  EXPECT_TRUE(editor().layoutRefusal().isEmpty());
}

// With the whole mix F the track and category lists are dimmed and refuse clicks; S takes them back.
TEST_F(PrintEditorViewTest, TheFullMixLocksBothLists) {
  rig.settings->mode = ExportCategorySourceMode::folders;
  rig.settings->categories = {exporttest::category("d", "Drums", {"Song Drums"})};
  click(item("CreateCustomPrintRow"));
  ASSERT_NE(waitForEditor(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([] { return inEditor("categoryRow:Drums") != nullptr; }, kWait));
  clickSegment(inEditor("printEditorMode"), 2, 3);
  ASSERT_TRUE(rig.model.draft().isWholeMix);
  clickInEditor(inEditor("trackRow:Kick"), QPointF(60, 13));
  clickInEditor(inEditor("categoryRow:Drums"));
  clickInEditor(inEditor("selectAllTracks"));
  EXPECT_TRUE(rig.model.draft().trackNames.empty());
  EXPECT_TRUE(rig.model.draft().categoryIDs.empty());
  for (const char* list : {"trackList", "categoryList"}) {
    EXPECT_FALSE(inEditor(list)->isEnabled()) << list;
    EXPECT_DOUBLE_EQ(inEditor(list)->opacity(), 0.4) << list;
  }
  clickSegment(inEditor("printEditorMode"), 0, 3);
  clickInEditor(inEditor("trackRow:Kick"), QPointF(60, 13));
  EXPECT_THAT(rig.model.draft().trackNames, ::testing::ElementsAre("Kick"));
  EXPECT_DOUBLE_EQ(inEditor("trackList")->opacity(), 1.0);
}

// A selection read, then cleared in Pro Tools: Read again leaves the whole session, not the old
// stretch, and the print is saved without a range.
TEST_F(PrintEditorViewTest, ReadAgainWithNothingSelectedCoversTheWholeSession) {
  rig.ptsl->selection = varda::protools::TimelineRange{"00:00:05:00", "00:00:09:00"};
  openEditorWithRange();
  clickSegment(inEditor("rangeKind"), 3, 4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.draft().range == RangeChoice::time("00:00:05:00", "00:00:09:00"); }, kWait));
  QQuickItem* status = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (status = inEditor("selectionRangeText")) != nullptr; }, kWait));
  EXPECT_EQ(status->property("text").toString(), "00:00:05:00 \u2013 00:00:09:00");
  rig.ptsl->selection.reset();
  clickInEditor(inEditor("readSelectionAgain"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.draft().range == RangeChoice::time("", ""); }, kWait));
  EXPECT_TRUE(QTest::qWaitFor([&] { return inEditor("selectionRangeText")->property("text").toString() == "No selection \u00B7 whole session"; }, kWait));
  clickInEditor(inEditor("trackRow:Kick"), QPointF(60, 13));
  clickInEditor(inEditor("printEditorCommit"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.lastCreatedPrintID().has_value(); }, kWait));
  for (const auto& print : rig.model.prints()) {
    if (print.id != *rig.model.lastCreatedPrintID()) continue;
    EXPECT_EQ(print.startTime, "");
    EXPECT_EQ(print.stopTime, "");
    EXPECT_FALSE(print.markerRange.has_value());
  }
}

// A print ranged from marker 3 "Verse", reopened after the session changed its markers: the editor's
// From and the preview's start are the same marker, whichever way it was found.
TEST_F(PrintEditorViewTest, TheEditorAndThePreviewFindAStoredMarkerAlike) {
  using Location = varda::protools::PTSLMemoryLocation;
  rig.ptsl->locations = {Location{.number = 3, .name = "Verse", .startTime = "00:00:10:00", .isMarker = true}};
  rig.load();
  openEditorWithRange();
  clickSegment(inEditor("rangeKind"), 2, 4);
  pickInEditor("rangeFrom", "3 \u00B7 Verse");
  pickInEditor("rangeTo", "Session End");
  ASSERT_EQ(rig.model.draft().range,
            RangeChoice::markers(MarkerRange{MarkerEndpoint::marker(3, "Verse"), MarkerEndpoint::sessionEnd()}));
  EXPECT_EQ(pickerShows("rangeFrom"), "2") << "the picker shows the model's endpoint after the pick";
  clickInEditor(inEditor("trackRow:Kick"), QPointF(60, 13));
  clickInEditor(inEditor("printEditorCommit"));
  ASSERT_TRUE(QTest::qWaitFor([] { return editorWindow() == nullptr; }, kWait));
  const auto created = *rig.model.lastCreatedPrintID();

  const struct {
    const char* label;
    std::vector<Location> locations;
    const char* from;
    std::optional<std::string> plays;
  } cases[] = {
      {"number reused by another marker",
       {Location{.number = 3, .name = "Bridge", .startTime = "00:01:00:00", .isMarker = true},
        Location{.number = 7, .name = "Verse", .startTime = "00:00:20:00", .isMarker = true}},
       "3 \u00B7 Bridge", "00:01:00:00"},
      {"number gone, one marker of the name",
       {Location{.number = 7, .name = "VERSE (Stereo)", .startTime = "00:00:20:00", .isMarker = true}},
       "7 \u00B7 VERSE (Stereo)", "00:00:20:00"},
      {"number gone, the name on two markers",
       {Location{.number = 7, .name = "Verse", .startTime = "00:00:20:00", .isMarker = true},
        Location{.number = 8, .name = "verse", .startTime = "00:00:30:00", .isMarker = true}},
       "None", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    rig.ptsl->locations = c.locations;
    rig.load();
    const Print* print = nullptr;
    for (const auto& each : rig.model.prints()) {
      if (each.id == created) print = &each;
    }
    ASSERT_NE(print, nullptr);
    rig.model.beginEdit(*print);
    ASSERT_NE(waitForEditor(), nullptr);
    clickInEditor(inEditor("rangeHeader"));
    ASSERT_TRUE(QTest::qWaitFor([] { return inEditor("rangeFromButton") != nullptr; }, kWait));
    const auto shownEntry = inEditor("rangeFrom")->property("selectedItem").toInt();
    EXPECT_EQ(editor().startOptions().value(shownEntry).toStdString(), c.from);
    const auto played = PrintPreviewRules::resolve(*print->markerRange, rig.model.markers(), rig.model.markerStartTimes());
    EXPECT_EQ(played.start, c.plays);
    clickInEditor(inEditor("printEditorCancel"));
    ASSERT_TRUE(QTest::qWaitFor([] { return editorWindow() == nullptr; }, kWait));
  }
}

// The track column under All / Active / Hidden: a hidden track is offered only once asked for,
// its pick is counted, and the choice shows only while the session has hidden and shown tracks.
TEST_F(PrintEditorViewTest, AHiddenTrackIsPickedUnderHidden) {
  rig.ptsl->onGetTrackList([] {
    auto hidden = exporttest::track("Room Mic");
    hidden.isHidden = true;
    return std::vector<varda::protools::Track>{exporttest::folder("Song Drums"), exporttest::track("Kick", "Song Drums"),
                                               exporttest::track("Bass"), hidden};
  });
  rig.load();
  click(item("CreateCustomPrintRow"));
  ASSERT_NE(waitForEditor(), nullptr);
  EXPECT_TRUE(inEditor("trackVisibility")->isVisible());
  EXPECT_EQ(inEditor("trackRow:Room Mic"), nullptr) << "Active offers the shown tracks";
  EXPECT_EQ(editor().trackCount(), "0/3");
  EXPECT_EQ(find(inEditor("trackRow:Song Drums"), "descendantCount")->property("text").toString(), "1");
  clickInEditor(inEditor("trackVisibility:Hidden"));
  QQuickItem* room = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (room = inEditor("trackRow:Room Mic")) != nullptr; }, kWait));
  EXPECT_EQ(inEditor("trackRow:Kick"), nullptr);
  EXPECT_TRUE(find(room, "trackName")->property("secondary").toBool()) << "a hidden track reads dimmed";
  clickInEditor(room, QPointF(60, 13));
  EXPECT_THAT(rig.model.draft().trackNames, ::testing::ElementsAre("Room Mic"));
  EXPECT_EQ(editor().trackCount(), "1/1");
  clickInEditor(inEditor("trackVisibility:Active"));
  ASSERT_TRUE(QTest::qWaitFor([] { return inEditor("trackRow:Kick") != nullptr; }, kWait));
  EXPECT_THAT(rig.model.draft().trackNames, ::testing::ElementsAre("Room Mic")) << "Active keeps a picked hidden track";
  // The check boxes are drawn with their symbols: empty, partly ticked (faded) and ticked.
  const auto box = [&](const char* name) { return find(inEditor(QStringLiteral("trackRow:") + name), "trackCheck"); };
  const auto symbol = [&](const char* name) {
    QQuickItem* drawn = box(name) ? find(box(name), "checkSymbol") : nullptr;
    return drawn ? drawn->property("symbol").toString().toStdString() : std::string("(no symbol)");
  };
  EXPECT_EQ(symbol("Kick"), "square");
  clickInEditor(inEditor("trackRow:Kick"), QPointF(60, 13));
  EXPECT_EQ(box("Song Drums")->property("selection").toInt(), 2)
      << "a folder with a picked track below it is partly ticked";
  EXPECT_EQ(symbol("Song Drums"), "minus.square.fill");
  EXPECT_DOUBLE_EQ(box("Song Drums")->opacity(), 0.6);
  EXPECT_EQ(symbol("Kick"), "checkmark.square.fill");
  EXPECT_DOUBLE_EQ(box("Kick")->opacity(), 1);
  clickInEditor(inEditor("printEditorCommit"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.lastCreatedPrintID().has_value(); }, kWait));
  std::vector<std::string> saved;
  for (const auto& print : rig.model.prints()) {
    if (print.id != *rig.model.lastCreatedPrintID()) continue;
    for (const auto& track : print.tracks) saved.push_back(track.name);
  }
  EXPECT_THAT(saved, ::testing::UnorderedElementsAre("Kick", "Room Mic"));
}

// The columns' texts: counts, the empty states of both filters, and the categories' select-all over
// what the filter shows.
TEST_F(PrintEditorViewTest, TheColumnsCountFilterAndSayWhenNothingShows) {
  rig.settings->mode = ExportCategorySourceMode::folders;
  rig.settings->categories = {exporttest::category("d", "Drums", {"Song Drums"}), exporttest::category("v", "Vox", {"Vox"})};
  click(item("CreateCustomPrintRow"));
  ASSERT_NE(waitForEditor(), nullptr);
  EXPECT_EQ(editor().categoryCount(), "0 added");
  EXPECT_EQ(editor().categoriesHelp().toStdString(), PrintEditorRules::categoriesHelp(ExportCategorySourceMode::folders));
  EXPECT_EQ(inEditor("trackVisibility")->isVisible(), false) << "no hidden track in the session";
  clickInEditor(inEditor("selectAllCategories"));
  EXPECT_THAT(rig.model.draft().categoryIDs, ::testing::ElementsAre("d")) << "only the category this session can give";
  QQuickItem* vox = inEditor("categoryRow:Vox");
  ASSERT_NE(vox, nullptr);
  EXPECT_DOUBLE_EQ(vox->opacity(), 0.5);
  EXPECT_FALSE(vox->property("hint").toString().isEmpty()) << "it says why it gives nothing";
  clickInEditor(vox);
  EXPECT_THAT(rig.model.draft().categoryIDs, ::testing::ElementsAre("d")) << "and takes no click";
  EXPECT_EQ(editor().categoryCount(), "1 added");
  EXPECT_EQ(editor().categorySelection(), PrintEditorRules::PickingSelection::allSelected);
  clickInEditor(inEditor("categoryFilter"));
  typeInEditor("zz");
  EXPECT_TRUE(QTest::qWaitFor([] { return inEditor("categoryEmpty")->isVisible(); }, kWait));
  EXPECT_EQ(inEditor("categoryEmpty")->property("text").toString(), "No category matches \u201czz\u201d.");
  EXPECT_TRUE(QTest::qWaitFor([] { return inEditor("categoryRow:Drums") == nullptr; }, kWait));
  clickInEditor(inEditor("trackFilter"));
  typeInEditor("qq");
  EXPECT_TRUE(QTest::qWaitFor([] { return inEditor("trackEmpty")->isVisible(); }, kWait));
  EXPECT_EQ(inEditor("trackEmpty")->property("text").toString(), "No track matches \u201cqq\u201d.");
  clickInEditor(inEditor("trackFilterClear"));
  EXPECT_TRUE(QTest::qWaitFor([] { return inEditor("trackRow:Kick") != nullptr; }, kWait));
  EXPECT_FALSE(inEditor("trackEmpty")->isVisible());
  // A name typed in another case finds its track: one letter too many hides it, and taking that
  // letter back finds "Kick" from "kICK".
  clickInEditor(inEditor("trackFilter"));
  typeInEditor("kICKz");
  EXPECT_TRUE(QTest::qWaitFor([] { return inEditor("trackEmpty")->isVisible(); }, kWait));
  QTest::keyClick(editorWindow(), Qt::Key_Backspace);
  EXPECT_TRUE(QTest::qWaitFor([] { return inEditor("trackRow:Kick") != nullptr && !inEditor("trackEmpty")->isVisible(); },
                              kWait));
}

// Escape asks "Leave the editor?" whether or not anything changed ("Keep Editing" keeps it open),
// and while the panel is busy (the queue runs a job, the session's markers are being read) the key
// does nothing. A just-created print is outlined in the list for a moment.
TEST_F(PrintEditorViewTest, EscapeAsksUnlessThePanelIsBusyAndANewPrintIsOutlined) {
  click(item("CreateCustomPrintRow"));
  QQuickWindow* editorWin = waitForEditor();
  ASSERT_NE(editorWin, nullptr);
  QObject* leave = editorWin->findChild<QObject*>("printEditorLeave");
  ASSERT_NE(leave, nullptr);
  const auto escapeAsks = [&] {
    QTest::keyClick(editorWin, Qt::Key_Escape);
    return QTest::qWaitFor([&] { return leave->property("opened").toBool(); }, kWait);
  };
  const auto keepEditing = [&] {
    QMetaObject::invokeMethod(leave, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !leave->property("opened").toBool(); }, kWait));
  };
  const auto escapeDoesNothing = [&](const char* why) {
    QTest::keyClick(editorWin, Qt::Key_Escape);
    testsupport::pumpIdle();
    EXPECT_FALSE(leave->property("opened").toBool()) << why;
    EXPECT_TRUE(rig.model.isEditorPresented()) << why;
  };

  ASSERT_TRUE(escapeAsks()) << "nothing changed, yet Escape asks";
  EXPECT_TRUE(rig.model.isEditorPresented()) << "Escape only asks";
  keepEditing();

  // The queue runs a job (the helper holds it open until the connection drops).
  queue.enqueue(testsupport::exportKind(), "Running", "");
  queue.startEngine();
  ASSERT_TRUE(testsupport::pumpUntil([&] { return queue.isProcessing(); }));
  escapeDoesNothing("the queue runs a job");
  client.dropConnection();
  ASSERT_TRUE(awaitIdle());

  // The session is read again, its markers with it.
  rig.sessions->holdRefreshes();
  bool loaded = false;
  rig.start(loaded);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.isLoadingMarkers(); }, kWait));
  escapeDoesNothing("the markers are being read");
  rig.sessions->releaseRefresh(2);
  exporttest::driveUntil([&] { return loaded; });
  ASSERT_TRUE(rig.model.isEditorPresented());

  clickInEditor(inEditor("trackRow:Kick"), QPointF(60, 13));
  ASSERT_TRUE(escapeAsks()) << "a ticked track would be lost";
  EXPECT_TRUE(rig.model.isEditorPresented());
  keepEditing();
  clickInEditor(inEditor("printEditorName"));
  typeInEditor("Kick Only");
  clickInEditor(inEditor("printEditorCommit"));
  ASSERT_TRUE(QTest::qWaitFor([] { return editorWindow() == nullptr; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return row("Kick Only") != nullptr; }, kWait));
  QQuickItem* outline = find(row("Kick Only"), "justCreatedOutline");
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(screen->printsList().justCreatedId(), QString()) << "not before the list had time to open";
  advance(PrintsListScreen::kRevealDelay);
  EXPECT_EQ(screen->printsList().justCreatedId().toStdString(), rig.model.lastCreatedPrintID()->text());
  EXPECT_TRUE(QTest::qWaitFor([&] { return outline->opacity() == 1.0; }, kWait));
  advance(PrintsListScreen::kOutlineTime);
  EXPECT_EQ(screen->printsList().justCreatedId(), QString());
}

}  // namespace
}  // namespace orvin2

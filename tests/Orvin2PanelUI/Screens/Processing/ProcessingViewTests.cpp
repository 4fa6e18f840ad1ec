// The processing screen's real view (ProcessingView.qml and its cards) in a window on the offscreen
// platform over a recording queue: the empty state and "Start new" go home, a running import's stop
// asks first while an export's stops at once, the bar's "Stop" cancels the run, moves and removals
// reach the queue and the list follows them without a reset, the selection's bulk removal keeps
// finished jobs, and the progress and summary show only when they should. The cards' menus draw
// their symbols and put removing and stopping in red, the routing retry explains itself in a
// tooltip, a docked card's outcome reads whole, and the running card is the tour's target on screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Screens/Processing/ProcessingScreen.h"
#include "tests/Orvin2PanelUI/Screens/Processing/QueueScreenTestJobs.h"
#include "tests/Support/QuickItems.h"

// A statically linked QML plugin is dropped by the linker unless something refers to it. This
// reference keeps it in the test binary, so that "import Orvin2.Panel" in the QML strings below
// resolves when the engine creates the view.
Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

using namespace queuetest;
using ::testing::ElementsAre;

// In milliseconds. It is a ceiling and not a pause: QTest::qWaitFor keeps processing events and
// returns as soon as its condition holds, so a passing wait costs little.
constexpr int kWait = 5000;

// Owns a queue, theme, engine and window and puts one view over them. The member order matters:
// members are destroyed in reverse, so the view goes before the window it is shown in, the engine
// that made it, and the theme and queue its properties point at. A test fills the queue, calls
// open(), waits for a card and then drives the window with mouse events.
class ProcessingViewTest : public ::testing::Test {
 protected:
  // May be called again in the same test to show the same queue at another width: the old view is
  // destroyed and `screen` is fetched anew, so item pointers taken before the call dangle
  // afterwards. The assertions inside return from open() alone; the calling test goes on after a
  // failure.
  void open(int width = 1300, const char* qml = "import Orvin2.Panel\nProcessingView {}\n") {
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    // The test picks the layout itself and does not leave it to the window's size: 342 and 600
    // give 2, 1300 gives 0.
    view->setProperty("layoutWidth", width < 700 ? 2 : 0);
    view->setProperty("queue", QVariant::fromValue<QObject*>(&queue));
    // Borrowed from the view and valid until the view is replaced or destroyed.
    screen = qobject_cast<ProcessingScreen*>(view->property("screen").value<QObject*>());
    ASSERT_NE(screen, nullptr);
    // Both handlers just record, so a test can tell that a click left for home or reopened a job
    // without another screen being there.
    screen->setHomeHandler([this] { ++wentHome; });
    screen->setResumeHandler([this](const QueueJob& job) { resumed.push_back(job.title); });
    window.resize(width, 800);
    // This sets the visual parent and leaves ownership alone: `view` still deletes the item.
    // Without it the item would belong to no window and would get neither a frame nor a click.
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(width, 800));
    window.show();
    // Mouse events and layout need a window that is really up, so nothing is clicked before it is
    // exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  static QQuickItem* find(QQuickItem* from, const QString& name) { return ::testsupport::findQuickItem(from, name); }
  // Searched from the window's root: the dialog card lies over the whole window.
  QQuickItem* item(const QString& name) const { return find(window.contentItem(), name); }
  // A card's object name is "jobCard:" plus its title, so titles within a test must differ.
  // Searching below the card is what tells one card's "stopButton" from another's, as the cards
  // share their children's names.
  QQuickItem* inCard(const char* title, const char* child) const {
    return find(item(QStringLiteral("jobCard:") + QString::fromUtf8(title)), QString::fromLatin1(child));
  }
  // Sends a real press and release at the target's centre, in window coordinates, so whatever lies
  // topmost there receives it; an item covered by a dialog or menu would not. A missing or hidden
  // target fails the test here and no click is sent, but the caller continues.
  void click(QQuickItem* target, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->isVisible()) << target->objectName().toStdString();
    QTest::mouseClick(&window, Qt::LeftButton, modifiers,
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  }
  // A missing item counts as not shown, so EXPECT_FALSE(shows(...)) also holds for something that
  // was not created. isVisible() takes hidden ancestors into account but not opacity: an item
  // faded to zero still counts as shown until its visible property turns false.
  bool shows(const QString& name) const {
    QQuickItem* found = item(name);
    return found != nullptr && found->isVisible();
  }
  // A missing item reads as an empty string, so a comparison with expected words fails plainly
  // instead of crashing.
  QString text(const QString& name) const {
    QQuickItem* found = item(name);
    return found == nullptr ? QString() : found->property("text").toString();
  }
  // Writes straight into the queue's containers, so the tests call it before open() and make later
  // changes through queue.set(). A job added without a status has no entry in the map and shows as
  // queued, as the "Queued" line of the narrow panel's test shows.
  void add(QueueJob job, std::optional<QueueJobStatus> status = std::nullopt) {
    // Must come before the push: the job is moved from on the next line, and its id is needed
    // here.
    if (status) queue.statusMap[job.id] = *status;
    queue.jobList.push_back(std::move(job));
  }
  // True once the card's item exists in the tree. It says nothing about the card's final size or
  // about animations still under way, so tests that measure wait for those separately.
  bool waitForCard(const char* title) {
    return QTest::qWaitFor([&] { return item(QStringLiteral("jobCard:") + QString::fromUtf8(title)) != nullptr; },
                           kWait);
  }

  RecordingQueue queue;
  PanelTheme theme;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
  ProcessingScreen* screen = nullptr;
  int wentHome = 0;
  std::vector<std::string> resumed;
};

// The two clicks come from different buttons, so a count of 2 means each of them reached the home
// handler once. The empty call list shows that "Start new" gave the queue no command.
TEST_F(ProcessingViewTest, EmptyQueueOffersHomeFromBothButtons) {
  open();
  EXPECT_TRUE(shows("emptyState"));
  EXPECT_EQ(text("barPrimary"), "Start new");
  click(item("backToHome"));
  click(item("barPrimary"));
  EXPECT_EQ(wentHome, 2);
  EXPECT_TRUE(queue.calls.empty());
}

TEST_F(ProcessingViewTest, StoppingAnImportAsksFirstAnExportStopsAtOnce) {
  add(importJob("Drums", {"Kick"}), running());
  // The third argument makes this import an organize, which changes the dialog's title from "Stop
  // importing?" to "Stop organizing?".
  add(importJob("Tidy", {"Snare"}, true), running());
  add(exportJob("Stems"), running());
  queue.processing = true;
  open();
  ASSERT_TRUE(waitForCard("Stems"));
  EXPECT_EQ(text("barPrimary"), "Stop");

  // The click only opens the question. The screen's pending flag is what the test waits on, and
  // "Keep Running" clears it again without a word to the queue.
  click(inCard("Tidy", "stopButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isStopPending(); }, kWait));
  EXPECT_EQ(text("dialogTitle"), "Stop organizing?");
  click(item("dialogButton:Keep Running"));
  click(inCard("Drums", "stopButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isStopPending(); }, kWait));
  EXPECT_EQ(text("dialogTitle"), "Stop importing?") << "an import is not an organize";
  click(item("dialogButton:Keep Running"));
  EXPECT_FALSE(screen->isStopPending());
  // Two stops have been asked for and declined by now, and neither left a trace in the queue.
  EXPECT_TRUE(queue.calls.empty());

  click(inCard("Drums", "stopButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("dialogButton:Stop"); }, kWait));
  click(item("dialogButton:Stop"));
  // No dialog step follows this click: the export's cancel is expected in the record straight
  // away.
  click(inCard("Stems", "stopButton"));
  // The bar's Stop cancels the run without asking, whatever runs.
  click(item("barPrimary"));
  // The order tells the clicks apart: the confirmed import, the unasked export, then the bar's
  // "cancel", which carries no title because it is for the whole run.
  EXPECT_THAT(queue.calls, ElementsAre("cancelRunning Drums", "cancelRunning Stems", "cancel"));
  EXPECT_FALSE(screen->isStopPending());
}

TEST_F(ProcessingViewTest, MovesAndRemovalsReachTheQueueAndTheListFollowsWithoutAReset) {
  // A finished job comes first on purpose: it offers no moves itself, yet the waiting job below it
  // can still be moved above it.
  add(importJob("A"), imported(cleanImport()));
  add(importJob("B", {"Kick"}));
  add(importJob("C"));
  open();
  ASSERT_TRUE(waitForCard("C"));
  QAbstractItemModel& list = screen->jobList();
  // The spies have to exist before the first click, since they count only signals sent after their
  // construction. `resets` is checked at the very end and so covers the move, the removal and the
  // status change together.
  QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
  QSignalSpy moved(&list, &QAbstractItemModel::rowsMoved);
  QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);

  EXPECT_FALSE(inCard("A", "movePair")->isVisible());
  // C is last, so it has nowhere further down to go; its button stays in place but disabled.
  EXPECT_FALSE(inCard("C", "moveDownButton")->isEnabled());
  click(inCard("B", "moveUpButton"));
  // A move is recorded as the set of indices moved and the destination: B stood at index 1 and
  // goes to 0, which turns A, B, C into B, A, C.
  EXPECT_THAT(queue.moves, ElementsAre(std::pair{std::set<std::size_t>{1}, std::size_t{0}}));
  EXPECT_THAT(queue.titles(), ElementsAre("B", "A", "C"));
  EXPECT_EQ(moved.count(), 1);

  click(inCard("C", "removeButton"));
  EXPECT_THAT(queue.titles(), ElementsAre("B", "A"));
  EXPECT_EQ(removed.count(), 1);

  // A status change is one dataChanged on that row.
  QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
  // The flag is written first, so that the refresh that follows set() already finds the run under
  // way.
  queue.processing = true;
  queue.set(queue.jobList[0].id, running(0.25, "Importing"));
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(resets.count(), 0);
  // Running: no moves offered any more, the stop is.
  EXPECT_FALSE(inCard("B", "movePair")->isVisible());
  EXPECT_TRUE(inCard("B", "stopButton")->isVisible());
}

// Done and Waiting are both selected, but just Waiting may be removed, so the selection has 2
// entries while the removable count is 1.
TEST_F(ProcessingViewTest, BulkRemovalPassesTheSelectionAndKeepsFinishedJobsSelected) {
  add(importJob("Done"), imported(cleanImport()));
  add(importJob("Waiting"));
  open();
  ASSERT_TRUE(waitForCard("Waiting"));
  click(inCard("Done", "cardHeader"), Qt::ShiftModifier);
  EXPECT_EQ(screen->removableSelectionCount(), 0);
  click(inCard("Waiting", "cardHeader"), Qt::ControlModifier);
  EXPECT_EQ(screen->removableSelectionCount(), 1);
  ASSERT_EQ(screen->selection().size(), 2u);

  // Called on the screen directly, without the button or menu entry that would lead to it.
  screen->removeSelected();
  ASSERT_EQ(queue.bulkRemovals.size(), 1u);
  // The screen hands over the whole selection, the finished job included, and it is the queue that
  // leaves that one in place. Afterwards the selection has lost the removed id and kept the other.
  EXPECT_EQ(queue.bulkRemovals[0].size(), 2u);
  EXPECT_THAT(queue.titles(), ElementsAre("Done"));
  EXPECT_EQ(screen->selection(), (std::set<platform::Uuid>{queue.jobList[0].id}));
  EXPECT_EQ(screen->removableSelectionCount(), 0);
}

TEST_F(ProcessingViewTest, ProgressWhileRunningSummaryOnceEnded) {
  add(exportJob("Stems"), running());
  queue.processing = true;
  // 0.125 is exact in binary and gives 12.5 percent, so the expected "13%" pins rounding half up:
  // cutting off or rounding half to even would both show 12%. The summary below is already set
  // while the run goes on, to show that its text alone does not bring up the banner.
  queue.progress = 0.125;
  queue.summary = "1 of 1 complete";
  open();
  ASSERT_TRUE(waitForCard("Stems"));
  EXPECT_TRUE(shows("progressRow"));
  EXPECT_EQ(text("progressPercent"), "13%");
  EXPECT_FALSE(shows("completionBanner"));

  // The end of a run takes both steps: the flag drops, then the job's new status makes the view
  // look again.
  queue.processing = false;
  queue.set(queue.jobList[0].id, QueueJobStatus::completed(QueueJobOutcome{ExportOutcome{}}));
  // Both fade, the row out and the banner in (the motion's own test follows them frame by frame).
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shows("progressRow"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("completionBanner"); }, kWait));
  EXPECT_EQ(text("completionSummary"), "1 of 1 complete");
  click(item("dismissSummary"));
  // Dismissing goes through the queue as an acknowledgement, and the banner is expected to go
  // after that.
  EXPECT_THAT(queue.calls, ElementsAre("acknowledge"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shows("completionBanner"); }, kWait));
}

// A run whose export delivered some files and failed others: the banner shows the queue's words
// with a warning, never the check mark of a run that completed whole.
TEST_F(ProcessingViewTest, TheBannerOfARunWithAFailedFileShowsNoCheckMark) {
  // Two bounces were asked for: the first has no error, the second carries one. The job's status
  // is still completed, so that status by itself must not earn the check mark.
  ExportOutcome outcome;
  outcome.requestedBounces = 2;
  outcome.results = {ExportOutcome::BounceResult{platform::Uuid::random(), "Mix", "WAV", "Mix", std::nullopt},
                     ExportOutcome::BounceResult{platform::Uuid::random(), "Stems", "WAV", "Stems",
                                                 std::string("the disk is full: no space left in '/Exports'")}};
  add(exportJob("Stems"), QueueJobStatus::completed(QueueJobOutcome{outcome}));
  queue.summary = "0 of 1 complete \u00B7 1 with issues";
  queue.summaryIsClean = false;
  open();
  ASSERT_TRUE(waitForCard("Stems"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("completionBanner"); }, kWait));
  EXPECT_EQ(text("completionSummary"), QString::fromUtf8("0 of 1 complete \u00B7 1 with issues"));
  ASSERT_NE(item("completionSymbol"), nullptr);
  EXPECT_EQ(item("completionSymbol")->property("symbol").toString(), "exclamationmark.triangle");

  // The same view then gets a clean summary and a completed outcome without failures, so the
  // symbol has to change in place and not just be right when first created.
  queue.summary = "1 of 1 complete";
  queue.summaryIsClean = true;
  queue.set(queue.jobList[0].id, QueueJobStatus::completed(QueueJobOutcome{ExportOutcome{}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("completionSymbol")->property("symbol").toString() == "checkmark.seal"; },
                              kWait));
}

TEST_F(ProcessingViewTest, CardsShowStatusExpandAndReopen) {
  // One of the two tracks was routed and one assignment failed. The job still reads "Completed",
  // and the failed assignment is what the retry button is there for.
  AutomationOutcome unrouted = cleanImport();
  unrouted.routedTrackCount = 1;
  unrouted.failedRouteAssignments = {{"Kick", "Drums"}};
  add(importJob("Routed", {"Kick", "Snare"}), imported(unrouted));
  add(importJob("Planned", {"Kick", "Snare"}));
  open();
  ASSERT_TRUE(waitForCard("Planned"));
  EXPECT_EQ(inCard("Routed", "statusBadge")->property("text").toString(), "Completed");
  click(inCard("Routed", "retryRoutingButton"));
  click(inCard("Routed", "revealButton"));
  EXPECT_THAT(queue.calls, ElementsAre("retryRouting Routed", "reveal Routed"));

  // The checklist item exists while the card is closed, so its expanded property can be read
  // before and after the click. The click on the title takes effect at once, which is why no wait
  // follows it.
  QQuickItem* checklist = inCard("Planned", "checklist");
  ASSERT_NE(checklist, nullptr);
  EXPECT_FALSE(checklist->property("expanded").toBool());
  click(inCard("Planned", "cardTitle"));
  EXPECT_TRUE(checklist->property("expanded").toBool());
  EXPECT_TRUE(inCard("Planned", "planSummary")->isVisible());

  click(inCard("Planned", "reopenButton"));
  // Reopening goes to the resume handler that open() installed and not to the queue, so it is
  // looked for in `resumed`.
  EXPECT_THAT(resumed, ElementsAre("Planned"));
}

TEST_F(ProcessingViewTest, NarrowPanelUsesCompactCards) {
  add(importJob("Waiting"));
  // 600 is below the 700 limit in open(), so the cards take their compact form.
  open(600);
  ASSERT_TRUE(waitForCard("Waiting"));
  EXPECT_EQ(item("jobList")->mapToScene(QPointF(0, 0)).x(), 26);
  EXPECT_TRUE(inCard("Waiting", "compactStatusLine")->isVisible());
  EXPECT_EQ(inCard("Waiting", "compactStatusLine")->property("text").toString(), "Queued \u00b7 2 tracks");
  // Compact actions are named "compactAction:" plus the command; for this one it is enough that it
  // exists.
  EXPECT_NE(inCard("Waiting", "compactAction:reopen"), nullptr);
}

// Docked at the panel's own width, a card's status line runs on to the card's edge under its control
// and chevron: the words stand whole, and the completed job's one-line outcome shows whole too.
// Expanded, a finished job's steps read done; a cancelled one keeps those its run got through done
// and the rest undone.
TEST_F(ProcessingViewTest, TheDockedQueueShowsItsStatusWholeAndFinishedStepsDone) {
  QueueJob finished = importJob("Drum Stems", {"Kick", "Snare", "Bass", "Keys", "Vox"});
  // The subtitle is the second half of the status line: "Completed" and "5 tracks" join to
  // "Completed · 5 tracks".
  finished.subtitle = "5 tracks";
  AutomationOutcome outcome;
  outcome.requested = 5;
  outcome.applied = 5;
  add(finished, imported(outcome));
  QueueJob stopped = importJob("Band Demo", {"Gtr", "Vox"});
  stopped.subtitle = "2 tracks";
  // The cancelled status is built from what the running one had reached, so the job keeps its step
  // list: the first step done, the second caught midway.
  const QueueJobStatus wasRunning = QueueJobStatus::running(JobProgress{
      0.4, "Importing tracks",
      {QueueJobItem::make("Preparing session", QueueJobItem::State::done),
       QueueJobItem::make("Importing tracks", QueueJobItem::State::running)}});
  add(stopped, QueueJobStatus::cancelled(wasRunning.reached()));
  open(342);
  ASSERT_TRUE(waitForCard("Band Demo"));

  for (const auto& [title, line] : {std::pair{"Drum Stems", "Completed \u00b7 5 tracks"},
                                    std::pair{"Band Demo", "Cancelled \u00b7 2 tracks"}}) {
    QQuickItem* status = inCard(title, "compactStatusLine");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->property("text").toString(), QString::fromUtf8(line));
    EXPECT_FALSE(status->property("truncated").toBool()) << line;
  }
  QQuickItem* message = inCard("Drum Stems", "completionMessage");
  EXPECT_EQ(message->property("text").toString(), "5 of 5 tracks");
  // implicitWidth is what the text would take on one line, so a width at least that large means
  // nothing had to be wrapped or cut.
  EXPECT_GE(message->width(), message->property("implicitWidth").toDouble());

  // Walks the checklist depth first and collects the items that have a phaseState property, as
  // "title state". The walk uses a stack, so children are pushed last to first; pushed the other
  // way, the steps would come out in reverse and the ordered comparisons below would fail.
  const auto steps = [&](const char* title) {
    std::vector<std::string> states;
    std::vector<QQuickItem*> pending{inCard(title, "checklist")};
    while (!pending.empty()) {
      QQuickItem* each = pending.back();
      pending.pop_back();
      if (each->property("phaseState").isValid()) {
        states.push_back(each->property("title").toString().toStdString() + " " +
                         each->property("phaseState").toString().toStdString());
      }
      const QList<QQuickItem*> children = each->childItems();
      for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(*child);
    }
    return states;
  };
  click(inCard("Drum Stems", "compactStatusLine"));
  EXPECT_THAT(steps("Drum Stems"), ElementsAre("Kick done", "Snare done", "Bass done", "Keys done", "Vox done"));
  click(inCard("Band Demo", "compactStatusLine"));
  // The step that was running when the job was cancelled did not finish, so it reads pending and
  // not done.
  EXPECT_THAT(steps("Band Demo"), ElementsAre("Preparing session done", "Importing tracks pending"));
}

// The plan's line over an expanded card's steps stays one line: docked, it keeps the parts that fit
// whole and drops the rest (no part cut short); wide, it reads whole.
TEST_F(ProcessingViewTest, ThePlanLineKeepsWholePartsInADockedCard) {
  QueueJob job = importJob("Stems", {"Kick", "Snare"});
  // Works on a copy of the payload and puts it back as a new kind. Giving both tracks a route is
  // what makes the line end in "2 routed".
  ImportJobPayload payload = *job.kind.importPayload();
  payload.data.placeTracks = PlaceTracksType::inRoutingFolder;
  for (Instrument& track : payload.data.tracks) track.outputRoute = RouteOutput{"Drums", std::nullopt, std::nullopt};
  job.kind = QueueJobKind{payload};
  add(job);
  // Both widths use the same queued job. Each open() builds a new view whose card starts closed,
  // so it has to be clicked open each time.
  for (const int width : {342, 1300}) {
    open(width);
    ASSERT_TRUE(waitForCard("Stems"));
    click(inCard("Stems", width == 342 ? "compactStatusLine" : "cardTitle"));
    QQuickItem* line = inCard("Stems", "planSummary");
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return line->isVisible(); }, kWait));
    const QString shown = line->property("text").toString();
    if (width == 342) {
      // The full line must begin with what is shown, which keeps the parts in their order. An
      // empty line would pass that too, so the first part is required next, and then that no
      // separator is left hanging and that something was really dropped.
      EXPECT_TRUE(QString::fromUtf8("Current session \u00B7 Session Start \u00B7 In Routing Folder \u00B7 2 routed")
                      .startsWith(shown))
          << shown.toStdString();
      EXPECT_TRUE(shown.startsWith("Current session")) << shown.toStdString();
      EXPECT_FALSE(shown.endsWith(QString::fromUtf8(" \u00B7"))) << shown.toStdString();
      EXPECT_LT(shown.size(), QString::fromUtf8("Current session \u00B7 Session Start \u00B7 In Routing Folder \u00B7 2 routed").size())
          << "the docked card has no room for every part";
    } else {
      EXPECT_EQ(shown, QString::fromUtf8("Current session \u00B7 Session Start \u00B7 In Routing Folder \u00B7 2 routed"));
    }
    // The text property holds the line after parts were dropped; `truncated` tells whether the
    // text item then had to shorten it further when drawing.
    EXPECT_FALSE(line->property("truncated").toBool()) << shown.toStdString();
  }
}

// A job's warning carries its advice in its last words: docked at the panel's width and wide alike,
// the step's row wraps it whole inside its card, never cutting it short.
TEST_F(ProcessingViewTest, AWarningReadsWholeInItsCardDockedAndWide) {
  const QString warning = QString::fromUtf8(
      "Template track \u201CPiano\u201D stayed empty beside \u201CPiano 1\u201D: their names differ, so the stem has a "
      "track of its own. Move its audio there or rename one of them.");
  QueueJob job = importJob("Keys", {"Piano 1"});
  // A running status lets the card open itself, and its second step holds the long warning as a
  // title.
  add(job, QueueJobStatus::running(JobProgress{
               0.9, "Importing tracks",
               {QueueJobItem::make("Piano 1", QueueJobItem::State::done),
                QueueJobItem::make(warning.toStdString(), QueueJobItem::State::warning)}}));
  for (const int width : {342, 1300}) {
    open(width);
    ASSERT_TRUE(waitForCard("Keys"));
    QQuickItem* card = item("jobCard:Keys");
    // The card may already be open because its job runs, and a click would then close it, so it is
    // clicked only if still closed.
    if (!card->property("isExpanded").toBool()) click(inCard("Keys", width == 342 ? "compactStatusLine" : "cardTitle"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->property("isExpanded").toBool(); }, kWait));
    QQuickItem* title = nullptr;
    std::vector<QQuickItem*> pending{card};
    while (!pending.empty() && title == nullptr) {
      QQuickItem* each = pending.back();
      pending.pop_back();
      // Step titles share the object name "phaseTitle", "Piano 1" among them, so the text has to
      // match as well.
      if (each->objectName() == "phaseTitle" && each->property("text").toString() == warning) title = each;
      for (QQuickItem* child : each->childItems()) pending.push_back(child);
    }
    ASSERT_NE(title, nullptr) << width;
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->isVisible() && title->height() > 0; }, kWait));
    EXPECT_FALSE(title->property("truncated").toBool()) << width;
    // contentHeight is the height the wrapped text needs; a smaller item would let its last lines
    // run out. The half pixel allows for fractional layout.
    EXPECT_GE(title->height() + 0.5, title->property("contentHeight").toDouble()) << width;
    if (width == 342) {
      EXPECT_GT(title->property("lineCount").toInt(), 2) << "the docked card wraps it on";
    }
    // The whole of it lies inside the card, once the card has grown open.
    const auto shown = [&] { return title->mapRectToItem(card, QRectF(0, 0, title->width(), title->height())); };
    // The result is dropped on purpose: if the card does not grow in time, the two expectations
    // below fail and report the actual edges.
    static_cast<void>(QTest::qWaitFor([&] { return shown().bottom() <= card->height() + 0.5; }, kWait));
    EXPECT_LE(shown().right(), card->width() + 0.5) << width;
    EXPECT_LE(shown().bottom(), card->height() + 0.5) << width;
  }
}

// queue.processing is left alone here, so the card opens on its job's status. The checks follow
// set() without a wait, which means the card must react within that call.
TEST_F(ProcessingViewTest, ARunningCardExpandsOncePerRunAndNeverCollapsesItself) {
  add(importJob("Drums", {"Kick", "Snare"}));
  open();
  ASSERT_TRUE(waitForCard("Drums"));
  QQuickItem* card = item("jobCard:Drums");
  const platform::Uuid id = queue.jobList[0].id;
  EXPECT_FALSE(card->property("isExpanded").toBool());
  queue.set(id, running(0.1));
  EXPECT_TRUE(card->property("isExpanded").toBool());
  // Collapsed by the user, it stays so for the rest of the run.
  click(inCard("Drums", "cardTitle"));
  EXPECT_FALSE(card->property("isExpanded").toBool());
  // Further progress of the same run, from 0.1 to 0.6, is no new start, so the user's choice
  // stands.
  queue.set(id, running(0.6));
  EXPECT_FALSE(card->property("isExpanded").toBool());
  // Queued again, its next run expands it again.
  queue.set(id, QueueJobStatus::queued());
  queue.set(id, running(0.2));
  EXPECT_TRUE(card->property("isExpanded").toBool());
}

TEST_F(ProcessingViewTest, TheContextMenuOffersTheCardsCommandsInOrder) {
  add(importJob("A"));
  add(importJob("B"));
  open();
  ASSERT_TRUE(waitForCard("B"));
  QQuickItem* header = inCard("B", "cardHeader");
  QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, header->mapToScene(QPointF(200, 10)).toPoint());
  QQuickItem* moveUp = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Finds the entry by its words, from the window's root because an open menu lies outside
        // the card. The width check passes over entries that are not laid out yet. The lambda is
        // held in a std::function so that it can call itself.
        std::function<QQuickItem*(QQuickItem*)> byText = [&](QQuickItem* from) -> QQuickItem* {
          if (from->property("text").toString() == "Move Up" && from->isVisible() && from->width() > 0) return from;
          for (QQuickItem* child : from->childItems()) {
            if (QQuickItem* found = byText(child)) return found;
          }
          return nullptr;
        };
        moveUp = byText(window.contentItem());
        return moveUp != nullptr;
      },
      kWait));
  click(moveUp);
  EXPECT_THAT(queue.titles(), ElementsAre("B", "A"));
}

// The entries of the open menu that holds an entry reading `first`, as they show, top to bottom.
struct ShownEntry {
  std::string title;
  std::string symbol;
  bool destructive = false;
  QColor ink;
};

// An empty result means that no such menu is open, and callers use it both ways: they wait for
// entries after opening a menu and for none after closing it. `first` may be any entry of the
// wanted menu, since its siblings are then gathered whatever their place.
std::vector<ShownEntry> openMenuEntries(QQuickWindow& window, const QString& first) {
  QQuickItem* anchor = nullptr;
  std::function<void(QQuickItem*)> seek = [&](QQuickItem* from) {
    if (anchor != nullptr) return;
    // Matching by class name leaves out other items with the same words and needs no private Qt
    // header.
    if (from->inherits("QQuickMenuItem") && from->property("text").toString() == first && from->isVisible() &&
        from->width() > 0) {
      anchor = from;
      return;
    }
    for (QQuickItem* child : from->childItems()) seek(child);
  };
  seek(window.contentItem());
  std::vector<ShownEntry> entries;
  if (anchor == nullptr) return entries;
  std::vector<QQuickItem*> items;
  for (QQuickItem* each : anchor->parentItem()->childItems()) {
    if (each->inherits("QQuickMenuItem") && each->isVisible() && each->height() > 0) items.push_back(each);
  }
  // The order of child items need not be the order on screen, so the entries are sorted by their
  // vertical position.
  std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
  for (QQuickItem* each : items) {
    const QString title = each->property("text").toString();
    if (title.isEmpty()) continue;  // a divider
    QQuickItem* icon = ::testsupport::findQuickItem(each, "menuSymbol");
    const bool drawn = icon != nullptr && icon->isVisible();
    QColor ink;
    if (QQuickItem* label = each->property("contentItem").value<QQuickItem*>()) ink = label->property("color").value<QColor>();
    entries.push_back({title.toStdString(), drawn ? icon->property("symbol").toString().toStdString() : std::string(),
                       each->property("destructive").toBool(), ink});
  }
  return entries;
}

// Each status's context menu draws every item's symbol before its title, and removing and stopping
// (items 4 to 6) read in red; the compact More menu's "Remove from Queue" is red too.
TEST_F(ProcessingViewTest, TheMenusDrawTheirSymbolsAndPutRemovingAndStoppingInRed) {
  add(importJob("Done"), imported(cleanImport()));
  add(importJob("Waiting"));
  add(importJob("Later"));
  add(importJob("Running"), running());
  // The queue is not processing although one job's status is running; the cases below still expect
  // "Stop Job" from that card and the moves from the waiting one.
  queue.processing = false;
  open();
  ASSERT_TRUE(waitForCard("Running"));
  // Selecting one removable job is what adds "Remove 1 Selected from Queue" to the Waiting card's
  // menu.
  click(inCard("Waiting", "cardHeader"), Qt::ShiftModifier);
  const QColor red("#ff453a");
  struct Case {
    const char* card;
    const char* first;
    std::vector<std::tuple<std::string, std::string, bool>> entries;
  };
  // Each case lists its menu in full and in order. The sizes are asserted equal before the loop
  // indexes both lists.
  const Case cases[] = {
      {"Done", "Show in File Manager", {{"Show in File Manager", "folder", false}}},
      {"Waiting",
       "Move Up",
       {{"Move Up", "arrow.up", false},
        {"Move Down", "arrow.down", false},
        {"Remove from Queue", "trash", true},
        {"Remove 1 Selected from Queue", "trash", true}}},
      {"Running", "Stop Job", {{"Stop Job", "stop.circle", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    QQuickItem* header = inCard(c.card, "cardHeader");
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, header->mapToScene(QPointF(200, 10)).toPoint());
    std::vector<ShownEntry> shown;
    // The assignment inside the condition keeps the entries of the last, successful look for the
    // checks that follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(shown = openMenuEntries(window, QString::fromUtf8(c.first))).empty(); },
                                kWait));
    ASSERT_EQ(shown.size(), c.entries.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto& [title, symbol, destructive] = c.entries[i];
      EXPECT_EQ(shown[i].title, title);
      EXPECT_EQ(shown[i].symbol, symbol) << title;
      EXPECT_EQ(shown[i].destructive, destructive) << title;
      // Works both ways: a destructive entry must be red and an ordinary one must not be.
      EXPECT_EQ(shown[i].ink == red, destructive) << title << " " << shown[i].ink.name().toStdString();
    }
    // The next case's right click must not land on a menu still open, so this one is closed and
    // seen to be gone first.
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenuEntries(window, QString::fromUtf8(c.first)).empty(); }, kWait));
  }

  // Docked, an organize that cannot be reopened keeps its moves and removal in the More menu.
  queue.jobList.clear();
  queue.statusMap.clear();
  add(importJob("Tidy", {}, /*organize=*/true));
  add(importJob("Next", {}, /*organize=*/true));
  open(342);
  ASSERT_TRUE(waitForCard("Tidy"));
  QQuickItem* more = inCard("Tidy", "compactAction:more");
  ASSERT_NE(more, nullptr);
  click(more);
  std::vector<ShownEntry> shown;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(shown = openMenuEntries(window, "Move Down")).empty(); }, kWait));
  // Tidy is first in the list, so "Move Down" is the only move left, and with the removal that
  // makes two entries.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].title, "Remove from Queue");
  EXPECT_TRUE(shown[1].destructive);
  EXPECT_EQ(shown[1].ink, red);
  EXPECT_FALSE(shown[0].destructive);
}

// The routing retry says what it does in a tooltip over the button, not only to accessibility.
TEST_F(ProcessingViewTest, TheRoutingRetryExplainsItselfInATooltip) {
  AutomationOutcome unrouted = cleanImport();
  unrouted.routedTrackCount = 1;
  // Two failed assignments make the help text say "2 tracks".
  unrouted.failedRouteAssignments = {{"Kick", "Drums"}, {"Snare", "Drums"}};
  add(importJob("Routed", {"Kick", "Snare"}), imported(unrouted));
  open();
  ASSERT_TRUE(waitForCard("Routed"));
  QQuickItem* retry = inCard("Routed", "retryRoutingButton");
  ASSERT_NE(retry, nullptr);
  const QString help = QString::fromUtf8(
      "Re-runs only the routing of the 2 tracks whose bus assignment failed. Nothing is re-imported.");
  // Only hovers: a click would start the retry.
  QTest::mouseMove(&window, retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
  QQuickItem* tip = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        std::function<QQuickItem*(QQuickItem*)> byText = [&](QQuickItem* from) -> QQuickItem* {
          // The button is left out of the search, so words found on it cannot pass for the
          // tooltip.
          if (from->property("text").toString() == help && from->isVisible() && from != retry) return from;
          for (QQuickItem* child : from->childItems()) {
            if (QQuickItem* found = byText(child)) return found;
          }
          return nullptr;
        };
        tip = byText(window.contentItem());
        return tip != nullptr;
      },
      kWait))
      << "no tooltip reads the retry's help";
  EXPECT_NE(tip->parentItem(), nullptr);
}

// Docked, a finished job's outcome stands beside its badges whole, on more lines if it must.
TEST_F(ProcessingViewTest, ADockedCardsOutcomeReadsWholeBesideItsBadges) {
  AutomationOutcome outcome;
  // These numbers make up the expected message: 4 applied of 4 requested, 4 routed, and 3 entries
  // in the warnings list.
  outcome.requested = 4;
  outcome.applied = 4;
  outcome.routedTrackCount = 4;
  outcome.warnings = {"Kick was quiet", "Snare was quiet", "Bass was quiet"};
  QueueJob job = importJob("Band Demo", {"Kick", "Snare", "Bass", "Keys"});
  job.subtitle = "4 tracks";
  add(job, imported(outcome));
  open(342);
  ASSERT_TRUE(waitForCard("Band Demo"));
  QQuickItem* message = inCard("Band Demo", "completionMessage");
  QQuickItem* badge = inCard("Band Demo", "warningBadge");
  QQuickItem* card = item("jobCard:Band Demo");
  ASSERT_TRUE(message && badge && card);
  ASSERT_TRUE(badge->isVisible());
  EXPECT_EQ(message->property("text").toString(),
            QString::fromUtf8("4 of 4 tracks \u00b7 4 routed \u00b7 3 warnings"));
  EXPECT_FALSE(message->property("truncated").toBool());
  EXPECT_GE(message->height() + 0.5, message->property("contentHeight").toDouble());
  // Both rectangles are taken in the card's coordinates; item positions count from their own
  // parents and could not be compared directly.
  const QRectF text = message->mapRectToItem(card, QRectF(0, 0, message->width(), message->height()));
  const QRectF beside = badge->mapRectToItem(card, QRectF(0, 0, badge->width(), badge->height()));
  EXPECT_LE(text.right(), beside.left()) << "beside the badge, not under it";
  EXPECT_LE(beside.right(), card->width() + 0.5) << "the badge inside the card";
  ASSERT_TRUE(QTest::qWaitFor([&] { return text.bottom() <= card->height() + 0.5; }, kWait));
}

// The card of the running job is the tour's processingActiveJob: the surface's registry has its frame,
// on screen in the docked panel; once the job has finished, no card is.
TEST_F(ProcessingViewTest, TheRunningCardIsTheToursTargetOnScreenInTheDockedPanel) {
  add(importJob("Done"), imported(cleanImport()));
  add(importJob("Drums", {"Kick", "Snare", "Bass"}), running(0.3, "Importing tracks"));
  add(importJob("Later"));
  queue.processing = true;
  // The root is still a ProcessingView, so open() can set it up as usual. The registry sits inside
  // it, attached for the cards to report to, and the alias lets the test reach it from outside.
  open(342, R"(
import Orvin2.Panel
ProcessingView {
    OnboardingAnchor.registry: anchors
    property alias anchorFrames: anchors
    OnboardingAnchorRegistry { id: anchors }
})");
  // open() made both 800 high. Nothing ties the view's size to the window's here, so each has to
  // be set.
  window.resize(342, 765);
  view->setSize(QSizeF(342, 765));
  ASSERT_TRUE(waitForCard("Later"));
  auto* registry = view->property("anchorFrames").value<QObject*>();
  ASSERT_NE(registry, nullptr);
  // Read anew each time. A key that is not in the map gives an invalid value, which here means
  // that there is no target.
  const auto frame = [&] { return registry->property("frames").toMap().value("processingActiveJob"); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame().isValid(); }, kWait)) << "no frame for the running card";
  QQuickItem* card = item("jobCard:Drums");
  const QRectF shown = frame().toRectF();
  const QRectF whole = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
  EXPECT_TRUE(QRectF(0, 0, 342, 765).contains(shown)) << "on screen";
  EXPECT_GT(shown.height(), 40);
  // Left edge and width must match the card's; the height only has to exceed 40 and lie within the
  // panel, so the frame may be shorter than the whole card.
  EXPECT_NEAR(shown.left(), whole.left(), 0.5);
  EXPECT_NEAR(shown.width(), whole.width(), 0.5);

  queue.processing = false;
  // Index 1 is Drums, the one running job, so after this no card qualifies and its frame has to
  // leave the registry.
  queue.set(queue.jobList[1].id, imported(cleanImport()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frame().isValid(); }, kWait)) << "a finished job is no target";
}

}  // namespace
}  // namespace orvin2

// The export screen's objects over the real export model (its collaborators faked) and a real job
// queue on a scripted helper: the prints list model applying each rebuild by print id without a
// reset, the list's actions and texts, and Print with its question, the commit to the queue and a
// commit that sends nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionScreen.h"
#include "Orvin2PanelUI/Screens/Export/PrintListModel.h"
#include "Orvin2PanelUI/Screens/Export/PrintSectionProxy.h"
#include "Orvin2PanelUI/Screens/Export/PrintsListScreen.h"
#include "tests/Orvin2PanelUI/Screens/Export/ExportModelRig.h"
// After the rig, whose helpers name the global test support.
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"

namespace orvin2 {
namespace {

using exporttest::Rig;
using exporttest::session;
using ::testing::ElementsAre;

// Counts what a list model announced.
struct ListSignals {
  // A spy records from its construction on, so create this after the list is filled to leave the
  // set-up out of the counts. The counts add up over the whole test and are not cleared between
  // steps.
  explicit ListSignals(QAbstractItemModel& model)
      : resets(&model, &QAbstractItemModel::modelReset),
        inserted(&model, &QAbstractItemModel::rowsInserted),
        removed(&model, &QAbstractItemModel::rowsRemoved),
        moved(&model, &QAbstractItemModel::rowsMoved),
        changed(&model, &QAbstractItemModel::dataChanged) {}
  QSignalSpy resets, inserted, removed, moved, changed;
};

// Each call draws a new id, so a second row of the same name is another print. To stand for the
// same print after a change, copy the row and edit the copy.
PrintListRow row(const char* name) {
  PrintListRow r;
  r.id = platform::Uuid::random();
  r.name = QString::fromLatin1(name);
  return r;
}

// Reads through the general model interface, so it serves the section proxies as well as the full
// list.
std::vector<QString> namesOf(const QAbstractItemModel& model) {
  std::vector<QString> names;
  for (int i = 0; i < model.rowCount(); ++i) names.push_back(model.index(i, 0).data(PrintListModel::NameRole).toString());
  return names;
}

TEST(PrintListModelApply, RemovesInsertsMovesAndChangesByIdNeverResetting) {
  PrintListModel list;
  auto a = row("A"), b = row("B"), c = row("C");
  list.apply({a, b, c});
  ListSignals spies(list);

  // The copy keeps B's id, so the list sees a changed row and not one removed and one added.
  auto renamed = b;
  renamed.name = "B2";
  list.apply({a, renamed, c});
  // Asserted before the arguments are read, as indexing a spy that recorded nothing would go out
  // of bounds. Argument 2 of the signal is the list of changed roles, here the name alone.
  ASSERT_EQ(spies.changed.count(), 1);
  EXPECT_EQ(spies.changed.at(0).at(0).value<QModelIndex>().row(), 1);
  EXPECT_EQ(spies.changed.at(0).at(2).value<QList<int>>(), QList<int>{PrintListModel::NameRole});

  auto d = row("D");
  // From A, B2, C to C, D, A: B2 goes, C moves ahead of A, and D comes in between. That is one
  // signal of each kind, and the change count stays at the 1 from the rename.
  list.apply({c, d, a});
  EXPECT_THAT(namesOf(list), ElementsAre("C", "D", "A"));
  EXPECT_EQ(spies.removed.count(), 1) << "B went";
  EXPECT_EQ(spies.inserted.count(), 1) << "D came";
  EXPECT_EQ(spies.moved.count(), 1) << "C moved before A";
  EXPECT_EQ(spies.changed.count(), 1) << "no row that stayed changed";
  EXPECT_EQ(spies.resets.count(), 0);
  EXPECT_EQ(list.indexOf(d.id), 1);
}

// The export model loaded with a saved favourite and the automatic ones, a prints list and an export screen over it, and a queue
// on a scripted helper.
class ExportScreenTest : public testsupport::QueueFixture {
 protected:
  // Session, settings and stored favourites are set before the screen appears, since that starts
  // the load. Loading finishes later, so the constructor drives it until the model is ready and
  // the tests begin with a filled list.
  ExportScreenTest() {
    rig.sessions->publish(session("Song"));
    rig.settings->importSettings.templateName = std::string(kDefaultTemplateName);
    // Without LV BUSS the template gives three automatic prints: Accappella, Instrumental and Full
    // Mix. With the saved "Stems Bus" that makes the four rows the tests count on.
    rig.settings->categories = {exporttest::category("c1", "ACCAPPELLA"), exporttest::category("c2", "INSTRUMENTAL")};
    // A favourite the user saved earlier: the whole mix under a name of its own.
    auto saved = exporttest::print("Stems Bus");
    saved.favorite = true;
    rig.library->stored = {saved};
    // The model and the queue are shared with the fixture, so tests can change them directly and
    // watch the screen respond.
    ExportSessionScreen::Dependencies dependencies{.model = rig.model, .queue = queue};
    dependencies.modelDependencies = [this] { return rig.dependencies(); };
    dependencies.recordRecent = [this](const varda::protools::SessionInfo& s, int tracks) {
      recents.push_back(s.name + " " + std::to_string(tracks));
    };
    dependencies.showProcessing = [this] { ++processingShown; };
    screen = std::make_unique<ExportSessionScreen>(std::move(dependencies));
    screen->appear();
    exporttest::driveUntil([&] { return rig.model.phase() == ProToolsExportSessionViewModel::Phase::ready; });
  }

  PrintsListScreen& list() { return screen->printsList(); }
  // Gives the row in the full list, not in a section, or -1 when the name is missing. Check for -1
  // before passing the result on.
  int indexNamed(const char* name) {
    const auto names = namesOf(list().printList());
    const auto found = std::find(names.begin(), names.end(), QString::fromLatin1(name));
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
  }
  // The list's actions take a print id, while tests think in rows. The id is looked up at the time
  // of the call, so fetch it again after the order changes.
  QString idOf(int display) { return list().printList().index(display, 0).data(PrintListModel::IdRole).toString(); }

  // Declared before the screen because members are destroyed in reverse order: the screen goes
  // first, while the model it was built on still exists.
  Rig rig;
  std::unique_ptr<ExportSessionScreen> screen;
  std::vector<std::string> recents;
  int processingShown = 0;
};

TEST_F(ExportScreenTest, ARenamedPrintIsOneDataChangedOfItsRowAndTheSectionsFollowWithoutAReset) {
  ASSERT_EQ(list().printList().count(), 4);
  ListSignals all(list().printList());
  // The property hands out a plain QObject pointer. The cast gives null if it is missing or of
  // another type, hence the assertion before it is used.
  auto* favorites = qobject_cast<PrintSectionProxy*>(list().property("favorites").value<QObject*>());
  ASSERT_NE(favorites, nullptr);
  ListSignals section(*favorites);

  const int saved = indexNamed("Stems Bus");
  ASSERT_GE(saved, 0);
  // The rename has to arrive as one data change on the same row. A reset or a remove and insert
  // would make an attached view rebuild the row.
  list().rename(idOf(saved), QStringLiteral("Stems Bus 2"));
  ASSERT_EQ(all.changed.count(), 1);
  EXPECT_EQ(all.changed.at(0).at(0).value<QModelIndex>().row(), saved);
  ASSERT_EQ(all.changed.count(), 1);
  EXPECT_EQ(all.resets.count() + all.inserted.count() + all.removed.count() + all.moved.count(), 0);
  EXPECT_EQ(section.resets.count(), 0);
  EXPECT_THAT(namesOf(*favorites), ::testing::Contains("Stems Bus 2"));

  // Selecting touches the selected row's flags and the selection texts, nothing structural.
  list().select(idOf(1), false);
  EXPECT_EQ(all.resets.count() + all.inserted.count() + all.removed.count(), 0);
  EXPECT_TRUE(list().printList().index(1, 0).data(PrintListModel::SelectedRole).toBool());
  // The texts follow the size of the selection, with the singular for one print, and the Delete
  // key is caught now that something is selected.
  EXPECT_EQ(list().keyboardDeleteTitle(), "Delete 1 print?");
  EXPECT_EQ(list().keyboardDeleteConfirmLabel(), "Delete Print");
  EXPECT_TRUE(list().catchesDelete());
}

TEST_F(ExportScreenTest, PrintWithAnEmptyQueueCommitsAtOnceRecordsTheSessionAndShowsTheQueue) {
  list().select(idOf(0), false);
  EXPECT_EQ(screen->statusText(0), "1 print selected");
  // False means that no question is needed and the commit has already happened, so calling commit
  // afterwards would send the prints again.
  EXPECT_FALSE(screen->requestPrint()) << "nothing waits: no question";
  ASSERT_EQ(queue.jobs().size(), 1u);
  // The fixture joins the session name and the track count it is handed, so this is session "Song"
  // with 2 tracks.
  EXPECT_THAT(recents, ElementsAre("Song 2"));
  EXPECT_EQ(processingShown, 1);
  EXPECT_TRUE(screen->commitRefusal().isEmpty());
}

TEST_F(ExportScreenTest, PrintWithJobsWaitingAsksFirstAndProcessAllQueuesOneMore) {
  queue.enqueue(testsupport::exportKind(), "One", "");
  queue.enqueue(testsupport::exportKind(), "Two", "");
  list().select(idOf(0), false);
  list().select(idOf(2), false);
  EXPECT_EQ(screen->statusText(1), "2 prints to print");
  // True means the screen is waiting for an answer; nothing reaches the queue until commit is
  // called.
  EXPECT_TRUE(screen->requestPrint());
  EXPECT_EQ(queue.jobs().size(), 2u) << "asking sends nothing";
  EXPECT_EQ(screen->confirmMessage(), "2 jobs already in the queue.");
  // Two jobs wait and the commit adds one, which makes 3. Both selected prints travel in a single
  // job, so the label does not count prints.
  EXPECT_EQ(screen->processAllLabel(), "Process all (3)");
  // True is the answer "process all". The queue grows from 2 to 3, and the processing view is
  // shown once, by the commit and not by the question.
  screen->commit(true);
  EXPECT_EQ(queue.jobs().size(), 3u);
  EXPECT_EQ(processingShown, 1);
}

TEST_F(ExportScreenTest, ACommitThatBuildsNoJobStaysSaysWhyAndRecordsNoRecent) {
  // With nothing selected no job can be built. The screen then records no recent session and does
  // not switch to the queue, so the refusal text is the user's one sign of what happened.
  screen->commit(false);
  EXPECT_TRUE(queue.jobs().empty());
  EXPECT_TRUE(recents.empty());
  EXPECT_EQ(processingShown, 0) << "the user stays with the prints";
  EXPECT_EQ(screen->commitRefusal(), "Select at least one print.");

  // Pro Tools shows another session: the notice is why.
  list().select(idOf(0), false);
  EXPECT_TRUE(screen->commitRefusal().isEmpty()) << "a new selection answers the refusal";
  // The notice arrives some time after the session is published, so it has to be driven until it
  // shows; committing sooner could still meet the old session.
  rig.sessions->publish(session("Other"));
  exporttest::driveUntil([&] { return !rig.model.sessionChangeNoticeText().isEmpty(); });
  screen->commit(false);
  EXPECT_TRUE(queue.jobs().empty());
  // A print is selected this time, yet the commit is refused, because the prints belong to "Song".
  // The refusal repeats the notice and does not ask for a selection.
  EXPECT_EQ(screen->commitRefusal(), rig.model.sessionChangeNoticeText());
}

}  // namespace
}  // namespace orvin2

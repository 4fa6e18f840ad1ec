// The Import & Organize and Export panes' real views in the real settings window (SettingsView.qml)
// over the real window model and store, with the panel's template loader host and a template
// reader the test releases: a read started in one window shows its phase and its question in the
// next one and commits there; the placement mode, the normalise target and the category table
// write straight into the store; the Import pane follows the tour to the section a step points at.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqml.h>

#include <memory>

#include "tests/Support/TemporaryFolder.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/Onboarding/OnboardingAnchor.h"
#include "Orvin2PanelUI/Onboarding/OnboardingAnchorRegistry.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsPanesHost.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsPanesModel.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsStoreObject.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsWindowModel.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateLoader.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReading.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Support/OneShotGate.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"
#include "tests/Support/QtEventLoopDriver.h"
#include "tests/Support/QuickItems.h"

// The QML module is imported once for the program, by the settings window view tests.

namespace orvin2 {
namespace {

// Drives the real panes with synthesized mouse and key events, then checks what reached the
// window's store, the persisted settings or an item's properties. The fixture keeps one panes host
// per test while windows come and go: openWindow builds a fresh model, view and window and
// attaches the model to the host, closeWindow takes them down again. A template read blocks at the
// reader's gate until the test opens it, so the phase and the question can be looked at in
// between. Work that ends on a later turn of the event loop is awaited with qWaitFor, which
// returns as soon as its condition holds and gives up after this many milliseconds.
constexpr int kPaneWait = 5000;

// Persisted settings held in memory. The import defaults and the export categories are kept, the
// other setters drop what they are given. Both kept values are public fields on purpose of the
// tests: reading them shows what the window flushed, and writing them directly plays the part of
// another window saving its own edit.
class PaneTestSettings final : public SettingsManaging {
 public:
  ExportData defaultExportData() const override { return {}; }
  void setDefaultExportData(const ExportData&) override {}
  ImportDefaults importDefaults() const override { return importDefaults_; }
  void setImportDefaults(const ImportDefaults& value) override { importDefaults_ = value; }
  std::vector<ExportCategory> exportCategories() const override { return exportCategories_; }
  void setExportCategories(const std::vector<ExportCategory>& value) override { exportCategories_ = value; }
  // Reads back as routing whatever was set. The tests that need the folders mode therefore set it
  // on the open window's store object, not here.
  ExportCategorySourceMode exportCategorySourceMode() const override { return ExportCategorySourceMode::routing; }
  void setExportCategorySourceMode(ExportCategorySourceMode) override {}
  void restoreDefaults() override {}
  bool consumeShippedFavoritesRestore() override { return false; }

  ImportDefaults importDefaults_;
  std::vector<ExportCategory> exportCategories_;
};

// A reader that stops half way through a read. It reports two phases and then blocks, and the test
// goes on watching the window meanwhile, so the read has to run on another thread than the test's
// event loop.
class ReleasedReader final : public SessionTemplateReading {
 public:
  testsupport::OneShotGate gate;
  // The two phases are reported back to back, so the one that stays on display while the gate is
  // closed is readingTracks; its text is what the tests wait for. The stop token is handed to the
  // wait so that a read that is asked to stop need not depend on the gate.
  SessionTemplateReadOutcome readCurrentSession(const Progress& progress, std::stop_token stop) override {
    progress(SessionTemplateReadPhase::waitingForProTools);
    progress(SessionTemplateReadPhase::readingTracks);
    gate.wait(stop);
    // Both paths have the stem "Band", the name the question's title and the committed
    // templateName show. The single folder "Drums" is what the generated categories come from, so
    // a commit is recognised by exactly one category called "Drums".
    ProToolsTemplateContent content{.sourcePath = platform::FileUrl(std::filesystem::path("/t/Band.ptxt")),
                                    .sessionPath = platform::FileUrl(std::filesystem::path("/s/Band.ptx"))};
    content.folders = {{.name = "Drums"}};
    return {content, std::nullopt};
  }
  // Ignores the file and the cache policy: a read of a chosen file passes the same gate and gives
  // the same "Band" content as a read of the open session.
  SessionTemplateReadOutcome readTemplate(const platform::FileUrl&, TemplateCachePolicy, const Progress& progress,
                                          std::stop_token stop) override {
    return readCurrentSession(progress, stop);
  }
};

// Discovery that finds nothing. A route offered in one of these tests therefore comes from the
// values the test itself put into the store, not from a session.
class NoRoutes final : public DAWRouteDiscovery {
 public:
  std::vector<RouteOutput> discoverRoutes(std::stop_token) override { return {}; }
  RouteDiscoveryReading<std::vector<RouteOutput>> discoverAllRoutes(std::stop_token) override { return {}; }
  RouteDiscoveryReading<FolderInputs> routingFolderInputsReading(std::stop_token) override { return {}; }
  RouteDiscoveryReading<TrackIOByName> trackIOReading(std::stop_token) override { return {}; }
};

// Members are destroyed in reverse order of declaration, and the declarations below rely on it:
// the settings outlive the host that holds a pointer to them, and the engine outlives the view
// created with it. The window, the view and the model are taken down earlier, by closeWindow in
// the destructor.
class SettingsPanesViewTest : public testing::Test {
 protected:
  // The body runs after every member has been initialised, so the reader, the settings and the
  // client declared further down are ready to be handed over here.
  SettingsPanesViewTest() {
    SettingsPanesHost::Dependencies dependencies;
    dependencies.reader = reader;
    dependencies.discovery = std::make_shared<NoRoutes>();
    dependencies.settings = &settings;
    // The open session's folder tracks, as Pro Tools lists them.
    ptsl->onGetTrackList([] {
      // Chosen so that the offered list proves three things. "Kick" is an audio track and must be
      // left out, a routing folder and a basic folder both count, and "Bus 10" comes before "bus
      // 2" here so that a list in session order differs from a sorted one.
      std::vector<varda::protools::Track> tracks(3);
      tracks[0].name = "Bus 10";
      tracks[0].type = varda::protools::TrackType::routingFolder;
      tracks[1].name = "Kick";
      tracks[1].type = varda::protools::TrackType::audio;
      tracks[2].name = "bus 2";
      tracks[2].type = varda::protools::TrackType::basicFolder;
      return tracks;
    });
    dependencies.folderClient = ptsl;
    dependencies.currentSession = [] {
      varda::protools::SessionInfo session;
      session.name = "Song";
      session.path = std::filesystem::path("/s/Song.ptx");
      return std::optional(session);
    };
    host = std::make_unique<SettingsPanesHost>(std::move(dependencies));
  }
  // A test may end with a read still waiting at the gate, also through a failed ASSERT. Opening
  // the gate first lets that read return before the host and the reader are destroyed.
  ~SettingsPanesViewTest() override {
    reader->gate.open();
    closeWindow();
  }

  std::shared_ptr<testsupport::FakePTSLClient> ptsl = std::make_shared<testsupport::FakePTSLClient>();

  // The model is attached to the host before it is opened and before the view is bound to it, so
  // the panes find their services from the start. A failed ASSERT in here returns from this method
  // alone; ASSERT_NO_FATAL_FAILURE around the call ends the test as well. On success the Import
  // pane has been built, which the tests take as their starting point.
  void openWindow(std::string versionDetail = "2.1.0 (214)") {
    // onDone counts the requests and leaves the window standing. A test can so press Return
    // several times and tell from the count which presses reached Done.
    SettingsWindowModel::Dependencies dependencies{
        .settings = settings, .suite = suite, .clock = clock, .factoryDefaults = [] { return ImportDefaults{}; },
        .versionDetail = std::move(versionDetail), .onDone = [this] { ++closed; }};
    model = std::make_unique<SettingsWindowModel>(std::move(dependencies));
    host->attach(*model);
    model->open();
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nSettingsView {}\n", QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    // The view is created without its theme and model, and gets both before the window is shown,
    // so the first frame drawn already has them.
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("settingsWindow", QVariant::fromValue<QObject*>(model.get()));
    window = std::make_unique<QQuickWindow>();
    window->resize(880, 620);
    // This sets the visual parent only. Ownership stays with the `view` pointer, which is why
    // closeWindow has to release the view itself and does so before the window.
    view->setParentItem(window->contentItem());
    view->setSize(QSizeF(880, 620));
    window->show();
    // Mouse events and window grabs need a window that is really on screen, so nothing goes on
    // until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("ImportSettingsPane") != nullptr; }, kPaneWait));
  }
  // The view goes first because it sits in the window and is bound to the model; the model goes
  // last. The host, its loader and the reader are left alone, so a read in progress carries on.
  // Calling this twice is fine: resetting an empty pointer does nothing, and the destructor calls
  // it after tests that have already closed their window.
  void closeWindow() {
    view.reset();
    window.reset();
    model.reset();
  }

  static QQuickItem* find(QQuickItem* from, const QString& name) { return ::testsupport::findQuickItem(from, name); }
  // Null both when no window is open and when nothing has that name, so a wait can poll it before
  // the item exists. It searches from the window's content item, below which open popovers lie
  // too; a file picker is another window and has to be searched from its own content item.
  QQuickItem* item(const QString& name) const { return window ? find(window->contentItem(), name) : nullptr; }
  // isVisible takes hidden parents into account but not scrolling: a row below the fold counts as
  // shown. A click on such a row would miss, hence reveal.
  bool shown(const QString& name) const {
    QQuickItem* found = item(name);
    return found != nullptr && found->isVisible();
  }
  // A missing item gives an empty string, the same as an item with empty text. Where an empty text
  // is the expected answer, the tests read the property from the item itself.
  QString text(const QString& name) const {
    QQuickItem* found = item(name);
    return found ? found->property("text").toString() : QString();
  }
  // A click on `target` in whichever window shows it (a file picker is a window of its own).
  static void clickIn(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target->window(), Qt::LeftButton, {},
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  }
  // Sends the click to the settings window, at the centre of the target in scene coordinates,
  // which are the window's own. An item 20 by 10 whose corner lies at (100, 50) is clicked at
  // (110, 55). Whatever is on top at that point receives the click, so the target has to be in
  // sight and uncovered.
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre.toPoint());
  }
  // Belongs to the window that is open now. There is no model between closeWindow and the next
  // openWindow, so the tests that look at results in that state read `settings` instead.
  SettingsStore& store() { return model->store().store(); }
  // The import categories become the two given by id and name; the first strips silence when asked.
  void storeTwoCategories(std::pair<const char*, const char*> first, std::pair<const char*, const char*> second,
                          bool firstStrips = false) {
    // Starts from a copy of the stored defaults and writes the copy back as a whole. The mode, the
    // template and the remaining fields of the first two categories keep their values; any
    // category past the second is dropped, and missing ones are added with default values.
    ImportDefaults defaults = store().importDefaults();
    defaults.categories.resize(2);
    defaults.categories[0].id = first.first;
    defaults.categories[0].name = first.second;
    defaults.categories[0].stripSilence = firstStrips;
    defaults.categories[1].id = second.first;
    defaults.categories[1].name = second.second;
    store().setImportDefaults(defaults);
  }
  // Asked of the current model at every call, because closing the window destroys the model. Null
  // if the service is missing or of another type.
  SettingsPanesModel* panes() { return qobject_cast<SettingsPanesModel*>(model->paneService("settingsPanes")); }
  // The Export pane over a template with the routing folder "Bus 1" beside the open session's two
  // folders, once all three are offered.
  void openExportPaneWithATemplateFolder() {
    // The template folder is stored before the pane is chosen, and the session's folders arrive
    // later from the client. The wait for three options is thus one from the template and two from
    // the session; an audio track taken for a folder would make four, and the wait would fail with
    // the list as its message.
    openWindow();
    ImportDefaults withTemplate = store().importDefaults();
    withTemplate.templateFolders = {{.name = "Bus 1"}};
    store().setImportDefaults(withTemplate);
    model->selectSection("export");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("ExportSettingsPane"); }, kPaneWait));
    ASSERT_NE(panes(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panes()->exportFolderOptions().size() == 3; }, kPaneWait))
        << panes()->exportFolderOptions().join(", ").toStdString();
  }
  // Scrolls the pane `pane` so that `target` is in sight.
  void reveal(QQuickItem* target, const QString& pane = QStringLiteral("ImportSettingsPane")) {
    ASSERT_NE(target, nullptr);
    QQuickItem* flickable = item(pane);
    ASSERT_NE(flickable, nullptr);
    auto* content = flickable->property("contentItem").value<QQuickItem*>();
    // Puts the target's top 120 below the top of the pane, or as near as the start of the content
    // allows: a target at 500 scrolls the pane to 380, one at 80 leaves it at 0. The short wait
    // afterwards lets the pane lay itself out before a position is computed from it.
    flickable->setProperty("contentY", std::max(0.0, target->mapToItem(content, QPointF(0, 0)).y() - 120));
    QTest::qWait(50);
  }
  void rightClick(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    // Four pixels in from the top right corner of the row, where the row itself is hit and not one
    // of its fields, pickers or buttons. The plain clicks that select a row use the same point.
    QTest::mouseClick(window.get(), Qt::RightButton, {}, target->mapToScene(QPointF(target->width() - 4, 4)).toPoint());
  }
  // The first item below `from` whose name begins with `prefix` and that is in sight.
  static QQuickItem* firstShown(QQuickItem* from, const QString& prefix) {
    // Searches depth first, the item itself before its children, in the children's own order. A
    // hidden item ends the search below it, since nothing in it can be in sight. Null is accepted,
    // so the result of item() can be passed on without a check.
    if (from == nullptr || !from->isVisible()) return nullptr;
    if (from->objectName().startsWith(prefix)) return from;
    for (QQuickItem* child : from->childItems()) {
      if (QQuickItem* found = firstShown(child, prefix)) return found;
    }
    return nullptr;
  }

  std::shared_ptr<ReleasedReader> reader = std::make_shared<ReleasedReader>();
  // Used by the window model and by RememberedFolders. The test of the track-presets picker
  // removes its key at the start and at the end, so a folder remembered by one run does not decide
  // where the next one starts.
  platform::Defaults suite{"orvin2.settings-panes-test"};
  // Time on this clock passes only when a test advances it. Anything timed by it waits for that,
  // however long the test really takes.
  platform::VirtualClock clock;
  PaneTestSettings settings;
  std::unique_ptr<SettingsPanesHost> host;
  PanelTheme theme;
  QQmlEngine engine;
  std::unique_ptr<SettingsWindowModel> model;
  std::unique_ptr<QQuickItem> view;
  std::unique_ptr<QQuickWindow> window;
  // How many times the window asked to be closed.
  int closed = 0;
};

// The read belongs to the host's loader, not to the window that started it. The test starts it in
// one window, replaces the window while the reader is still at its gate, and expects both the
// phase and the later question in the second one.
TEST_F(SettingsPanesViewTest, AReadOutlivesItsWindowAndItsAnswerCommitsInTheNextOne) {
  openWindow();
  click(item("useCurrentSessionButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return text("templatePhase") == QStringLiteral("Reading the template's tracks…"); },
                              kPaneWait));
  EXPECT_TRUE(shown("readingSession"));
  EXPECT_FALSE(shown("useCurrentSessionButton"));

  closeWindow();
  openWindow();
  // Checked without waiting: the new view has to take the phase over from the loader as it opens,
  // because the reader reports no further phase that could correct it later.
  EXPECT_EQ(text("templatePhase"), QStringLiteral("Reading the template's tracks…")) << "the reopened window shows the read";

  reader->gate.open();
  // Looked up after the reopening, in the new view; the first window's dialog went with it. It is
  // searched as an object because a dialog need not be an item in the window's item tree.
  QObject* question = view->findChild<QObject*>("templateDecisionDialog");
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return question->property("isPresented").toBool(); }, kPaneWait))
      << "the reopened window asks the question";
  EXPECT_EQ(question->property("title").toString(), QStringLiteral("Generate categories from “Band”?"));
  host->loader().applyGeneratedCategories();
  // The store is the second window's. The one folder of the template replaces the categories, and
  // the next check shows that the same commit has reached the persisted settings too.
  ASSERT_EQ(store().importDefaults().categories.size(), 1u);
  EXPECT_EQ(store().importDefaults().categories[0].name, "Drums");
  EXPECT_EQ(settings.importDefaults_.templateName, "Band") << "the commit was flushed to the settings";
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown("useCurrentSessionButton"); }, kPaneWait));
}

// A read that ends while no window is open commits into the persisted settings at once and keeps no
// copy of them: nothing it holds is written again later over edits made since.
TEST_F(SettingsPanesViewTest, AReadEndingWithNoWindowOpenCommitsOnceAndKeepsNoCopy) {
  // With no window there is no store to commit into, so the answer goes straight to the persisted
  // settings. The danger is in what follows: a store kept behind for the commit could save its old
  // state once more over a newer edit.
  openWindow();
  click(item("useCurrentSessionButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return host->loader().state().isReading(); }, kPaneWait));
  closeWindow();
  reader->gate.open();
  // No view exists to be asked, so the end of the read is recognised by the loader's pending
  // decision.
  ASSERT_TRUE(QTest::qWaitFor([&] { return host->loader().categoryDecision().has_value(); }, kPaneWait));
  host->loader().applyGeneratedCategories();
  ASSERT_EQ(settings.importDefaults_.templateName, std::optional<std::string>("Band"));
  ASSERT_EQ(settings.importDefaults_.categories.size(), 1u);

  // Another window writes its edit; nothing of the commit comes back over it.
  settings.importDefaults_.categories[0].name = "Edited since";
  settings.exportCategories_ = {ExportCategory{.id = "later", .categoryName = "Later"}};
  // Two seconds of virtual time let a delayed save on this clock come due, and the real wait
  // afterwards gives queued events their turn. If either still wrote the committed values, "Edited
  // since" would have turned back into "Drums".
  clock.advance(std::chrono::seconds(2));
  QTest::qWait(100);
  EXPECT_EQ(settings.importDefaults_.categories[0].name, "Edited since");
  ASSERT_EQ(settings.exportCategories_.size(), 1u);
  EXPECT_EQ(settings.exportCategories_[0].categoryName, "Later");
}

// Changes are made on one side and read on the other: a mode stored directly has to show in the
// pane, and a number typed into the pane has to be in the store.
TEST_F(SettingsPanesViewTest, TheImportPaneWritesItsControlsIntoTheStore) {
  openWindow();
  EXPECT_TRUE(shown("moveIntoFoldersRow"));
  EXPECT_FALSE(shown("trackPresetsSection"));
  EXPECT_EQ(item("modeFootnote")->property("note").toString(),
            QStringLiteral("Tracks are routed to each category's output — new ones are created there, organized ones are "
                           "re-routed in place."));
  ImportDefaults defaults = store().importDefaults();
  defaults.mode = ImportMode::trackPreset;
  // The normalise switch is turned on together with the mode because the test types into the
  // target field afterwards.
  defaults.audioNormalize.isEnabled = true;
  store().setImportDefaults(defaults);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown("trackPresetsSection"); }, kPaneWait));
  EXPECT_FALSE(shown("moveIntoFoldersRow"));
  EXPECT_TRUE(shown("trackPresetPicker")) << "the table offers presets in this mode";
  EXPECT_FALSE(shown("routePicker"));

  QQuickItem* target = item("targetField");
  ASSERT_NE(target, nullptr);
  click(target);
  // Typed key by key, as a user would, and stored while typing. At "-100" the store holds the
  // lower limit of -60 while the field still reads "-100"; replacing the text at this point would
  // spoil the typing. Return ends the edit, and then the field shows the stored -60.
  for (const char* c = "-100"; *c != 0; ++c) QTest::keyClick(window.get(), *c);
  EXPECT_EQ(store().importDefaults().audioNormalize.targetDBFS, -60.0f);
  EXPECT_EQ(target->property("text").toString(), QStringLiteral("-100")) << "typing is never overwritten";
  QTest::keyClick(window.get(), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return target->property("text").toString() == QStringLiteral("-60"); }, kPaneWait));
}

// Done is the window's default button: Return and Enter press it wherever the window is left the
// keys (nothing focused, a focused category row), while a text field being edited keeps Return to
// end its edit and a popover keeps its keys.
TEST_F(SettingsPanesViewTest, ReturnPressesDoneUnlessAFieldOrAPopoverTakesIt) {
  // Walks through the places the focus can be in: nowhere, in a text field, on a row and in a
  // popover. The count of close requests tells each time whether Return got through to Done.
  openWindow();
  ImportDefaults defaults = store().importDefaults();
  defaults.audioNormalize.isEnabled = true;
  defaults.categories = {ImportCategoryDefault{.id = "perc", .name = "Percussion"}};
  store().setImportDefaults(defaults);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("importRow:Percussion") != nullptr && shown("targetField"); }, kPaneWait));

  QTest::keyClick(window.get(), Qt::Key_Return);
  EXPECT_EQ(closed, 1);
  // The Enter key of the number pad is a key code of its own in Qt, so it has to be handled beside
  // Return and is tried separately.
  QTest::keyClick(window.get(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(closed, 2);

  QQuickItem* target = item("targetField");
  reveal(target);
  click(target);
  // Selects the old number so that the typed one replaces it. Return then stores -12 and is used
  // up by the field: the count stays at 2.
  QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
  for (const char c : std::string("-12")) QTest::keyClick(window.get(), c);
  QTest::keyClick(window.get(), Qt::Key_Return);
  EXPECT_EQ(closed, 2) << "Return ended the field's edit only";
  EXPECT_EQ(store().importDefaults().audioNormalize.targetDBFS, -12.0f);

  QQuickItem* row = item("importRow:Percussion");
  reveal(row);
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() - 4, 4)).toPoint());
  ASSERT_TRUE(row->hasActiveFocus());
  QTest::keyClick(window.get(), Qt::Key_Return);
  EXPECT_EQ(closed, 3) << "a focused row leaves Return to Done";

  click(find(row, "elementsCell"));
  // wordTabs is part of the popover, so its visibility stands for the popover being open. Escape
  // has to close just that layer; the count of 3 at the end shows that it did not reach the
  // window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("wordTabs"); }, kPaneWait));
  QTest::keyClick(window.get(), Qt::Key_Return);
  EXPECT_EQ(closed, 3) << "the open popover keeps its keys";
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("wordTabs"); }, kPaneWait)) << "Escape closes the popover";
  EXPECT_EQ(closed, 3) << "and leaves the window open";
}

TEST_F(SettingsPanesViewTest, RemovingOneOfTwoRowsThatShareAnIdLeavesTheOther) {
  openWindow();
  ImportDefaults defaults = store().importDefaults();
  defaults.categories.resize(2);
  // Two rows with one id. A removal that looked for the selected id alone would match both and
  // leave the table empty, or take the first match, "Keep".
  defaults.categories[0].id = defaults.categories[1].id = "dup";
  defaults.categories[0].name = "Keep";
  defaults.categories[1].name = "Gone";
  store().setImportDefaults(defaults);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("importRow:Gone") != nullptr; }, kPaneWait));
  QQuickItem* row = item("importRow:Gone");
  // Bring the table into view.
  QQuickItem* pane = item("ImportSettingsPane");
  auto* content = pane->property("contentItem").value<QQuickItem*>();
  pane->setProperty("contentY", row->mapToItem(content, QPointF(0, 0)).y() - 100);
  QTest::qWait(50);
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() - 4, 4)).toPoint());
  click(item("removeImportCategory"));
  ASSERT_EQ(store().importDefaults().categories.size(), 1u);
  EXPECT_EQ(store().importDefaults().categories[0].name, "Keep");
  // One category is left, and it cannot be removed: the button is off even though the removal has
  // just worked.
  EXPECT_FALSE(item("removeImportCategory")->isEnabled()) << "the last category never goes";
}

// The help a control shows on hover: the text of the tool tip attached to it (an attached object is
// a child of its item), or a settings row's own help.
QString helpOf(QQuickItem* control) {
  // A missing control yields this text instead of an empty one, so a misspelled name fails with a
  // message that tells it apart from a control without help.
  if (control == nullptr) return QStringLiteral("<no control>");
  // The control's own help comes first and the attached tool tip second. The tool tip's text can
  // be read without hovering and waiting for it to show; the attached object is recognised by its
  // class name. An empty result means that the control has neither.
  if (control->property("help").isValid()) return control->property("help").toString();
  for (QObject* child : control->children()) {
    if (QByteArray(child->metaObject()->className()).contains("ToolTipAttached")) return child->property("text").toString();
  }
  return {};
}

// The category tables' controls say what they do when the pointer rests on them.
TEST_F(SettingsPanesViewTest, TheCategoryControlsCarryTheirHelp) {
  openWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("allStripSilenceSwitch") != nullptr; }, kPaneWait));
  // Any category will do, so the first one that has a row is taken. The assignment inside the
  // condition keeps the row for the table of cases below, which is filled in after this wait.
  QQuickItem* firstRow = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (const auto& category : store().importDefaults().categories) {
      if ((firstRow = item(QString::fromStdString("importRow:" + category.name)))) return true;
    }
    return false;
  }, kPaneWait));
  const struct {
    QQuickItem* control;
    const char* help;
  } cases[] = {
      {item("moveIntoFoldersRow"), "When a category's bus is a routing folder's input, its tracks are created inside that "
                                   "folder. Off: tracks are still routed to the bus, but stay outside the folder."},
      {item("allStripSilenceSwitch"), "Turn strip silence on or off for every category"},
      {find(firstRow, "stripSwitch"), "Trim leading and trailing silence from this category's tracks on import"},
      {find(firstRow, "routePicker"), "Default routing destination for this category"},
      {find(firstRow, "templateTrackPicker"), "The template audio track this category's tracks are duplicated from — "
                                              "inserts, sends, routing and automation come with the copy"},
      {find(firstRow, "trackPresetPicker"), "The Pro Tools Track Preset (.ptxp) recalled onto this category's tracks — "
                                            "read from the Track presets folder"},
      {item("addImportCategory"), "Add a category"},
      {item("removeImportCategory"), "Remove the selected category"},
  };
  // The three destination pickers of the row are read in one and the same mode, although the
  // preset mode hides the route picker. That works because the lookup goes by name and not by
  // visibility.
  for (const auto& c : cases) EXPECT_EQ(helpOf(c.control).toStdString(), c.help);

  model->selectSection("export");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("ExportSettingsPane"); }, kPaneWait));
  store().setExportCategories({ExportCategory{.id = "a", .categoryName = "Mix"}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("exportRow:Mix") != nullptr; }, kPaneWait));
  EXPECT_EQ(helpOf(find(item("exportRow:Mix"), "folderPicker")).toStdString(),
            "The routing folders this category solos — Pro Tools propagates each one down its chain, and the stem is "
            "captured from the main output");
  EXPECT_EQ(helpOf(item("addExportCategory")).toStdString(), "Add a category");
  EXPECT_EQ(helpOf(item("removeExportCategory")).toStdString(), "Remove the selected category");
}

// "Choose Template…" in the template row picks a template file in the panel's own picker and the
// window asks "Read this template in Pro Tools?" before anything is read; the next pick opens in
// that file's folder.
TEST_F(SettingsPanesViewTest, AChosenTemplateFileIsAskedAboutBeforeItIsRead) {
  // Goes through the picker as a user would and stops at the question. The home folder is replaced
  // by a temporary one first, so the picker starts among files the test knows.
  openWindow();
  testsupport::TemporaryFolder folder("template-pick");
  const std::filesystem::path templates = folder.path() / "home" / "Templates";
  std::filesystem::create_directories(templates);
  // The "#" is there on purpose: in a URL it starts the fragment, so a path turned into a URL
  // without escaping would be cut to "Mix ". The comparison with the full path further down would
  // notice.
  std::ofstream(templates / "Mix #2.ptxt") << "template";
  // A file the picker has to leave out, being no template.
  std::ofstream(templates / "notes.txt") << "";
  const QByteArray previousHome = qgetenv("HOME");
  // Set before the picker is opened, since its first folder depends on it, and put back as soon as
  // the picker has been used.
  qputenv("HOME", QByteArray::fromStdString((folder.path() / "home").string()));
  QQuickItem* row = item("ProToolsTemplateSettingsRow");
  ASSERT_NE(row, nullptr);
  auto* picker = qobject_cast<QQuickWindow*>(row->findChild<QObject*>("templateFilePicker"));
  ASSERT_NE(picker, nullptr);
  // The picker is a window of its own, so its entries are searched from its content item, and
  // clicks on them go through clickIn instead of click.
  const auto in = [&](const QString& name) { return find(picker->contentItem(), name); };
  reveal(item("chooseTemplateButton"));
  click(item("chooseTemplateButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && in("pickerEntry:Templates"); }, kPaneWait));
  clickIn(in("pickerOpenFolder:Templates"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return in("pickerEntry:Mix #2.ptxt") != nullptr; }, kPaneWait));
  EXPECT_EQ(in("pickerEntry:notes.txt"), nullptr) << "templates only";
  clickIn(in("pickerEntry:Mix #2.ptxt"));
  clickIn(in("pickerOpen"));
  qputenv("HOME", previousHome);
  QObject* question = view->findChild<QObject*>("templateReadDialog");
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return question->property("isPresented").toBool(); }, kPaneWait));
  // The chosen file is merely held until the question is answered. Cancelling takes the question
  // away again, and the gate of the reader is not needed in this test.
  EXPECT_EQ(model->templateAwaitingConfirmation().toStdString(), (templates / "Mix #2.ptxt").string());
  EXPECT_EQ(model->templateFolder(), QUrl::fromLocalFile(QString::fromStdString(templates.string())));
  model->cancelTemplateRead();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !question->property("isPresented").toBool(); }, kPaneWait));
}

// The track-presets folder picker opens where the last track-presets folder was chosen, and a
// pick remembers the folder around the chosen one.
TEST_F(SettingsPanesViewTest, TheTrackPresetsFolderPickerStartsWhereTheLastPickWasMade) {
  // Without this, a folder remembered earlier would open the picker there and the check for "~"
  // would fail.
  suite.remove(RememberedFolders::defaultsKey(FilePickerLocation::trackPresetsFolder));
  openWindow();
  testsupport::TemporaryFolder folder("preset-folder-pick");
  const std::filesystem::path home = folder.path() / "home";
  std::filesystem::create_directories(home / "Presets" / "Drums");
  const QByteArray previousHome = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString(home.string()));
  // Set through the property system, as the QML side does. The button for the presets folder
  // belongs to this mode, so it is awaited next.
  model->paneService("settingsPanes")->setProperty("mode", 1);  // track presets
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("presetFolderButton"); }, kPaneWait));
  auto* picker = qobject_cast<QQuickWindow*>(item("ImportSettingsPane")->findChild<QObject*>("presetFolderPicker"));
  ASSERT_NE(picker, nullptr);
  const auto in = [&](const QString& name) { return find(picker->contentItem(), name); };
  const auto shownFolder = [&] { return in("pickerFolder")->property("text").toString(); };

  reveal(item("presetFolderButton"));
  click(item("presetFolderButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && in("pickerEntry:Presets"); }, kPaneWait));
  EXPECT_EQ(shownFolder(), "~") << "nothing remembered yet";
  clickIn(in("pickerOpenFolder:Presets"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return in("pickerEntry:Drums") != nullptr; }, kPaneWait));
  clickIn(in("pickerEntry:Drums"));
  clickIn(in("pickerOpen"));
  EXPECT_FALSE(picker->isVisible());
  // Two different folders result from one pick of "Presets/Drums": the setting takes the chosen
  // folder itself, the memory takes the one around it, "Presets". The next time, the picker so
  // opens with "Drums" and its neighbours to choose from.
  EXPECT_EQ(store().importDefaults().trackPresetsFolderPath, std::optional<std::string>((home / "Presets" / "Drums").string()));
  EXPECT_EQ(RememberedFolders(suite).rememberedDirectory(FilePickerLocation::trackPresetsFolder), home / "Presets");

  click(item("presetFolderButton"));
  // "Drums" is listed right after opening, with no folder clicked, which shows that the picker
  // started in "Presets". The home folder is still the temporary one here; the shortened
  // "~/Presets" depends on that.
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && in("pickerEntry:Drums"); }, kPaneWait));
  EXPECT_EQ(shownFolder(), "~/Presets") << "where the last pick was made";
  clickIn(in("pickerCancel"));
  qputenv("HOME", previousHome);
  suite.remove(RememberedFolders::defaultsKey(FilePickerLocation::trackPresetsFolder));
}

// The Track presets folder's button names the folder on one line, shortened in the middle when the
// name is longer than the row has room for; a custom folder is reset by the bare symbol beside it,
// drawn on the pane with no button face of its own.
TEST_F(SettingsPanesViewTest, TheTrackPresetsFolderIsNamedOnOneLineAndResetByAPlainSymbol) {
  // The folder does not exist and need not: the label takes its name from the stored path. With
  // 132 characters the name is far wider than the row.
  openWindow();
  const std::string name = "Presets " + std::string(120, 'x') + " end";
  ImportDefaults defaults = store().importDefaults();
  defaults.mode = ImportMode::trackPreset;
  defaults.trackPresetsFolderPath = "/nowhere/" + name;
  store().setImportDefaults(defaults);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("presetFolderLabel") && shown("resetPresetFolder"); }, kPaneWait));
  QQuickItem* label = item("presetFolderLabel");
  QQuickItem* reset = item("resetPresetFolder");
  reveal(label);
  // The text property keeps the whole name, since the shortening happens when the label is drawn.
  // That it was shortened, and where, is read from `truncated` and `elide`.
  EXPECT_EQ(label->property("text").toString().toStdString(), name);
  EXPECT_TRUE(label->property("truncated").toBool()) << "shortened to fit the row";
  EXPECT_EQ(label->property("elide").toInt(), Qt::ElideMiddle);
  EXPECT_EQ(label->property("lineCount").toInt(), 1);
  // Compares right edges in window coordinates. A label that took its full width would push the
  // symbol beside it out of the pane.
  EXPECT_LE(reset->mapToScene(QPointF(reset->width(), 0)).x(), item("ImportSettingsPane")->mapToScene(
                                                                    QPointF(item("ImportSettingsPane")->width(), 0)).x())
      << "the reset symbol stays in the pane";

  EXPECT_EQ(reset->property("symbol").toString(), QStringLiteral("xmark.circle.fill"));
  EXPECT_EQ(reset->property("color").value<QColor>(), theme.secondaryText());
  // A colour comparison in the drawn window: one point two pixels above the middle of the symbol,
  // the other at the same height near the pane's left edge, where nothing but the pane is drawn. A
  // button face reaching past the symbol would make the first differ.
  const QImage shot = window->grabWindow();
  const QPointF above = reset->mapToScene(QPointF(reset->width() / 2, -2));
  const QPointF ground(item("ImportSettingsPane")->mapToScene(QPointF(4, 0)).x(), above.y());
  EXPECT_EQ(shot.pixelColor(above.toPoint()), shot.pixelColor(ground.toPoint())) << "no button face around the symbol";

  click(reset);
  // No path in the store means the standard folder, whose name the label then shows; the reset
  // symbol goes because there is nothing left to reset.
  EXPECT_EQ(store().importDefaults().trackPresetsFolderPath, std::nullopt);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("resetPresetFolder"); }, kPaneWait));
  EXPECT_EQ(text("presetFolderLabel"), QStringLiteral("Avid"));
  EXPECT_FALSE(label->property("truncated").toBool());
}

// A change of the placement mode changes what the Destination column edits and rebuilds the table:
// its selection is gone. The strip settings button shows the sliders symbol, no text.
TEST_F(SettingsPanesViewTest, AModeChangeRebuildsTheCategoryTableAndForgetsItsSelection) {
  // The first category strips silence so that its row has the strip settings button. The second
  // row is selected, so that there is a selection to lose.
  openWindow();
  storeTwoCategories({"one", "One"}, {"two", "Two"}, /*firstStrips=*/true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("importRow:Two") != nullptr; }, kPaneWait));
  QQuickItem* strip = find(item("importRow:One"), "stripSettingsButton");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->property("symbol").toString(), "slider.horizontal.3");
  EXPECT_EQ(strip->property("text").toString(), "");
  reveal(item("importRow:Two"));
  QQuickItem* row = item("importRow:Two");
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() - 4, 4)).toPoint());
  ASSERT_TRUE(item("importRow:Two")->property("selected").toBool());

  // The rows are made anew, so a pointer taken before this line must not be used after it; the row
  // is looked up by name again for the check.
  panes()->setMode(1);  // track presets: the column picks presets
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("importRow:Two") != nullptr; }, kPaneWait));
  EXPECT_FALSE(item("importRow:Two")->property("selected").toBool());
  panes()->setMode(0);
}

// The Delete command of both category tables: the selected rows go, as with the minus button; typing
// in a row's name field never deletes its row; the last category stays.
TEST_F(SettingsPanesViewTest, TheDeleteKeyRemovesTheSelectedCategoriesButNeverTheLast) {
  // Both keys are tried in both places: in a name field they edit text, on a selected row they
  // remove the category. The two tables get the same treatment one after the other.
  openWindow();
  storeTwoCategories({"keep", "Keep"}, {"gone", "Gone"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("importRow:Gone") != nullptr; }, kPaneWait));
  reveal(item("importRow:Gone"));
  QQuickItem* field = find(item("importRow:Gone"), "nameField");
  // The click leaves the caret behind the "e" of "Gone". Backspace makes it "Gon", and Delete
  // finds nothing to its right, so the row is called "importRow:Gon" from here on and both
  // categories are still there.
  click(field);
  QTest::keyClick(window.get(), Qt::Key_Backspace);
  QTest::keyClick(window.get(), Qt::Key_Delete);
  ASSERT_EQ(store().importDefaults().categories.size(), 2u) << "keys typed into the name edit the name";

  QQuickItem* row = item("importRow:Gon");
  ASSERT_NE(row, nullptr);
  // Clicking the corner of the row takes the keys away from the name field. The same Delete key
  // that edited the name before now removes the category.
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() - 4, 4)).toPoint());
  QTest::keyClick(window.get(), Qt::Key_Delete);
  ASSERT_EQ(store().importDefaults().categories.size(), 1u);
  EXPECT_EQ(store().importDefaults().categories[0].name, "Keep");
  row = item("importRow:Keep");
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() - 4, 4)).toPoint());
  // Backspace works as Delete does on a selected row, but here the row is the only one left and
  // stays.
  QTest::keyClick(window.get(), Qt::Key_Backspace);
  EXPECT_EQ(store().importDefaults().categories.size(), 1u) << "the last category never goes";

  model->selectSection("export");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("ExportSettingsPane"); }, kPaneWait));
  store().setExportCategories({ExportCategory{.id = "a", .categoryName = "Mix"}, ExportCategory{.id = "b", .categoryName = "Stems"}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("exportRow:Stems") != nullptr; }, kPaneWait));
  row = item("exportRow:Stems");
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() - 4, 4)).toPoint());
  QTest::keyClick(window.get(), Qt::Key_Delete);
  ASSERT_EQ(store().exportCategories().size(), 1u);
  EXPECT_EQ(store().exportCategories()[0].categoryName, "Mix");
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

// The folders are stored while the pane still shows buses. Switching the mode must change the
// column, its title and the footnote, and must leave the stored folders as they were.
TEST_F(SettingsPanesViewTest, TheExportPaneFollowsTheSourceMode) {
  openWindow();
  model->selectSection("export");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("ExportSettingsPane"); }, kPaneWait));
  store().setExportCategories({ExportCategory{.id = "a", .categoryName = "Drums", .folders = {"Drums"}},
                               ExportCategory{.id = "b", .categoryName = "Bass"}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("exportRow:Drums") != nullptr; }, kPaneWait));
  EXPECT_EQ(item("exportCategoriesFootnote")->property("note").toString(), QStringLiteral("One bus per category."));
  EXPECT_TRUE(shown("sourcePicker"));
  model->store().setExportCategorySourceMode("folders");
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown("folderPicker"); }, kPaneWait));
  EXPECT_EQ(text("referenceColumnTitle"), QStringLiteral("Folders"));
  EXPECT_EQ(item("exportCategoriesFootnote")->property("note").toString(),
            QStringLiteral("One or more routing folders per category."));
  EXPECT_EQ(store().exportCategories()[0].folders, std::vector<std::string>{"Drums"}) << "switching keeps the folders";
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

// The Export pane offers the open session's folders beside the template's, in file-browser order;
// each table's colour cell is the palette picker, and a pick is written to that row only.
TEST_F(SettingsPanesViewTest, TheExportFoldersComeFromTheOpenSessionAndTheSwatchesPickColours) {
  ASSERT_NO_FATAL_FAILURE(openExportPaneWithATemplateFolder());
  // File-browser order ignores case and compares digits as numbers: 1, 2, 10. A plain comparison
  // of characters would give "Bus 1", "Bus 10", "bus 2".
  EXPECT_EQ(panes()->exportFolderOptions(), (QStringList{"Bus 1", "bus 2", "Bus 10"}));

  store().setExportCategories({ExportCategory{.id = "a", .categoryName = "Drums", .colorArgb = 0xff123456},
                               ExportCategory{.id = "b", .categoryName = "Bass", .colorArgb = 0xff654321}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("exportRow:Drums") != nullptr; }, kPaneWait));
  QQuickItem* swatch = find(item("exportRow:Drums"), "colorSwatch");
  ASSERT_NE(swatch, nullptr);
  // Read as a double because an opaque colour does not fit a signed 32-bit integer: 0xff123456 is
  // 4279383126, and the largest such integer is 2147483647. A double holds it exactly, and the
  // cast brings it back.
  EXPECT_EQ(static_cast<quint32>(swatch->property("argb").toDouble()), 0xff123456u);
  click(swatch);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("swatchNone"); }, kPaneWait));
  QQuickItem* none = item("swatchNone");
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, none->mapToScene(QPointF(5, 5)).toPoint());
  // Which value stands for no colour is left open; the stored one merely has to change. The checks
  // below then compare the redrawn swatch with the store and make sure that the second row kept
  // its own colour.
  ASSERT_TRUE(QTest::qWaitFor([&] { return store().exportCategories()[0].colorArgb != 0xff123456u; }, kPaneWait));
  // The row is kept and shows what was stored.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("exportRow:Drums") != nullptr; }, kPaneWait));
  QQuickItem* redrawn = find(item("exportRow:Drums"), "colorSwatch");
  ASSERT_NE(redrawn, nullptr);
  EXPECT_EQ(store().exportCategories()[0].colorArgb, static_cast<quint32>(redrawn->property("argb").toDouble()));
  EXPECT_EQ(store().exportCategories()[1].colorArgb, 0xff654321u);
}

// Works on the model directly, without the editor. Only the first category has strip silence on,
// so that a copy of the values that also copied the switch would show in the second.
TEST_F(SettingsPanesViewTest, StripSilenceValuesAreClampedAndCopiedWithoutTheSwitches) {
  openWindow();
  auto* panes = qobject_cast<SettingsPanesModel*>(model->paneService("settingsPanes"));
  ASSERT_NE(panes, nullptr);
  ImportDefaults defaults = store().importDefaults();
  defaults.categories.resize(3);
  defaults.categories[0].stripSilence = true;
  store().setImportDefaults(defaults);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("stripSettingsButton"); }, kPaneWait));
  // The categories added by resize were given no id here, so the id to use is read back from the
  // store.
  const QString first = QString::fromStdString(store().importDefaults().categories[0].id);

  const struct {
    const char* field;
    double typed;
    const char* shownKey;
    int shownValue;
  } cases[] = {{"threshold", -100, "threshold", -90}, {"threshold", -5, "threshold", -20},
               {"minimumMs", 250, "minimumMs", 250}, {"startPadMs", 5000, "startPadMs", 4000},
               {"endPadMs", -10, "endPadMs", 0}};
  for (const auto& c : cases) {
    panes->setStripParam(first, c.field, c.typed);
    EXPECT_EQ(panes->stripParams(first).value(c.shownKey).toInt(), c.shownValue) << c.field << " " << c.typed;
  }
  // The editor works in milliseconds and the store in seconds: the 250 of the table above is kept
  // as 0.25.
  EXPECT_DOUBLE_EQ(store().importDefaults().categories[0].stripParams.minDurationSeconds, 0.25);

  EXPECT_EQ(SettingsPanesModel::stripApplyLabel(0), QStringLiteral("Apply to All"));
  // An empty list of targets stands for every category, in line with the label for a count of 0.
  // The values go to all three rows, the switches stay as they were.
  panes->applyStripParams(first, {});
  for (const auto& category : store().importDefaults().categories) {
    EXPECT_EQ(category.stripParams, store().importDefaults().categories[0].stripParams);
  }
  EXPECT_FALSE(store().importDefaults().categories[1].stripSilence) << "the switches are not touched";
}

// The strip silence editor's numbers: each field 40 wide in the caption size of its unit, in a font
// whose digits are all one width, holding the widest value of its row whole; typing into one still
// writes the store.
TEST_F(SettingsPanesViewTest, TheStripSilenceNumbersAreNarrowCaptionFieldsThatHoldTheirWidestValue) {
  // The values stored are the widest a row can show: -90 for the threshold and 4000 for the other
  // three, where the minimum duration is stored as 4 seconds and shown as 4000 milliseconds.
  openWindow();
  ImportDefaults defaults = store().importDefaults();
  defaults.categories.resize(1);
  defaults.categories[0].stripSilence = true;
  defaults.categories[0].stripParams.thresholdDBFS = -90;
  defaults.categories[0].stripParams.minDurationSeconds = 4;
  defaults.categories[0].stripParams.startPadMs = 4000;
  defaults.categories[0].stripParams.endPadMs = 4000;
  store().setImportDefaults(defaults);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("stripSettingsButton"); }, kPaneWait));
  reveal(item("stripSettingsButton"));
  click(item("stripSettingsButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("stripRow:endPadMs"); }, kPaneWait));

  for (const auto& [field, shownText] : {std::pair{"threshold", "-90"}, std::pair{"minimumMs", "4000"},
                                         std::pair{"startPadMs", "4000"}, std::pair{"endPadMs", "4000"}}) {
    SCOPED_TRACE(field);
    QQuickItem* row = item(QStringLiteral("stripRow:") + field);
    QQuickItem* number = find(row, "numberField");
    QQuickItem* unit = find(row, "unitLabel");
    ASSERT_NE(number, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(number->property("text").toString(), QString::fromLatin1(shownText));
    EXPECT_EQ(number->width(), 40);
    const QFont font = number->property("font").value<QFont>();
    EXPECT_EQ(font.pixelSize(), unit->property("font").value<QFont>().pixelSize()) << "the unit's caption size";
    EXPECT_EQ(font.pixelSize(), 11);
    const QFontMetricsF metrics(font);
    // Each digit has to advance as far as a 0. Numbers then keep their width while they change,
    // and a field that holds 4000 holds any other number of four digits.
    for (const QChar digit : QStringLiteral("123456789")) {
      EXPECT_EQ(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(QLatin1Char('0'))) << "digit " << digit.toLatin1();
    }
    // The text has to fit between the paddings. If it were wider, the field would scroll its
    // content and cut off a digit.
    EXPECT_LE(number->property("contentWidth").toDouble(),
              number->width() - number->property("leftPadding").toDouble() - number->property("rightPadding").toDouble())
        << "the whole number shows";
  }

  QQuickItem* minimum = find(item("stripRow:minimumMs"), "numberField");
  click(minimum);
  QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
  for (const char c : std::string("250")) QTest::keyClick(window.get(), c);
  // Tab leaves the field and so ends the edit. 250 typed in milliseconds has to arrive as 0.25
  // seconds.
  QTest::keyClick(window.get(), Qt::Key_Tab);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return store().importDefaults().categories[0].stripParams.minDurationSeconds == 0.25;
  }, kPaneWait));
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

// A word belongs to one category at a time. The test follows "kick" from Drums to Percussion and
// then tries words of the user's own, with the counts on both sides as evidence.
TEST_F(SettingsPanesViewTest, AWordClaimedHereLeavesTheCategoryThatHeldIt) {
  openWindow();
  auto* panes = qobject_cast<SettingsPanesModel*>(model->paneService("settingsPanes"));
  ASSERT_NE(panes, nullptr);
  ImportDefaults defaults = store().importDefaults();
  defaults.categories.resize(2);
  defaults.categories[0].name = "Drums";
  defaults.categories[0].instruments = {InstrumentType{"kick", "Kick", false}};
  defaults.categories[1].name = "Percussion";
  defaults.categories[1].instruments = {};
  store().setImportDefaults(defaults);
  const QString drums = QString::fromStdString(store().importDefaults().categories[0].id);
  const QString percussion = QString::fromStdString(store().importDefaults().categories[1].id);

  // The search ignores case, so "KICK" finds "Kick". The searched text has to be contained in the
  // word and not the other way round, so "kicks" finds nothing.
  EXPECT_TRUE(panes->claimedWords(drums, "KICK").size() == 1);
  EXPECT_TRUE(panes->claimedWords(drums, "kicks").isEmpty());
  bool offered = false;
  // The library comes as families that each hold a list of words, so the word is searched across
  // both levels. It is offered although another category has it, with that category named as its
  // owner.
  for (const QVariant& family : panes->libraryFamilies(percussion, "kick")) {
    for (const QVariant& word : family.toMap().value("words").toList()) {
      if (word.toMap().value("word") == QStringLiteral("kick")) {
        offered = true;
        EXPECT_EQ(word.toMap().value("owner").toString(), QStringLiteral("Drums"));
      }
    }
  }
  EXPECT_TRUE(offered);
  // One call does both halves of the move: Drums goes from 1 word to 0 and Percussion from 0 to 1.
  panes->claimLibraryWord(percussion, "kick");
  EXPECT_EQ(panes->claimedCount(drums), 0);
  EXPECT_EQ(panes->claimedCount(percussion), 1);
  panes->claimOwnWord(percussion, "   ");
  EXPECT_EQ(panes->claimedCount(percussion), 1) << "a blank word claims nothing";
  // Blanks around the word are dropped before it is claimed. Percussion now has "Kick" and "Shaker
  // Loop", so giving up "kick" below brings its count from 2 back to 1.
  panes->claimOwnWord(percussion, " Shaker Loop ");
  EXPECT_EQ(panes->claimedWords(percussion, "").last().toMap().value("name").toString(), QStringLiteral("Shaker Loop"));
  panes->stopClaiming(percussion, "kick");
  EXPECT_EQ(panes->claimedCount(percussion), 1);
}

}  // namespace
}  // namespace orvin2

#include <fstream>

#include "Orvin2PanelUI/CoreServices/Presets/ImportPresetCodec.h"
#include "Orvin2PanelUI/Screens/Settings/PresetBarModel.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

// Preset files name the Track Presets folder searched in the track-preset mode. The folder is
// listed off the window's thread (a change shows nothing found until the listing comes back), so a
// file naming "/" leaves the window answering: its folder is kept, named on the button and warned
// about, and the listing stops at its limit.
TEST_F(SettingsPanesViewTest, APresetFileNamingTheRootAsItsPresetFolderLeavesTheWindowAnswering) {
  testsupport::TemporaryFolder folder("settings-root-presets");
  std::filesystem::create_directories(folder.path() / "Mine");
  std::ofstream(folder.path() / "Mine" / "Vox Chain.ptxp") << "preset";
  // Every call writes the same file again, so the second import reads the same path with another
  // folder in it. The stream is a temporary that closes at the end of its statement; the bytes are
  // in the file before its address is returned.
  const auto writePreset = [&](const std::string& presetFolder) {
    ImportDefaults preset = store().importDefaults();
    preset.mode = ImportMode::trackPreset;
    preset.trackPresetsFolderPath = presetFolder;
    const platform::Data bytes = ImportPresetCodec::encode(preset, std::nullopt);
    const std::filesystem::path file = folder.path() / "Root Presets.orvinbus";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return QUrl::fromLocalFile(QString::fromStdString(file.string()));
  };
  openWindow();
  auto* panes = qobject_cast<SettingsPanesModel*>(model->paneService("settingsPanes"));
  ASSERT_NE(panes, nullptr);

  model->presetBar().importFromFile(writePreset((folder.path() / "Mine").string()));
  EXPECT_FALSE(model->presetBar().messageIsFailure()) << model->presetBar().message().toStdString();
  // Checked right after the import, before the event loop has turned. A note that was already
  // there would mean that the folder had been listed inside the change, which is what would block
  // the window for a folder as large as the root.
  EXPECT_TRUE(panes->presetsFoundNote().isEmpty()) << "the listing comes back later, not inside the change";
  ASSERT_TRUE(QTest::qWaitFor([&] { return panes->presetsFoundNote() == QStringLiteral("1 Track Preset found."); },
                              kPaneWait));
  EXPECT_TRUE(shown("trackPresetsSection"));

  model->presetBar().importFromFile(writePreset("/"));
  EXPECT_FALSE(model->presetBar().messageIsFailure()) << model->presetBar().message().toStdString();
  EXPECT_EQ(store().importDefaults().trackPresetsFolderPath, std::optional<std::string>("/"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return text("presetFolderLabel") == QStringLiteral("/"); }, kPaneWait))
      << text("presetFolderLabel").toStdString();
  EXPECT_TRUE(shown("recallWarning"));
  // Leaves the pane and comes back, possibly while the listing of the root is still running. That
  // the other pane appears at all shows that the window still handles events.
  model->selectSection("general");
  EXPECT_TRUE(QTest::qWaitFor([&] { return item("GeneralSettingsPane") != nullptr; }, kPaneWait));
  model->selectSection("imports");
  // Whether any presets turn up under the root within the limit depends on the machine, so either
  // message is accepted. What counts is that one appears and that the folder is still stored.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown("presetsFoundNote") || shown("noPresetsWarning"); }, kPaneWait));
  EXPECT_EQ(store().importDefaults().trackPresetsFolderPath, std::optional<std::string>("/")) << "nothing was lost";
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

// The General pane: the product's version on the one row above the folder, selectable and kept to
// one line, and "Restore All Settings…" as a destructive button at its row's leading edge that asks
// first.
TEST_F(SettingsPanesViewTest, TheGeneralPaneShowsTheVersionAndARedRestoreThatAsksFirst) {
  openWindow();
  model->selectSection("general");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("versionText"); }, kPaneWait));
  EXPECT_EQ(text("versionText"), "2.1.0 (214)");
  EXPECT_TRUE(item("versionText")->property("selectByMouse").toBool()) << "it can be copied";
  QStringList titles;
  QQuickItem* pane = item("GeneralSettingsPane");
  // The lambda is passed to itself so that it can recurse. It notes an item before its children,
  // so the titles come in the order of the item tree. A property an item does not have reads as an
  // invalid value, which is how items without a title are passed over; hidden items are not
  // listed, but their children are still visited.
  const auto collectTitles = [&](auto&& self, QQuickItem* from) -> void {
    if (from->isVisible() && from->property("title").isValid()) titles << from->property("title").toString();
    for (QQuickItem* child : from->childItems()) self(self, child);
  };
  collectTitles(collectTitles, pane);
  EXPECT_EQ(titles, (QStringList{"Version", "Default folder"})) << "a row for each setting the pane holds";

  QQuickItem* restore = item("restoreAllButton");
  ASSERT_NE(restore, nullptr);
  // The position is taken in the parent's coordinates, so 0 means flush with the leading edge of
  // whatever holds the button.
  EXPECT_EQ(restore->mapToItem(restore->parentItem(), QPointF()).x(), 0.0) << "at the row's leading edge";
  QQuickItem* label = item("restoreAllLabel");
  EXPECT_EQ(label->property("text").toString(), QStringLiteral("Restore All Settings\u2026"));
  EXPECT_EQ(label->property("color").value<QColor>(), QColor("#ff453a")) << "destructive";
  QObject* question = pane->findChild<QObject*>("restoreDialog");
  ASSERT_NE(question, nullptr);
  reveal(restore, QStringLiteral("GeneralSettingsPane"));
  click(restore);
  // Only the question has to appear. It is not answered, so nothing is restored in this test.
  EXPECT_TRUE(QTest::qWaitFor([&] { return question->property("isPresented").toBool(); }, kPaneWait));
  closeWindow();

  // A version too long for the row stays on one line, shortened in the middle.
  const std::string longVersion = "2.1.0 (214) " + std::string(300, 'x') + " build-end";
  // The version is handed to the window model when it is made, so another one takes another
  // window.
  openWindow(longVersion);
  model->selectSection("general");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("versionText"); }, kPaneWait));
  // Here the text property itself holds the shortened string, unlike the folder label in the
  // Import pane, whose text stays whole. So the beginning, the end and the ellipsis between them
  // are looked for in the text.
  const QString shownVersion = text("versionText");
  EXPECT_TRUE(shownVersion.startsWith("2.1.0 (214) x")) << shownVersion.toStdString();
  EXPECT_TRUE(shownVersion.endsWith("x build-end")) << shownVersion.toStdString();
  EXPECT_TRUE(shownVersion.contains(QChar(0x2026))) << shownVersion.toStdString();
  EXPECT_EQ(item("versionText")->property("lineCount").toInt(), 1);
  EXPECT_LE(item("versionText")->mapToItem(view.get(), QPointF(item("versionText")->width(), 0)).x(), view->width());
  closeWindow();
}

// The category tables keep a row's delegate while its category lives: what is typed into a name and
// a popover open on a row outlive every store change they cause.
TEST_F(SettingsPanesViewTest, TypingIntoANewCategorysNameKeepsEveryKeystroke) {
  // Each key typed changes the name in the store, and the store's change comes back to the table.
  // If the table rebuilt the row in answer, the field would lose the keys after the first letter
  // and the name would stop at "D".
  openWindow();
  reveal(item("addImportCategory"));
  click(item("addImportCategory"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("importRow:New category") != nullptr; }, kPaneWait));
  // Watched: a redrawn row would leave these null.
  const QPointer<QQuickItem> row = item("importRow:New category");
  // A QPointer turns null when its object is deleted, so the pointers tell after the typing
  // whether this very row survived. Ordinary pointers would dangle instead.
  const QPointer<QQuickItem> field = find(row, "nameField");
  reveal(field);
  click(field);
  QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
  for (const char c : std::string("Drums")) QTest::keyClick(window.get(), c);
  // The new category was added at the end, so it is the last one in the store. The typed name
  // replaced "New category" because everything was selected first.
  EXPECT_EQ(store().importDefaults().categories.back().name, "Drums");
  ASSERT_NE(row, nullptr) << "the same row, never redrawn";
  EXPECT_EQ(field->property("text").toString(), QStringLiteral("Drums"));
  EXPECT_EQ(row->objectName(), QStringLiteral("importRow:Drums"));

  model->selectSection("export");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("ExportSettingsPane"); }, kPaneWait));
  store().setExportCategories({ExportCategory{.id = "a", .categoryName = "Mix"}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("exportRow:Mix") != nullptr; }, kPaneWait));
  // The same for the Export table: five keys, and all five have to be in the stored name.
  QQuickItem* exportField = find(item("exportRow:Mix"), "nameField");
  click(exportField);
  QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
  for (const char c : std::string("Stems")) QTest::keyClick(window.get(), c);
  EXPECT_EQ(store().exportCategories()[0].categoryName, "Stems");
}

// The elements cell lights up under the pointer on the animation clock: its fill and chevron ease
// out over 0.12 s, and land at once with reduce motion.
TEST_F(SettingsPanesViewTest, TheElementsCellLightsUpOverTwelveHundredthsOfASecondOrAtOnce) {
  // One pass with motion and one without, each with a window of its own that opens after the theme
  // has been set.
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    theme.setReduceMotion(reduce);
    // Frames advance by the milliseconds the test asks for, so a point in the middle of the
    // animation can be examined however fast the machine is. Both helpers are declared before the
    // window is opened and are still there when closeWindow runs at the end of the pass.
    SteppedFrames frames;
    const auto keepGoing = keepQmlAnimationsGoing(engine);
    openWindow();
    ImportDefaults defaults = store().importDefaults();
    defaults.categories = {ImportCategoryDefault{.id = "perc", .name = "Percussion"}};
    store().setImportDefaults(defaults);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("importRow:Percussion") != nullptr; }, kPaneWait));
    QQuickItem* cell = find(item("importRow:Percussion"), "elementsCell");
    reveal(cell);
    QQuickItem* fill = find(cell, "elementsCellFill");
    QQuickItem* chevron = find(cell, "elementsChevron");
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(chevron, nullptr);
    const auto fillAlpha = [&] { return fill->property("color").value<QColor>().alphaF(); };
    frames.step(16);
    ASSERT_EQ(fillAlpha(), 0.0);

    // Puts the pointer in a corner outside the cell first. The next move then really enters the
    // cell, wherever the pointer was after the pass before.
    QTest::mouseMove(window.get(), QPoint(1, 1));
    frames.step(16);
    QTest::mouseMove(window.get(), cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint());
    // Sixty milliseconds are half of the animation's 120, so fill and chevron must have left their
    // start and not reached their end. With reduce motion one frame has to be enough for the final
    // values.
    frames.step(reduce ? 16 : 60);
    if (reduce) {
      EXPECT_NEAR(fillAlpha(), 0.07, 0.0005) << "at once";
      EXPECT_DOUBLE_EQ(chevron->opacity(), 0.6);
    } else {
      EXPECT_GT(fillAlpha(), 0.01) << "half way";
      EXPECT_LT(fillAlpha(), 0.066) << "half way";
      EXPECT_GT(chevron->opacity(), 0.1);
      EXPECT_LT(chevron->opacity(), 0.58);
      // 60 and 76 make 136 milliseconds, one frame past the end. The fill is compared with a small
      // tolerance because a colour stores its alpha rounded.
      frames.step(76);
      EXPECT_NEAR(fillAlpha(), 0.07, 0.0005) << "done after 0.12 s";
      EXPECT_DOUBLE_EQ(chevron->opacity(), 0.6);
    }
    closeWindow();
  }
  theme.setReduceMotion(false);
}

// Each pick writes the store while the popover hangs on the row that is being changed. If the row
// were made anew, its popover would close with it.
TEST_F(SettingsPanesViewTest, TheInstrumentWordsPopoverStaysOpenAcrossThreePicks) {
  openWindow();
  ImportDefaults defaults = store().importDefaults();
  defaults.categories = {ImportCategoryDefault{.id = "perc", .name = "Percussion"}};
  store().setImportDefaults(defaults);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("importRow:Percussion") != nullptr; }, kPaneWait));
  QQuickItem* cell = find(item("importRow:Percussion"), "elementsCell");
  reveal(cell);
  click(cell);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("wordTabs"); }, kPaneWait));
  QQuickItem* tabs = item("wordTabs");
  // The control has two tabs side by side, so three quarters of its width is the middle of the
  // second one, the Library.
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, tabs->mapToScene(QPointF(tabs->width() * 0.75, tabs->height() / 2)).toPoint());
  for (int pick = 1; pick <= 3; ++pick) {
    QQuickItem* word = nullptr;
    // The word is looked up afresh for every pick, because the list changes once a word has been
    // claimed. Each pick has to add one, so the first word in sight must be a different one every
    // time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (word = firstShown(item("wordList"), "word:")) != nullptr; }, kPaneWait))
        << "pick " << pick;
    click(word);
    ASSERT_EQ(store().importDefaults().categories[0].instruments.size(), static_cast<std::size_t>(pick));
    QTest::qWait(50);
    EXPECT_TRUE(shown("wordTabs")) << "the popover is still open after pick " << pick;
  }
}

// The words editor of a category that claims built-in words and words of the user's own: the two
// kinds under their headings, each row's button saying what it does; a search that hides every own
// word keeps the built-in heading, and its clear button empties it; the Library tab names where a
// word is now, ends in its footer and has no own-word field.
TEST_F(SettingsPanesViewTest, TheInstrumentWordsEditorSeparatesBuiltInFromOwnWordsAndSaysWhatEachClickDoes) {
  openWindow();
  ImportDefaults defaults = store().importDefaults();
  defaults.categories = {
      ImportCategoryDefault{.id = "perc", .name = "Percussion",
                            .instruments = {InstrumentType{"shaker", "Shaker", false}, InstrumentType{"Tin Can", "Tin Can", true}}},
      ImportCategoryDefault{.id = "drums", .name = "Drums", .instruments = {InstrumentType{"kick", "Kick", false}}}};
  store().setImportDefaults(defaults);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("importRow:Percussion") != nullptr; }, kPaneWait));
  QQuickItem* cell = find(item("importRow:Percussion"), "elementsCell");
  reveal(cell);
  click(cell);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("wordTabs"); }, kPaneWait));
  QQuickItem* list = item("wordList");
  // Reads the list as it looks from top to bottom: words by name, any other visible text marked
  // with "# ". The rows are sorted by position since the order of the child items need not be the
  // order on screen. "word:Shaker" loses its first five characters and becomes "Shaker".
  const auto listed = [&] {
    QStringList texts;
    QQuickItem* content = list->property("contentItem").value<QQuickItem*>();
    QList<QQuickItem*> rows = content->childItems();
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    for (QQuickItem* row : rows) {
      if (!row->isVisible()) continue;
      for (QQuickItem* part : row->childItems()) {
        if (!part->isVisible()) continue;
        if (part->objectName().startsWith("word:")) texts << part->objectName().mid(5);
        else if (!part->property("text").toString().isEmpty()) texts << "# " + part->property("text").toString();
      }
    }
    return texts;
  };
  EXPECT_EQ(listed(), (QStringList{"# Built-in", "Shaker", "# Custom", "Tin Can"}));
  EXPECT_EQ(helpOf(find(list, "stopClaiming:Tin Can")).toStdString(), "Stop claiming “Tin Can”");
  // A claimed row is no button: only its minus button stops claiming the word.
  click(find(list, "word:Shaker"));
  EXPECT_EQ(store().importDefaults().categories[0].instruments.size(), 2u) << "a click on the row removes nothing";
  click(find(list, "stopClaiming:Shaker"));
  ASSERT_EQ(store().importDefaults().categories[0].instruments.size(), 1u);
  EXPECT_EQ(store().importDefaults().categories[0].instruments[0].name, "Tin Can");
  // Puts both words back through the local copy made at the start. The wait for four entries, two
  // headings and two words, makes sure that the list has caught up before the search begins.
  defaults.categories[0].instruments = {InstrumentType{"shaker", "Shaker", false}, InstrumentType{"Tin Can", "Tin Can", true}};
  store().setImportDefaults(defaults);
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed().size() == 4; }, kPaneWait));
  EXPECT_FALSE(shown("clearWordSearch"));

  click(item("wordSearch"));
  // "shak" matches "Shaker" and not "Tin Can". The Custom heading has to go together with its last
  // visible word, while Built-in stays with its own.
  for (const char c : std::string("shak")) QTest::keyClick(window.get(), c);
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed() == QStringList({"# Built-in", "Shaker"}); }, kPaneWait))
      << listed().join(" | ").toStdString();
  click(item("clearWordSearch"));
  EXPECT_EQ(item("wordSearch")->property("text").toString(), QString());
  EXPECT_TRUE(QTest::qWaitFor([&] { return listed().size() == 4; }, kPaneWait));
  EXPECT_TRUE(shown("ownWordField"));
  EXPECT_FALSE(shown("libraryFooter"));

  QQuickItem* tabs = item("wordTabs");
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, tabs->mapToScene(QPointF(tabs->width() * 0.75, tabs->height() / 2)).toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return find(list, "word:Kick") != nullptr; }, kPaneWait));
  // "Kick" belongs to Drums, so a click would move it and the help names where it comes from. A
  // word nobody has is merely claimed, which the next check covers.
  EXPECT_EQ(helpOf(find(list, "word:Kick")).toStdString(), "Move “Kick” here from “Drums”");
  // The first word in sight is taken for one without an owner. "Kick" is the only word another
  // category holds here, so that is the one case to leave out.
  QQuickItem* unowned = firstShown(list, "word:");
  ASSERT_NE(unowned, nullptr);
  if (unowned->objectName() != "word:Kick") {
    EXPECT_EQ(helpOf(unowned), QStringLiteral("Claim “%1” for this category").arg(unowned->objectName().mid(5)));
  }
  EXPECT_TRUE(shown("libraryFooter"));
  EXPECT_EQ(item("libraryFooter")->property("text").toString(), "These are the words the recogniser reads from file names.");
  EXPECT_FALSE(shown("ownWordField")) << "own words join the claimed list, on its tab";
}

// The popover lies over the rows below its own: clicks inside it (on its margin, its search field,
// its Add button, its tabs, a word it claims) stay in the popover and select no row beneath.
TEST_F(SettingsPanesViewTest, ClicksInsideTheInstrumentWordsPopoverSelectNoRowBeneathIt) {
  // Thirteen rows, so that the table goes on beneath the whole popover opened from the first one.
  // The ids equal the names, which makes the selection readable in a failure.
  openWindow();
  ImportDefaults defaults = store().importDefaults();
  defaults.categories.clear();
  for (const char* name : {"Percussion", "Drums", "Bass", "Keys", "Guitars", "Vocals", "Strings", "Brass", "Synths",
                           "Pads", "Choir", "Effects", "Loops"}) {
    defaults.categories.push_back(ImportCategoryDefault{.id = name, .name = name});
  }
  store().setImportDefaults(defaults);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("importRow:Percussion") != nullptr; }, kPaneWait));
  QQuickItem* pane = item("ImportSettingsPane");
  QQuickItem* first = item("importRow:Percussion");
  reveal(first);
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, first->mapToScene(QPointF(first->width() - 4, 4)).toPoint());
  ASSERT_EQ(pane->property("selectedIds").toStringList(), QStringList{"Percussion"});

  QQuickItem* cell = find(first, "elementsCell");
  click(cell);
  // Searched below the cell, since each row has a popover of its own. The popover is an object and
  // not an item; its contents are reached through its content item.
  QObject* popover = cell->findChild<QObject*>("CategoryInstrumentsEditor");
  ASSERT_NE(popover, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return popover->property("opened").toBool(); }, kPaneWait));
  QTest::qWait(50);
  // Taken once the popover is open. Every later click is compared with this list.
  const QStringList selected = pane->property("selectedIds").toStringList();
  auto* content = popover->property("contentItem").value<QQuickItem*>();
  // The row of the table under a point of the window, if any.
  const auto rowUnder = [&](QPointF at) -> QString {
    for (const auto& category : store().importDefaults().categories) {
      QQuickItem* row = item("importRow:" + QString::fromStdString(category.name));
      if (row != nullptr && row->isVisible() && row->contains(row->mapFromScene(at))) return row->objectName();
    }
    return {};
  };
  const auto clickAt = [&](const char* what, QPointF at) {
    SCOPED_TRACE(what);
    // Without a row beneath it, a click could not select one and the check would prove nothing. So
    // the point is first shown to lie over the table.
    ASSERT_FALSE(rowUnder(at).isEmpty()) << "the point lies over a row of the table";
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, at.toPoint());
    QTest::qWait(20);
    EXPECT_EQ(pane->property("selectedIds").toStringList().join(", ").toStdString(), selected.join(", ").toStdString())
        << "under " << rowUnder(at).toStdString();
    EXPECT_TRUE(popover->property("opened").toBool());
  };
  // The popover's padding, beside its list.
  QQuickItem* list = find(content, "wordList");
  ASSERT_NE(list, nullptr);
  // Six pixels left of the list is the popover's own padding, where no control takes the click. It
  // has to stop there all the same.
  clickAt("the margin", list->mapToScene(QPointF(-6, list->height() / 2)));
  QQuickItem* search = find(content, "wordSearch");
  clickAt("the search field", search->mapToScene(QPointF(search->width() / 2, search->height() / 2)));
  QQuickItem* tabs = find(content, "wordTabs");
  // This tab is already chosen, so the click changes nothing in the popover and the own-word field
  // stays available for the next step.
  clickAt("the chosen Claimed tab", tabs->mapToScene(QPointF(tabs->width() * 0.25, tabs->height() / 2)));
  click(find(content, "ownWordField"));
  for (const char c : std::string("Tin")) QTest::keyClick(window.get(), c);
  QQuickItem* add = find(content, "addOwnWord");
  clickAt("the Add button", add->mapToScene(QPointF(add->width() / 2, add->height() / 2)));
  // The click did its work in the popover as well: the count goes from 0 to 1 with the typed word,
  // and to 2 with the word from the library.
  EXPECT_EQ(store().importDefaults().categories[0].instruments.size(), 1u) << "the own word was claimed";
  clickAt("the Library tab", tabs->mapToScene(QPointF(tabs->width() * 0.75, tabs->height() / 2)));
  QQuickItem* word = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (word = firstShown(list, "word:")) != nullptr; }, kPaneWait));
  clickAt("a word", word->mapToScene(QPointF(word->width() / 2, word->height() / 2)));
  EXPECT_EQ(store().importDefaults().categories[0].instruments.size(), 2u) << "the word was claimed";
}

// Opened from a row near the window's bottom, the popover stays whole inside the window, and its
// fields are dark like the popover around them.
TEST_F(SettingsPanesViewTest, TheInstrumentWordsPopoverStaysInsideTheWindowInThePanelsColours) {
  // Sixteen rows come before the one used, so that it can be brought to the lower part of the
  // window, where a popover opening downwards would not fit.
  openWindow();
  ImportDefaults defaults = store().importDefaults();
  defaults.categories.clear();
  for (int n = 1; n <= 16; ++n) {
    defaults.categories.push_back(ImportCategoryDefault{.id = "c" + std::to_string(n), .name = "Group " + std::to_string(n)});
  }
  defaults.categories.push_back(ImportCategoryDefault{.id = "perc", .name = "Percussion"});
  store().setImportDefaults(defaults);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("importRow:Percussion") != nullptr; }, kPaneWait));
  QQuickItem* cell = find(item("importRow:Percussion"), "elementsCell");
  QQuickItem* pane = item("ImportSettingsPane");
  auto* content = pane->property("contentItem").value<QQuickItem*>();
  // Measured in the content's coordinates, which do not change with scrolling. With a row at 900,
  // a pane starting at 50 and the window 620 high, the pane is scrolled to 900 + 50 - 460 = 490,
  // and the cell then lies at 460, which is 160 above the window's bottom.
  const double rowY = cell->mapToItem(content, QPointF(0, 0)).y();
  const double paneTop = pane->mapToScene(QPointF(0, 0)).y();
  // The cell 160 points above the window's bottom, above the window's own bar.
  pane->setProperty("contentY", std::max(0.0, rowY + paneTop - (window->height() - 160)));
  QTest::qWait(50);
  // The pane may not have been able to scroll as asked. This makes sure that the row really is low
  // enough for the popover to have to give way: below 370 in a window of 620.
  ASSERT_GT(cell->mapToScene(QPointF(0, 0)).y(), window->height() - 250) << "the row lies low in the window";
  click(cell);
  // Each row has its own popover: this row's.
  QObject* popover = cell->findChild<QObject*>("CategoryInstrumentsEditor");
  ASSERT_NE(popover, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return popover->property("opened").toBool(); }, kPaneWait));
  QTest::qWait(50);

  const QRectF inWindow(0, 0, window->width(), window->height());
  const QImage shot = window->grabWindow();
  auto* popoverContent = popover->property("contentItem").value<QQuickItem*>();
  for (const char* field : {"wordSearch", "ownWordField"}) {
    QQuickItem* found = find(popoverContent, field);
    ASSERT_NE(found, nullptr) << field;
    ASSERT_TRUE(inWindow.contains(found->mapRectToScene(QRectF(0, 0, found->width(), found->height())))) << field;
    // A point near the right end of the field at half its height, away from the text at its left.
    // Lightness runs from 0 to 255, so a light field from the platform's style would be far above
    // the limit.
    const QPointF inside = found->mapToScene(QPointF(found->width() - 6, found->height() / 2));
    EXPECT_LT(shot.pixelColor(inside.toPoint()).lightness(), 90) << field << " is drawn dark";
  }
}

// Each tick writes the store, as the picks of words do, and the list has to survive it. That the
// next folder is still shown is the check that the list did not close in between.
TEST_F(SettingsPanesViewTest, TheFolderPickerStaysOpenWhileFoldersAreTicked) {
  ASSERT_NO_FATAL_FAILURE(openExportPaneWithATemplateFolder());
  model->store().setExportCategorySourceMode("folders");
  store().setExportCategories({ExportCategory{.id = "a", .categoryName = "Drums"}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("exportRow:Drums") != nullptr; }, kPaneWait));
  click(find(item("exportRow:Drums"), "folderPicker"));
  for (const char* folder : {"Bus 1", "bus 2", "Bus 10"}) {
    const QString name = QStringLiteral("folder:") + QString::fromUtf8(folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(name); }, kPaneWait)) << folder << ": the list is still open";
    click(item(name));
  }
  EXPECT_EQ(store().exportCategories()[0].folders, (std::vector<std::string>{"Bus 1", "bus 2", "Bus 10"}));
  EXPECT_TRUE(shown("routingFolderList"));
}

// The import categories' order is their matching priority: a row's menu moves it up and down
// (never past either end) and removes it; a destination goes back to "None" in both tables.
TEST_F(SettingsPanesViewTest, RowsMoveThroughTheirMenuAndRoutesGoBackToNone) {
  // Three rows are the least that has a first, a middle and a last one. The first category also
  // gets a route, which the second part of the test takes away again.
  openWindow();
  ImportDefaults defaults = store().importDefaults();
  defaults.mode = ImportMode::routing;
  defaults.categories = {ImportCategoryDefault{.id = "a", .name = "Drums", .route = "Drum Bus"},
                         ImportCategoryDefault{.id = "b", .name = "Bass"}, ImportCategoryDefault{.id = "c", .name = "Keys"}};
  store().setImportDefaults(defaults);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("importRow:Keys") != nullptr; }, kPaneWait));
  const auto order = [&] {
    std::string names;
    for (const auto& category : store().importDefaults().categories) names += category.name + " ";
    return names;
  };
  // The menu belongs to the pane and is found there by name, whichever row it was opened for. Its
  // entries are looked up at every call.
  const auto menuItem = [&](const char* name) {
    QObject* menu = item("ImportSettingsPane")->findChild<QObject*>("importRowMenu");
    return menu ? find(menu->property("contentItem").value<QQuickItem*>(), name) : nullptr;
  };
  // Waits until the menu has finished opening; an entry clicked earlier might not be in its place
  // yet.
  const auto menuOpened = [&] {
    QObject* menu = item("ImportSettingsPane")->findChild<QObject*>("importRowMenu");
    return QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, kPaneWait);
  };
  const auto choose = [&](const char* name) {
    ASSERT_TRUE(menuOpened()) << name;
    QQuickItem* entry = menuItem(name);
    ASSERT_NE(entry, nullptr) << name;
    ASSERT_TRUE(entry->isVisible()) << name;
    click(entry);
  };
  // Bass starts in the middle. One step up gives Bass, Drums, Keys; two steps down give first
  // Drums, Bass, Keys and then Drums, Keys, Bass. At either end the entry that would lead past it
  // is disabled.
  reveal(item("importRow:Bass"));
  rightClick(item("importRow:Bass"));
  choose("menuMoveUp");
  EXPECT_EQ(order(), "Bass Drums Keys ");
  rightClick(item("importRow:Bass"));
  ASSERT_TRUE(menuOpened());
  EXPECT_FALSE(menuItem("menuMoveUp")->isEnabled()) << "the first row goes no higher";
  EXPECT_TRUE(menuItem("menuMoveDown")->isEnabled());
  choose("menuMoveDown");
  rightClick(item("importRow:Bass"));
  choose("menuMoveDown");
  EXPECT_EQ(order(), "Drums Keys Bass ");
  rightClick(item("importRow:Bass"));
  ASSERT_TRUE(menuOpened());
  EXPECT_FALSE(menuItem("menuMoveDown")->isEnabled()) << "the last row goes no lower";
  // Closes the menu without choosing anything, so that the next click reaches the picker and not
  // the open menu.
  QTest::keyClick(window.get(), Qt::Key_Escape);

  QQuickItem* route = find(item("importRow:Drums"), "routePicker");
  ASSERT_NE(route, nullptr);
  click(route);
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("line:none") != nullptr; }, kPaneWait));
  click(item("line:none"));
  // An import category without a destination has an empty route, while an export category further
  // down has no route value at all. The two tables store "None" differently.
  EXPECT_EQ(store().importDefaults().categories[0].route, "");

  model->selectSection("export");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("ExportSettingsPane"); }, kPaneWait));
  // Discovery finds nothing here, so "Stem Bus" can be offered to the first row because the second
  // row has it. Its line is named after the route and not after a position, so the right one is
  // picked whatever else is listed.
  store().setExportCategories({ExportCategory{.id = "x", .categoryName = "Mix", .routeOutput = RouteOutput{.name = "Mix Bus"}},
                               ExportCategory{.id = "y", .categoryName = "Stems", .routeOutput = RouteOutput{.name = "Stem Bus"}}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("exportRow:Mix") != nullptr; }, kPaneWait));
  click(find(item("exportRow:Mix"), "sourcePicker"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("line:option:untyped:Stem Bus") != nullptr; }, kPaneWait));
  click(item("line:option:untyped:Stem Bus"));
  ASSERT_TRUE(store().exportCategories()[0].routeOutput.has_value());
  EXPECT_EQ(store().exportCategories()[0].routeOutput->name, "Stem Bus") << "the route picked, not a place in a list";
  click(find(item("exportRow:Mix"), "sourcePicker"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("line:none") != nullptr; }, kPaneWait));
  click(item("line:none"));
  EXPECT_EQ(store().exportCategories()[0].routeOutput, std::nullopt);
  // Picking and clearing the route in the first row has left the second row's own copy as it was.
  EXPECT_EQ(store().exportCategories()[1].routeOutput->name, "Stem Bus");
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

// The open session's folders are read each time the Export pane is chosen, not only when the panes
// are first built, and a read that fails says why above the table.
TEST_F(SettingsPanesViewTest, TheExportFoldersAreReadOnEveryChoiceAndTheirFailureIsShown) {
  // Replaced before the window opens, so the first read of the folders already fails. The lambda
  // states its return type because it has no return statement to deduce it from.
  ptsl->onGetTrackList([]() -> std::vector<varda::protools::Track> {
    throw varda::protools::PTSLError::commandFailed("the track list is busy");
  });
  openWindow();
  model->store().setExportCategorySourceMode("folders");
  model->selectSection("export");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("exportFolderFailure"); }, kPaneWait));
  // Only the fixed beginning is compared. The reason given by the client follows it and is shown
  // if the check fails.
  EXPECT_TRUE(item("exportFolderFailure")->property("message").toString().startsWith(
      QStringLiteral("Couldn’t read the session’s folders from Pro Tools: ")))
      << item("exportFolderFailure")->property("message").toString().toStdString();

  // The same client now answers. Nothing in the window knows that yet: the failure can only go
  // away through another read.
  ptsl->onGetTrackList([] {
    std::vector<varda::protools::Track> tracks(1);
    tracks[0].name = "Strings";
    tracks[0].type = varda::protools::TrackType::routingFolder;
    return tracks;
  });
  // Goes to another pane and back, since it is the choosing of the Export pane that starts the
  // read. "Strings" among the options and the missing failure both have to come from that second
  // read.
  model->selectSection("general");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("GeneralSettingsPane") != nullptr; }, kPaneWait));
  model->selectSection("export");
  ASSERT_TRUE(QTest::qWaitFor([&] { return panes()->exportFolderOptions().contains(QStringLiteral("Strings")); }, kPaneWait));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("exportFolderFailure"); }, kPaneWait));
}

// The tour's stereo step seen from the window it lives in: the Import pane, which holds the
// section below its fold, stays put through the follower's wait, then glides until the section's
// point 38 % down meets the pane's (or the content ends).
TEST_F(SettingsPanesViewTest, TheImportPaneFollowsTheTourToTheStereoSection) {
  using namespace std::chrono_literals;
  ASSERT_NO_FATAL_FAILURE(openWindow());
  OnboardingAnchorRegistry registry;
  // Runs on the test's virtual clock, so the follower's wait and its glide go on only as far as
  // the test advances the time.
  ControlClock tourClock(clock);
  // Creates the attached anchor object on the window's content item if there is none yet, and
  // gives it the registry. Anchors inside the window are then found in that registry.
  auto* surface =
      qobject_cast<OnboardingAnchor*>(qmlAttachedPropertiesObject<OnboardingAnchor>(window->contentItem(), true));
  ASSERT_NE(surface, nullptr);
  surface->setRegistry(&registry);
  QQuickItem* pane = item("ImportSettingsPane");
  QQuickItem* stereo = item("stereoSection");
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(stereo, nullptr);
  // The section has to be known to the registry, under this pane, before the tour can point at it.
  // The tags arrive through the event loop, hence the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return registry.taggedView(OnboardingAnchorID::settingsImportStereo, pane) == stereo; },
                              kPaneWait));
  auto* content = pane->property("contentItem").value<QQuickItem*>();
  const double top = stereo->mapToItem(content, QPointF(0, 0)).y();
  // If the section were in sight already, the pane might have no need to move and the test would
  // show nothing.
  ASSERT_GT(top, pane->height()) << "the section starts below the fold";
  const double last = pane->property("contentHeight").toDouble() - pane->height();
  // The scroll position at which the point 38 % down the section meets the point 38 % down the
  // pane. A section at 1500 and 300 high in a pane of 500 gives 1500 + 114 - 190 = 1424. The
  // result is limited to what the content allows, from 0 to its last full page.
  const double expected = std::clamp(top + 0.38 * stereo->height() - 0.38 * pane->height(), 0.0, last);

  registry.followTour("import-settings-stereo", OnboardingAnchorID::settingsImportStereo, &tourClock);
  // After 250 milliseconds the pane must not have moved. Another 500 cover the rest of the wait
  // and the whole glide, and the pane then has to be within half a pixel of the computed place.
  testsupport::advanceClockTimers(clock, 250ms);
  QTest::qWait(20);
  EXPECT_DOUBLE_EQ(pane->property("contentY").toDouble(), 0) << "still waiting";
  testsupport::advanceClockTimers(clock, 500ms);
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(pane->property("contentY").toDouble() - expected) < 0.5; }, kPaneWait))
      << pane->property("contentY").toDouble() << " against " << expected;
}

}  // namespace
}  // namespace orvin2

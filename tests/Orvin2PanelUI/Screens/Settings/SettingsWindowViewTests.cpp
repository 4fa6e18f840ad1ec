// The settings window's real view (SettingsView.qml, its preset bar and light panes) in an offscreen
// window over the real window model, store and preset library, with the settings held in memory:
// the sidebar, Escape's question about the active preset, the restore of every setting, and preset
// files out and back in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>
#include <QtQuickTest/quicktest.h>
#include <QtQml/qqmlextensionplugin.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/PanelCore/PanelAccess.h"
#include "Orvin2PanelUI/PanelCore/PanelDiagnosticsExport.h"
#include "Orvin2PanelUI/PanelCore/PanelPresetLibrary.h"
#include "Orvin2PanelUI/Screens/Account/AccountPaneModel.h"
#include "Orvin2PanelUI/Screens/Settings/EmbeddedFormModel.h"
#include "Orvin2PanelUI/Screens/Settings/PresetBarModel.h"
#include "Orvin2PanelUI/Screens/Settings/PreviewOutputChoices.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsStoreObject.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsWindowModel.h"
#include "Orvin2PanelUI/Screens/Settings/ShortcutsPaneModel.h"
#include "Orvin2PanelUI/Navigation/EditorKeyBindingsSetting.h"
#include "Orvin2PanelUI/Models/Settings/PrintShortcutBindings.h"
#include "Platform/AudioOutput/NullAudioDeviceRegistry.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Logging/LogCapture.h"
#include "Platform/Workspace/Workspace.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"
#include "tests/Orvin2PanelUI/PanelCore/ScriptedAccountHelper.h"
#include "tests/Support/TemporaryFolder.h"
#include "tests/Support/QuickItems.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

constexpr int kWait = 5000;

// Settings in memory; a restore removes what the real one removes (the stored active preset too).
class MemorySettings final : public SettingsManaging {
 public:
  explicit MemorySettings(platform::Defaults& suite) : suite_(suite) {}
  ExportData defaultExportData() const override { return {}; }
  void setDefaultExportData(const ExportData&) override {}
  ImportDefaults importDefaults() const override { return importDefaults_; }
  void setImportDefaults(const ImportDefaults& value) override {
    importDefaults_ = value;
    ++writes;
  }
  std::vector<ExportCategory> exportCategories() const override { return exportCategories_; }
  void setExportCategories(const std::vector<ExportCategory>& value) override {
    exportCategories_ = value;
    ++writes;
  }
  ExportCategorySourceMode exportCategorySourceMode() const override { return mode_; }
  void setExportCategorySourceMode(ExportCategorySourceMode mode) override {
    mode_ = mode;
    ++writes;
  }
  void restoreDefaults() override {
    importDefaults_ = ImportDefaults{};
    exportCategories_.clear();
    mode_ = ExportCategorySourceMode::routing;
    suite_.remove(PanelPresetLibrary::kActiveNameKey);
  }
  bool consumeShippedFavoritesRestore() override { return false; }

  ImportDefaults importDefaults_;
  std::vector<ExportCategory> exportCategories_;
  ExportCategorySourceMode mode_ = ExportCategorySourceMode::routing;
  int writes = 0;

 private:
  platform::Defaults& suite_;
};

class SettingsWindowViewTest : public testing::Test {
 protected:
  SettingsWindowViewTest() {
    SettingsWindowModel::Dependencies dependencies{
        .settings = settings,
        .suite = suite,
        .clock = clock,
        .factoryDefaults = [] { return ImportDefaults{}; },
        .manualAddress = "https://docs.example.com/manual",
        .bugReportFormAddress = "not a web address",
        .featureRequestFormAddress = "",
        .onDone = [this] { ++closed; },
        .openInBrowser = [this](const QString& address) { opened << address; },
    };
    model = std::make_unique<SettingsWindowModel>(std::move(dependencies));
    // A template loader that only holds its question and counts its answers.
    model->registerPaneService({.name = "templateLoader",
                                .builtFor = {SettingsSection::imports, SettingsSection::exportSection},
                                .make = [this] {
                                  QQmlComponent fake(&engine);
                                  fake.setData("import QtQml\nQtObject { property var categoryDecision: null; "
                                               "property int applied: 0; property int kept: 0\n"
                                               "function applyGeneratedCategories() { if (categoryDecision) { applied++; categoryDecision = null } }\n"
                                               "function keepCurrentCategories() { if (categoryDecision) { kept++; categoryDecision = null } } }",
                                               QUrl());
                                  return std::unique_ptr<QObject>(fake.create());
                                }});
    model->registerPaneService({.name = "outputDevices",
                                .builtFor = {SettingsSection::visualizer},
                                .make = [this] { return std::make_unique<PreviewOutputChoices>(devices); }});
    model->registerPaneService({.name = "account",
                                .builtFor = {SettingsSection::account},
                                .make = [this] {
                                  return std::make_unique<AccountPaneModel>(access, [this] { model->done(); });
                                }});
    model->setTemplateReader([this](const std::string& path) { templatesRead.push_back(path); }, {});
    model->open();

    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nSettingsView {}\n", QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    EXPECT_NE(view, nullptr) << component.errorString().toStdString();
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("settingsWindow", QVariant::fromValue<QObject*>(model.get()));
    window.resize(880, 620);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(880, 620));
    window.show();
    window.requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // A domain of the process's configuration folder for this case alone (and for each repetition of
  // it): the views open the window's domain by its name, so a preset, an active name or a remembered
  // folder stored under one shared name would still be there in the next case.
  static std::string freshDomain() {
    static int made = 0;
    return "orvin2.settings-window-test." + std::to_string(++made);
  }
  static QQuickItem* find(QQuickItem* from, const QString& name) { return ::testsupport::findQuickItem(from, name); }
  QQuickItem* item(const QString& name) const { return find(window.contentItem(), name); }
  QObject* dialog(const char* name) const { return view->findChild<QObject*>(name); }
  bool presented(const char* name) const { return dialog(name)->property("isPresented").toBool(); }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
  }
  // A click on `target` in whichever window shows it (a file picker is a window of its own).
  static void clickIn(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target->window(), Qt::LeftButton, {},
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  }
  static QQuickItem* in(QQuickWindow* picker, const QString& name) { return find(picker->contentItem(), name); }
  // Opens the presets menu with its button and clicks the item titled `title`.
  void choose(const QString& title) {
    click(item("presetMenuButton"));
    QObject* menu = dialog("presetMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, kWait));
    // The menu reads opened as it is asked to open, before its list has laid out its entries: until
    // then an entry the list left out at its last layout takes no click.
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&window, kWait));
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
      QQuickItem* entry = nullptr;
      ASSERT_TRUE(QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i)));
      if (entry && entry->property("text").toString() == title) {
        click(entry);
        return;
      }
    }
    FAIL() << "no menu item " << title.toStdString();
  }
  // The titles the presets menu shows, in order (its separators and hidden entries left out); the
  // menu is closed again.
  QStringList presetMenuTitles() {
    click(item("presetMenuButton"));
    QObject* menu = dialog("presetMenu");
    QStringList titles;
    if (menu == nullptr || !QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, kWait)) return titles;
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
      QQuickItem* entry = nullptr;
      QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
      const QString title = entry ? entry->property("text").toString() : QString();
      if (entry && entry->isVisible() && !title.isEmpty()) titles << title.trimmed();
    }
    QMetaObject::invokeMethod(menu, "close");
    if (!QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, kWait)) titles << "(still open)";
    return titles;
  }
  void escape() { QTest::keyClick(&window, Qt::Key_Escape); }
  void renameFirstCategory(const std::string& name) {
    ImportDefaults next = model->store().store().importDefaults();
    next.categories.front().name = name;
    model->store().store().setImportDefaults(next);
  }
  PresetBarModel& bar() { return model->presetBar(); }

  testsupport::TemporaryFolder folder;
  std::shared_ptr<platform::NullAudioDeviceRegistry> devices = std::make_shared<platform::NullAudioDeviceRegistry>();
  platform::Defaults suite{freshDomain()};
  platform::VirtualClock clock;
  MemorySettings settings{suite};
  accounttest::ScriptedAccountHelper accountHelper;
  platform::Defaults accountDefaults = platform::Defaults::inMemory("orvin2.settings-window-test.account");
  PanelAccess access{PanelAccess::Dependencies{
      .link = std::make_unique<PanelAccountLink>(accountHelper.send(), "https://app.example.com"),
      .defaults = accountDefaults,
      .clock = clock,
  }};
  PanelTheme theme;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<SettingsWindowModel> model;
  std::unique_ptr<QQuickItem> view;
  int closed = 0;
  std::vector<std::string> templatesRead;
  QStringList opened;
};

// A settings footnote and its confirmation: no confirmation adds nothing under the note; any
// confirmation, an empty one too, adds a green line that starts with the filled check mark symbol,
// and a long one wraps beside it.
TEST(SettingsFootnoteView, AConfirmationStartsWithTheFilledCheckMarkSymbolInGreen) {
  QQmlEngine engine;
  QQuickWindow window;
  window.resize(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const struct {
    const char* confirmation;  // QML text
    bool confirms;
  } cases[] = {{"null", false}, {"\"\"", true}, {"\"Saved to Downloads\"", true},
               {"\"Saved to Downloads, where the default template waits for you to open it\"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.confirmation);
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\nimport Orvin2.Panel\nRectangle { color: \"#1f1f1f\"; width: 200; height: 200\n"
                                 "SettingsFootnote { note: \"Pre-filled for new imported sessions.\"; confirmation: ") +
                          c.confirmation + " } }",
                      QUrl());
    std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    view->setParentItem(window.contentItem());
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&window, kWait));
    QQuickItem* line = ::testsupport::findQuickItem(view.get(), "footnoteConfirmation");
    QQuickItem* mark = ::testsupport::findQuickItem(view.get(), "footnoteCheckmark");
    QQuickItem* text = ::testsupport::findQuickItem(view.get(), "footnoteConfirmationText");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->isVisible(), c.confirms);
    EXPECT_EQ(::testsupport::findQuickItem(view.get(), "footnoteText")->property("text").toString(),
              "Pre-filled for new imported sessions.");
    if (!c.confirms) continue;
    EXPECT_EQ(mark->property("symbol").toString(), "checkmark.circle.fill");
    EXPECT_FALSE(text->property("text").toString().contains(QChar(0x2714))) << "the symbol, not a text glyph";
    EXPECT_EQ(text->property("font").value<QFont>().weight(), QFont::DemiBold);
    EXPECT_LE(text->mapToScene(QPointF(text->width(), 0)).x(), 200.5) << "wraps inside the footnote";
    // Drawn filled in the green: most of the symbol's square is green.
    const QImage shot = window.grabWindow();
    const QRect square = mark->mapRectToScene(QRectF(0, 0, mark->width(), mark->height())).toRect();
    int green = 0;
    for (int y = square.top(); y <= square.bottom(); ++y) {
      for (int x = square.left(); x <= square.right(); ++x) {
        const QColor pixel = shot.pixelColor(x, y);
        if (pixel.green() > 150 && pixel.red() < 120 && pixel.blue() < 120) ++green;
      }
    }
    EXPECT_GT(green, square.width() * square.height() * 2 / 5) << green << " green pixels";
  }
}

TEST_F(SettingsWindowViewTest, SidebarListsTheSectionsAndShowsThePresetBarOnlyWithTheirPanes) {
  const auto titlesOf = [](const SettingsWindowModel& window) {
    QStringList titles;
    for (const QVariant& row : window.sidebarRows()) titles << row.toMap().value("title").toString();
    return titles;
  };
  // Without a walkthrough to restart the Onboarding pane would be empty: no row leads to it.
  EXPECT_EQ(titlesOf(*model), (QStringList{"Import & Organize", "Export", "Visualizer", "Shortcuts", "General",
                                           "Account", "Report a bug", "Request a feature", "Manual"}));
  const SettingsWindowModel withWalkthrough({.settings = settings,
                                             .suite = suite,
                                             .clock = clock,
                                             .factoryDefaults = [] { return ImportDefaults{}; },
                                             .manualAddress = "https://docs.example.com/manual",
                                             .resetOnboarding = [] {}});
  EXPECT_EQ(titlesOf(withWalkthrough),
            (QStringList{"Import & Organize", "Export", "Visualizer", "Shortcuts", "General", "Account", "Onboarding",
                         "Manual", "Report a bug", "Request a feature"}));
  EXPECT_EQ(model->section(), "imports");
  EXPECT_TRUE(item("presetBar")->isVisible());

  click(item("sidebarRow_general"));
  EXPECT_EQ(item("settingsHeading")->property("text").toString(), "General");
  EXPECT_FALSE(item("presetBar")->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return item("GeneralSettingsPane") != nullptr; }, kWait));
  click(item("sidebarRow_export"));
  EXPECT_TRUE(item("presetBar")->isVisible());
  EXPECT_EQ(model->builtSections(), (QStringList{"imports", "export", "general"}));
  // Nobody is signed in: the Account pane says so, in the words of its signed-out form.
  click(item("sidebarRow_account"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("accountStatus") != nullptr; }, kWait));
  EXPECT_EQ(item("accountStatus")->property("text").toString(), "Not signed in.");
}

// The Account pane shows the signed-in address as it stands, logs out with one click (a second one
// while it runs does nothing), shows its own sentence for a failure until the next try, and closes
// the window once logged out.
TEST_F(SettingsWindowViewTest, TheAccountPaneLogsOutOnceAndClosesTheWindow) {
  access.completeSignIn(PanelAccount{"user-1", "<b>ada</b>@example.com"});
  click(item("sidebarRow_account"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("accountEmail") != nullptr && item("accountEmail")->isVisible(); },
                              kWait));
  EXPECT_EQ(item("accountEmail")->property("text").toString(), "<b>ada</b>@example.com");
  EXPECT_EQ(item("accountEmail")->property("textFormat").toInt(), Qt::PlainText);
  EXPECT_FALSE(item("accountStatus")->isVisible());
  // Destructive, across the row, its label at the leading edge and red; the progress comes before it.
  QQuickItem* logOut = item("logOutButton");
  EXPECT_DOUBLE_EQ(logOut->width(), logOut->parentItem()->width());
  EXPECT_GT(logOut->width(), 200.0);
  QQuickItem* label = item("logOutLabel");
  EXPECT_LT(label->mapToItem(logOut, QPointF()).x(), 20.0);
  EXPECT_EQ(label->property("color").value<QColor>(), QColor("#ff453a"));

  click(item("logOutButton"));
  click(item("logOutButton"));
  ASSERT_EQ(accountHelper.count(), 1u);
  EXPECT_EQ(accountHelper.call(0).request.action, PanelAccountRequest::Action::signOut);
  EXPECT_FALSE(item("logOutButton")->isEnabled());
  EXPECT_TRUE(item("logOutProgress")->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return item("logOutProgress")->x() < item("logOutLabel")->x(); }, kWait))
      << "the progress comes before the label";
  accountHelper.answer(0, PanelAccountReply::failed("Orvin Extension is not running. Reopen the panel and try again."));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("logOutFailure")->isVisible(); }, kWait));
  EXPECT_EQ(item("logOutFailure")->property("text").toString(), "Couldn't log out. Check your connection and try again.");
  EXPECT_TRUE(item("logOutButton")->isEnabled());
  EXPECT_EQ(closed, 0);

  click(item("logOutButton"));
  EXPECT_FALSE(item("logOutFailure")->isVisible()) << "the old failure goes as the next try starts";
  ASSERT_EQ(accountHelper.count(), 2u);
  accountHelper.answer(1, PanelAccountReply{});
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, kWait));
  EXPECT_FALSE(access.signedIn());
  EXPECT_TRUE(item("accountStatus")->isVisible());
  EXPECT_FALSE(item("logOutButton")->isVisible());
}

// Every section's icon stands out on the accent fill of its selected row: some of its strokes are
// far lighter than the fill around them.
TEST_F(SettingsWindowViewTest, TheSelectedRowsIconShowsOnItsFill) {
  for (const char* section : {"imports", "export", "visualizer", "shortcuts", "general"}) {
    SCOPED_TRACE(section);
    model->selectSection(section);
    QQuickItem* icon = find(item(QStringLiteral("sidebarRow_") + section), "sidebarIcon");
    ASSERT_NE(icon, nullptr);
    const QImage shot = window.grabWindow();
    const QRect area = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height())).toRect();
    const QColor fill = shot.pixelColor(area.left() - 4, area.center().y());
    int lightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) lightest = std::max(lightest, shot.pixelColor(x, y).lightness());
    }
    EXPECT_GT(lightest, fill.lightness() + 50) << "fill " << fill.name().toStdString();
  }
}

// The panel gives the window no walkthrough to restart: the Onboarding pane, reached when a section
// is asked for by name, offers no "Restart…" that would only close the window.
TEST_F(SettingsWindowViewTest, TheOnboardingPaneOffersNoRestartWithoutAWalkthrough) {
  EXPECT_FALSE(model->canRestartOnboarding());
  EXPECT_EQ(item("sidebarRow_onboarding"), nullptr);
  model->selectSection("onboarding");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("OnboardingSettingsPane") != nullptr; }, kWait));
  for (const char* name : {"restartOnboardingButton", "restartOnboardingSection"}) {
    const QQuickItem* shown = item(name);
    EXPECT_TRUE(shown == nullptr || !shown->isVisible()) << name;
  }
}

TEST_F(SettingsWindowViewTest, APickedTemplateIsReadOnlyOnceConfirmedAndTheCategoryQuestionIsAnsweredOnce) {
  model->requestTemplateRead("");
  EXPECT_FALSE(presented("templateReadDialog")) << "an empty pick asks nothing";
  model->requestTemplateRead("/sessions/Mix Template.ptxt");
  ASSERT_TRUE(QTest::qWaitFor([&] { return presented("templateReadDialog"); }, kWait));
  escape();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !presented("templateReadDialog"); }, kWait));
  EXPECT_TRUE(templatesRead.empty());
  EXPECT_EQ(closed, 0) << "Escape in the dialog is the dialog's";

  model->requestTemplateRead("/sessions/Mix Template.ptxt");
  ASSERT_TRUE(QTest::qWaitFor([&] { return presented("templateReadDialog"); }, kWait));
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(templatesRead, std::vector<std::string>{"/sessions/Mix Template.ptxt"});
  EXPECT_EQ(closed, 0) << "Return in the dialog is the dialog's, not Done's";

  QObject* loader = model->paneService("templateLoader");
  ASSERT_NE(loader, nullptr);
  loader->setProperty("categoryDecision", QVariantMap{{"templateName", "T"}, {"categoryCount", 5}, {"replacedCount", 12}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return presented("templateDecisionDialog"); }, kWait));
  EXPECT_EQ(dialog("templateDecisionDialog")->property("title").toString(), "Generate categories from “T”?");
  const QVariantList buttons = dialog("templateDecisionDialog")->property("buttons").toList();
  EXPECT_EQ(buttons[0].toMap().value("label").toString(), "Generate 5 Categories");
  EXPECT_EQ(buttons[1].toMap().value("label").toString(), "Keep My 12 Categories");
  escape();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !presented("templateDecisionDialog"); }, kWait));
  EXPECT_EQ(loader->property("kept").toInt(), 1);
  EXPECT_EQ(loader->property("applied").toInt(), 0);
}

// "Delete Preset" follows "Save as Preset…" only while the library holds a preset to delete.
TEST_F(SettingsWindowViewTest, ThePresetsMenuOffersDeletePresetOnlyWithAPreset) {
  const QString save = QStringLiteral("Save as Preset\u2026");
  const QString exportTitle = QStringLiteral("Export to File\u2026");
  const QString importTitle = QStringLiteral("Import from File\u2026");
  EXPECT_EQ(presetMenuTitles(), (QStringList{save, exportTitle, importTitle}));
  ASSERT_TRUE(bar().saveNamed("Mix Stems"));
  EXPECT_EQ(presetMenuTitles(),
            (QStringList{"Load preset", QStringLiteral("\u2713 Mix Stems"), save, "Delete Preset", exportTitle, importTitle}));
  bar().deleteNamed("Mix Stems");
  EXPECT_EQ(presetMenuTitles(), (QStringList{save, exportTitle, importTitle}));
}

TEST_F(SettingsWindowViewTest, EscapeAsksToUpdateTheChangedActivePresetAndSaveClosesWithAFlush) {
  EXPECT_TRUE(bar().saveNamed("Mix Stems"));
  EXPECT_EQ(bar().label(), "Mix Stems");
  renameFirstCategory("Edited");
  EXPECT_EQ(bar().label(), "Mix Stems *");

  escape();
  ASSERT_TRUE(QTest::qWaitFor([&] { return presented("savePresetDialog"); }, kWait));
  EXPECT_EQ(model->savePresetTitle(), "Save changes to the preset “Mix Stems”?");
  QTest::keyClick(&window, Qt::Key_Return);  // the default button: Save
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, kWait));
  EXPECT_EQ(settings.importDefaults_.categories.front().name, "Edited") << "flushed as the window closed";
  EXPECT_FALSE(model->presets().hasUnsavedChanges(model->store().store())) << "the preset took the edit";
}

// The restore removes the stored active name; the library must forget it too, or Escape would offer
// to overwrite the preset with the factory settings.
TEST_F(SettingsWindowViewTest, AfterARestoreEscapeClosesWithoutAskingAndThePresetIsKept) {
  EXPECT_TRUE(bar().saveNamed("Mix Stems"));
  renameFirstCategory("Edited");
  ASSERT_TRUE(bar().saveNamed("Mix Stems"));
  const auto savedBytes = model->presets().presets().front().data;

  model->restoreAllSettings();
  EXPECT_EQ(bar().label(), "Presets");
  escape();
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, kWait));
  EXPECT_FALSE(presented("savePresetDialog"));
  EXPECT_EQ(model->presets().presets().front().data, savedBytes);
}

TEST_F(SettingsWindowViewTest, AFailedSaveOnEscapeSaysWhyAndKeepsTheWindowOpen) {
  ASSERT_TRUE(bar().saveNamed("Mix Stems"));
  ImportDefaults unwritable = model->store().store().importDefaults();
  unwritable.categories.front().stripParams.thresholdDBFS = std::numeric_limits<float>::quiet_NaN();
  model->store().store().setImportDefaults(unwritable);
  model->escapePressed();
  ASSERT_TRUE(model->isAskingToSavePreset());
  model->saveAskedPreset();
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(bar().messageIsFailure());
  EXPECT_TRUE(bar().message().startsWith("Couldn’t save the preset: ")) << bar().message().toStdString();
}

TEST_F(SettingsWindowViewTest, PresetFilesGoOutAndComeBackAndTemplatesAreRefused) {
  ASSERT_TRUE(bar().saveNamed("Mix Stems"));
  const QString file = QString::fromStdString((folder.path() / "Orvin Preset.orvinbus").string());
  bar().exportToFile(QUrl::fromLocalFile(file));
  EXPECT_TRUE(bar().message().isEmpty());
  renameFirstCategory("Changed since");

  bar().importFromFile(QUrl::fromLocalFile(file));
  const int count = static_cast<int>(model->store().store().importDefaults().categories.size());
  EXPECT_EQ(bar().message(), QStringLiteral("Loaded “Orvin Preset” — %1 import, 0 export categories.").arg(count));
  EXPECT_FALSE(bar().messageIsFailure());
  EXPECT_EQ(bar().label(), "Presets") << "a file's settings belong to no named preset";
  EXPECT_NE(model->store().store().importDefaults().categories.front().name, "Changed since");
  EXPECT_TRUE(QTest::qWaitFor([&] { return item("presetMessageText") && item("presetMessageText")->isVisible(); }, kWait));

  const ImportDefaults before = model->store().store().importDefaults();
  for (const char* name : {"Session.PTXT", "not-a-preset.json"}) {
    const QString path = QString::fromStdString((folder.path() / name).string());
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("{\"nothing\": true}");
    junk.close();
    bar().importFromFile(QUrl::fromLocalFile(path));
    EXPECT_TRUE(bar().messageIsFailure());
    EXPECT_EQ(model->store().store().importDefaults(), before);
  }
  EXPECT_TRUE(bar().message().startsWith("Couldn’t load the preset: "));
  bar().importFromFile(QUrl::fromLocalFile(QString::fromStdString((folder.path() / "Session.PTXT").string())));
  EXPECT_EQ(bar().message(), QString::fromUtf8(PresetBarModel::kTemplateRefusal));
}

// The preset bar's file pickers are the panel's own. "Export to File…" proposes "Orvin Preset" in the
// home folder the first time, then in the folder a preset file last went to or came from; a typed
// name gets the preset extension and is saved and read under that very name ("%" and "#" too);
// "Replace" says when the named file is there already; a name that would leave the listed folder
// cannot be saved. "Import from File…" opens in the same remembered folder.
TEST_F(SettingsWindowViewTest, PresetPickersProposeOrvinPresetInTheRememberedFolder) {
  const std::filesystem::path home = folder.path() / "home";
  const std::filesystem::path presets = home / "Presets";
  std::filesystem::create_directories(presets);
  // The pickers read the home folder as they show; it is put back on every way out of the case.
  std::optional<daemontest::ScopedEnvironment> homeFolder(std::in_place);
  homeFolder->set("HOME", home.string());
  auto* exportPicker = qobject_cast<QQuickWindow*>(dialog("presetExportPicker"));
  auto* importPicker = qobject_cast<QQuickWindow*>(dialog("presetImportPicker"));
  ASSERT_NE(exportPicker, nullptr);
  ASSERT_NE(importPicker, nullptr);
  const auto typeName = [&](const QString& name) {
    QQuickItem* field = in(exportPicker, "pickerName");
    ASSERT_NE(field, nullptr);
    clickIn(field);
    QTest::keyClick(exportPicker, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : name) QTest::keyClick(exportPicker, c.toLatin1());
  };
  const auto accept = [&](QQuickWindow* picker) { return in(picker, "pickerOpen"); };

  choose(QStringLiteral("Export to File…"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return exportPicker->isVisible() && in(exportPicker, "pickerEntry:Presets"); }, kWait));
  EXPECT_EQ(in(exportPicker, "pickerFolder")->property("text").toString(), "~") << "nothing remembered yet";
  EXPECT_EQ(in(exportPicker, "pickerName")->property("text").toString(), "Orvin Preset");
  clickIn(in(exportPicker, "pickerOpenFolder:Presets"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return in(exportPicker, "pickerFolder")->property("text").toString() == "~/Presets"; }, kWait));
  EXPECT_EQ(accept(exportPicker)->property("text").toString(), "Save");
  clickIn(accept(exportPicker));
  EXPECT_FALSE(exportPicker->isVisible());
  EXPECT_FALSE(bar().messageIsFailure()) << bar().message().toStdString();
  EXPECT_TRUE(std::filesystem::exists(presets / "Orvin Preset.orvinbus"));

  // The second export opens where the first went; its proposal is there already.
  choose(QStringLiteral("Export to File…"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return exportPicker->isVisible() && in(exportPicker, "pickerEntry:Orvin Preset.orvinbus"); }, kWait));
  EXPECT_EQ(in(exportPicker, "pickerFolder")->property("text").toString(), "~/Presets");
  EXPECT_EQ(accept(exportPicker)->property("text").toString(), "Replace");
  for (const QString& outside : {QStringLiteral("../Elsewhere"), QStringLiteral(".."), QStringLiteral("   ")}) {
    typeName(outside);
    EXPECT_FALSE(accept(exportPicker)->isEnabled()) << outside.toStdString();
  }
  typeName(QStringLiteral("50% Mix #2"));
  EXPECT_EQ(accept(exportPicker)->property("text").toString(), "Save");
  QTest::keyClick(exportPicker, Qt::Key_Return);
  EXPECT_FALSE(exportPicker->isVisible());
  const std::filesystem::path saved = presets / "50% Mix #2.orvinbus";
  ASSERT_TRUE(std::filesystem::exists(saved)) << "saved under its own name";

  renameFirstCategory("Changed since");
  choose(QStringLiteral("Import from File…"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return importPicker->isVisible() && in(importPicker, "pickerEntry:50% Mix #2.orvinbus"); }, kWait));
  homeFolder.reset();
  clickIn(in(importPicker, "pickerEntry:50% Mix #2.orvinbus"));
  clickIn(accept(importPicker));
  EXPECT_TRUE(bar().message().startsWith(QStringLiteral("Loaded “50% Mix #2” — "))) << bar().message().toStdString();
  EXPECT_NE(model->store().store().importDefaults().categories.front().name, "Changed since");
}

// "Export to File…" offers the preset type first and then JSON: the chosen type's suffix ends the
// saved name (in place of the other's, and after a dot of the name's own), only files of that type
// are listed, and a preset saved as JSON holds the preset's JSON and reads back.
TEST_F(SettingsWindowViewTest, SavingAPresetOffersItsOwnTypeThenJsonAndAJsonPresetReadsBack) {
  const std::filesystem::path home = folder.path() / "home";
  std::filesystem::create_directories(home);
  std::ofstream(home / "older.json") << "{}";
  std::ofstream(home / "kept.orvinbus") << "{}";
  std::optional<daemontest::ScopedEnvironment> homeFolder(std::in_place);
  homeFolder->set("HOME", home.string());
  auto* picker = qobject_cast<QQuickWindow*>(dialog("presetExportPicker"));
  ASSERT_NE(picker, nullptr);
  const auto typeName = [&](const QString& name) {
    clickIn(in(picker, "pickerName"));
    QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : name) QTest::keyClick(picker, c.toLatin1());
  };
  const auto nameShown = [&] { return in(picker, "pickerName")->property("text").toString(); };
  // Opens the type pop-up and returns its entries' titles in order, choosing `title` when given.
  const auto types = [&](const QString& title) {
    clickIn(in(picker, "pickerFileType"));
    QStringList titles;
    QQuickItem* chosen = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return in(picker, "popUpItem:JSON (.json)") != nullptr; }, kWait));
    for (const char* entry : {"Orvin preset (.orvinbus)", "JSON (.json)"}) {
      if (QQuickItem* item = in(picker, QStringLiteral("popUpItem:") + entry)) {
        titles << item->property("text").toString();
        if (titles.last() == title) chosen = item;
      }
    }
    if (chosen != nullptr) clickIn(chosen);
    return titles;
  };

  ASSERT_TRUE(bar().saveNamed("Mix Stems"));
  choose(QStringLiteral("Export to File…"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && in(picker, "pickerEntry:kept.orvinbus"); }, kWait));
  EXPECT_EQ(in(picker, "pickerEntry:older.json"), nullptr) << "only presets while the preset type is chosen";
  EXPECT_EQ(types(QStringLiteral("JSON (.json)")), (QStringList{"Orvin preset (.orvinbus)", "JSON (.json)"}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return in(picker, "pickerEntry:older.json") != nullptr; }, kWait));
  EXPECT_EQ(in(picker, "pickerEntry:kept.orvinbus"), nullptr) << "only JSON files while JSON is chosen";
  typeName(QStringLiteral("Mix.orvinbus"));
  types(QStringLiteral("Orvin preset (.orvinbus)"));
  types(QStringLiteral("JSON (.json)"));
  EXPECT_EQ(nameShown(), QStringLiteral("Mix.json")) << "the suffix follows the type";
  clickIn(in(picker, "pickerOpen"));
  ASSERT_FALSE(picker->isVisible());
  ASSERT_FALSE(bar().messageIsFailure()) << bar().message().toStdString();

  const std::filesystem::path saved = home / "Mix.json";
  ASSERT_TRUE(std::filesystem::exists(saved));
  std::ifstream file(saved, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"defaults", "export", "format"}));
  EXPECT_EQ(json["format"], "orvinbus");
  const platform::Data bytes = model->store().store().presetData();
  EXPECT_EQ(text, std::string(bytes.begin(), bytes.end())) << "the preset's own bytes";

  const std::string before = model->store().store().importDefaults().categories.front().name;
  renameFirstCategory("Changed since");
  bar().importFromFile(QUrl::fromLocalFile(QString::fromStdString(saved.string())));
  EXPECT_TRUE(bar().message().startsWith(QStringLiteral("Loaded “Mix” — "))) << bar().message().toStdString();
  EXPECT_EQ(model->store().store().importDefaults().categories.front().name, before);

  // Shown again, the preset type is chosen; a name with a dot of its own still gets its suffix.
  choose(QStringLiteral("Export to File…"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && in(picker, "pickerEntry:kept.orvinbus"); }, kWait));
  typeName(QStringLiteral("Mix v1.2"));
  QTest::keyClick(picker, Qt::Key_Return);
  EXPECT_TRUE(std::filesystem::exists(home / "Mix v1.2.orvinbus"));
}

// The General pane's "Choose…" opens in the default folder while one is set, else in the folder
// remembered for it; a pick remembers the folder around the chosen one.
TEST_F(SettingsWindowViewTest, TheDefaultFolderPickerStartsWhereTheLastPickWasMade) {
  const std::filesystem::path home = folder.path() / "home";
  std::filesystem::create_directories(home / "Start" / "Inner");
  std::filesystem::create_directories(home / "Sessions" / "Exports");
  std::optional<daemontest::ScopedEnvironment> homeFolder(std::in_place);
  homeFolder->set("HOME", home.string());
  RememberedFolders(suite).remember(FilePickerLocation::defaultFolderSetting, home / "Start" / "Inner");
  click(item("sidebarRow_general"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("chooseDefaultFolder") != nullptr; }, kWait));
  auto* picker = qobject_cast<QQuickWindow*>(view->findChild<QObject*>("defaultFolderPicker"));
  ASSERT_NE(picker, nullptr);
  const auto shownFolder = [&] { return in(picker, "pickerFolder")->property("text").toString(); };

  click(item("chooseDefaultFolder"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && in(picker, "pickerEntry:Inner"); }, kWait));
  EXPECT_EQ(shownFolder(), "~/Start") << "no default folder yet: the remembered one";
  clickIn(in(picker, "pickerUp"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownFolder() == "~" && in(picker, "pickerEntry:Sessions"); }, kWait));
  clickIn(in(picker, "pickerOpenFolder:Sessions"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return in(picker, "pickerEntry:Exports") != nullptr; }, kWait));
  clickIn(in(picker, "pickerEntry:Exports"));
  clickIn(in(picker, "pickerOpen"));
  EXPECT_FALSE(picker->isVisible());
  EXPECT_EQ(item("defaultFolderLabel")->property("text").toString(), "Exports");
  EXPECT_EQ(RememberedFolders(suite).rememberedDirectory(FilePickerLocation::defaultFolderSetting), home / "Sessions");

  click(item("chooseDefaultFolder"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible(); }, kWait));
  EXPECT_EQ(shownFolder(), "~/Sessions/Exports") << "a default folder is set: it opens there";
  clickIn(in(picker, "pickerCancel"));
  click(item("clearDefaultFolder"));
  click(item("chooseDefaultFolder"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && in(picker, "pickerEntry:Exports"); }, kWait));
  EXPECT_EQ(shownFolder(), "~/Sessions") << "cleared: where the last pick was made";
  clickIn(in(picker, "pickerCancel"));
  EXPECT_EQ(RememberedFolders(suite).rememberedDirectory(FilePickerLocation::defaultFolderSetting), home / "Sessions")
      << "a cancelled picker remembers nothing";
}

// A picker shown again on the folder it listed before lists what the folder holds now, also when the
// folder was replaced while the picker was closed (the new folder is one nobody watches).
TEST_F(SettingsWindowViewTest, APresetPickerShownAgainListsTheFolderAsItIsNow) {
  const std::filesystem::path presets = folder.path() / "Presets";
  std::filesystem::create_directories(presets);
  bar().exportToFile(QUrl::fromLocalFile(QString::fromStdString((presets / "Mix.orvinbus").string())));
  ASSERT_FALSE(bar().messageIsFailure()) << bar().message().toStdString();
  auto* picker = qobject_cast<QQuickWindow*>(dialog("presetImportPicker"));
  ASSERT_NE(picker, nullptr);
  const auto listed = [&] { return in(picker, "pickerEntries")->property("count").toInt(); };

  choose(QStringLiteral("Import from File…"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && in(picker, "pickerEntry:Mix.orvinbus"); }, kWait));
  clickIn(in(picker, "pickerCancel"));
  ASSERT_FALSE(picker->isVisible());

  // Another program replaces the folder: the picker hears that the old one went, not what the new
  // one holds.
  const std::filesystem::path kept = folder.path() / "Mix.kept";
  std::filesystem::copy_file(presets / "Mix.orvinbus", kept);
  std::filesystem::remove_all(presets);
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed() == 0; }, kWait));
  std::filesystem::create_directories(presets);
  std::filesystem::copy_file(kept, presets / "Restored.orvinbus");

  choose(QStringLiteral("Import from File…"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && in(picker, "pickerEntry:Restored.orvinbus"); }, kWait))
      << listed() << " listed";
  clickIn(in(picker, "pickerEntry:Restored.orvinbus"));
  clickIn(in(picker, "pickerOpen"));
  EXPECT_TRUE(bar().message().startsWith(QStringLiteral("Loaded “Restored” — "))) << bar().message().toStdString();
}

// A write that fails leaves the preset already there whole, and a file far larger than any preset
// is refused unread.
TEST_F(SettingsWindowViewTest, FailedPresetWritesKeepTheOldFileAndHugeFilesAreRefused) {
  const QString path = QString::fromStdString((folder.path() / "Mix.orvinbus").string());
  bar().exportToFile(QUrl::fromLocalFile(path));
  ASSERT_FALSE(bar().messageIsFailure()) << bar().message().toStdString();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray original = saved.readAll();
  saved.close();

  // Files may grow no larger than a few bytes while the next export runs: its write fails.
  renameFirstCategory("Never saved");
  {
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = previous;
    tiny.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    bar().exportToFile(QUrl::fromLocalFile(path));
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);
  }
  EXPECT_TRUE(bar().messageIsFailure());
  EXPECT_TRUE(bar().message().startsWith("Couldn’t save the preset: ")) << bar().message().toStdString();
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), original) << "the preset already there is whole";

  const QString huge = QString::fromStdString((folder.path() / "Huge.orvinbus").string());
  QFile big(huge);
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(PresetBarModel::kMaxPresetFileBytes + 1));
  big.close();
  const ImportDefaults before = model->store().store().importDefaults();
  bar().importFromFile(QUrl::fromLocalFile(huge));
  EXPECT_EQ(bar().message(), QStringLiteral("Couldn’t load the preset: ") + QString::fromUtf8(PresetBarModel::kTooLargeReason));
  EXPECT_EQ(model->store().store().importDefaults(), before);
}

// The General pane's diagnostics export over a real collector script that waits for the test: the
// folder is chosen in the panel's own picker, which opens where the last choice was made (the home
// folder the first time) and lists only folders; the spinner shows while it runs, a failure comes
// up in the panel's dialog and goes when an export starts again.
TEST_F(SettingsWindowViewTest, TheDiagnosticsExportShowsItsProgressAndItsFailureInTheDialog) {
  const std::filesystem::path collector = folder.path() / "collect.sh";
  std::ofstream(collector) << "while [ ! -e \"$2/go\" ]; do sleep 0.02; done\n"
                              "if [ -e \"$2/ok\" ]; then touch \"$2/d.zip\"; echo \"Created: $2/d.zip\"; "
                              "else echo 'The disk is full.'; exit 3; fi\n";
  QObject context;
  varda::panelkit::PanelClockTimers timers(clock, context);
  std::vector<std::filesystem::path> revealed;
  const platform::Workspace workspace = platform::Workspace(folder.path() / "workspace").withFolderOpener(
      [&](const std::filesystem::path& shown) {
        revealed.push_back(shown);
        return true;
      });
  model->registerPaneService({.name = "diagnostics",
                              .builtFor = {SettingsSection::general},
                              .make = [&] {
                                return std::make_unique<PanelDiagnosticsExport>(PanelDiagnosticsExport::Services{
                                    .defaults = suite, .workspace = workspace, .script = collector, .timers = timers,
                                    .writePanelLog = [] {}, .fileManagerBus = QDBusConnection("no file manager")});
                              }});
  model->selectSection("general");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("GeneralSettingsPane") != nullptr; }, kWait));
  auto* diagnostics = qobject_cast<PanelDiagnosticsExport*>(model->paneService("diagnostics"));
  ASSERT_NE(diagnostics, nullptr);
  auto* picker = qobject_cast<QQuickWindow*>(dialog("diagnosticsFolderPicker"));
  ASSERT_NE(picker, nullptr);
  const auto inPicker = [&](const QString& name) { return find(picker->contentItem(), name); };
  const auto clickIn = [&](QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target->window(), Qt::LeftButton, {},
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
  };
  const auto listed = [&] { return inPicker("pickerFolder")->property("text").toString().toStdString(); };
  const std::filesystem::path logs = folder.path() / "logs";
  const std::filesystem::path first = logs / "First";
  const std::filesystem::path second = logs / "Second";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  std::ofstream(logs / "notes.txt") << "";
  std::optional<daemontest::ScopedEnvironment> homeFolder(std::in_place);
  homeFolder->set("HOME", folder.path().string());

  clickIn(item("exportDiagnosticsButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && inPicker("pickerEntry:logs"); }, kWait));
  homeFolder.reset();
  EXPECT_EQ(listed(), "~") << "nothing remembered yet: the home folder";
  clickIn(inPicker("pickerOpenFolder:logs"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return inPicker("pickerEntry:First") != nullptr; }, kWait));
  EXPECT_EQ(inPicker("pickerEntry:notes.txt"), nullptr) << "folders only";
  EXPECT_EQ(picker->property("acceptLabel").toString(), "Export");
  EXPECT_EQ(inPicker("pickerMessage")->property("text").toString(), "Choose where to save the diagnostics ZIP.");
  EXPECT_TRUE(inPicker("pickerMessage")->isVisible());
  // "New Folder" asks for a name and makes the folder in the listed one, selected.
  clickIn(inPicker("pickerNewFolder"));
  QQuickItem* name = inPicker("pickerName");
  ASSERT_TRUE(QTest::qWaitFor([&] { return name->isVisible() && name->hasActiveFocus(); }, kWait));
  EXPECT_EQ(name->property("text").toString(), "New Folder");
  for (const char c : std::string("Reports")) QTest::keyClick(picker, c);
  clickIn(inPicker("pickerNewFolder"));
  EXPECT_TRUE(std::filesystem::is_directory(logs / "Reports"));
  EXPECT_FALSE(name->isVisible());
  EXPECT_EQ(picker->property("chosen").toStringList(),
            QStringList{QUrl::fromLocalFile(QString::fromStdString((logs / "Reports").string())).toString()});
  ASSERT_TRUE(QTest::qWaitFor([&] { return inPicker("pickerEntry:Reports") != nullptr; }, kWait));
  clickIn(inPicker("pickerEntry:First"));
  clickIn(inPicker("pickerOpen"));
  EXPECT_FALSE(picker->isVisible());
  ASSERT_TRUE(diagnostics->exporting());
  EXPECT_TRUE(QTest::qWaitFor([&] { return item("diagnosticsProgress")->isVisible(); }, kWait)) << "progress while it runs";
  EXPECT_FALSE(item("exportDiagnosticsButton")->isEnabled());
  std::ofstream(first / "go") << "";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !diagnostics->exporting(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return presented("diagnosticsErrorDialog"); }, kWait));
  EXPECT_EQ(dialog("diagnosticsErrorDialog")->property("title").toString(), QStringLiteral("Couldn't export debug logs"));
  EXPECT_EQ(dialog("diagnosticsErrorDialog")->property("message").toString(), QStringLiteral("The disk is full.\n"));
  EXPECT_FALSE(item("diagnosticsProgress")->isVisible());

  // A second export, the failure still up (the button is pressed behind its dialog): the picker
  // opens where the first choice was made; the failure goes as the export starts, and nothing
  // replaces it. Accepting with nothing selected chooses the listed folder.
  std::ofstream(second / "ok") << "";
  ASSERT_TRUE(QMetaObject::invokeMethod(item("exportDiagnosticsButton"), "clicked"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && inPicker("pickerEntry:Second"); }, kWait));
  EXPECT_EQ(listed(), logs.string()) << "where this choice was made";
  clickIn(inPicker("pickerOpenFolder:Second"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed() == second.string(); }, kWait));
  clickIn(inPicker("pickerOpen"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !presented("diagnosticsErrorDialog"); }, kWait));
  std::ofstream(second / "go") << "";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !diagnostics->exporting(); }, kWait));
  EXPECT_EQ(revealed, std::vector<std::filesystem::path>{second});
  EXPECT_FALSE(presented("diagnosticsErrorDialog"));
  EXPECT_TRUE(diagnostics->errorMessage().isEmpty());
}

// Preset files that cannot be read, a file that cannot be read at all and a named preset whose
// stored bytes are damaged each say why in the bar and change nothing: not the settings, not the
// active preset, not the named presets.
TEST_F(SettingsWindowViewTest, UnreadablePresetsSayWhyAndChangeNothing) {
  ASSERT_TRUE(bar().saveNamed("Mix Stems"));
  const QString exported = QString::fromStdString((folder.path() / "Whole.orvinbus").string());
  bar().exportToFile(QUrl::fromLocalFile(exported));
  QFile whole(exported);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  ASSERT_GT(bytes.size(), 20);
  const ImportDefaults before = model->store().store().importDefaults();
  const std::size_t exportCount = model->store().store().exportCategories().size();

  const struct {
    const char* name;
    QByteArray contents;
  } files[] = {{"Truncated.orvinbus", bytes.left(bytes.size() / 2)},
               {"Binary.orvinbus", QByteArray("\x89PNG\r\n\x1a\n\0\0\xff", 11)},
               {"Empty.orvinbus", QByteArray()}};
  const auto expectNothingChanged = [&](const std::string& what) {
    EXPECT_TRUE(bar().messageIsFailure()) << what;
    EXPECT_TRUE(bar().message().startsWith("Couldn’t load the preset: ")) << what << ": " << bar().message().toStdString();
    EXPECT_EQ(model->store().store().importDefaults(), before) << what;
    EXPECT_EQ(model->store().store().exportCategories().size(), exportCount) << what;
    EXPECT_EQ(bar().label(), "Mix Stems") << what;
  };
  for (const auto& file : files) {
    const QString path = QString::fromStdString((folder.path() / file.name).string());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file.contents);
    out.close();
    bar().importFromFile(QUrl::fromLocalFile(path));
    expectNothingChanged(file.name);
  }
  // A read that fails: no such file, and a folder.
  bar().importFromFile(QUrl::fromLocalFile(QString::fromStdString((folder.path() / "Gone.orvinbus").string())));
  expectNothingChanged("a missing file");
  bar().importFromFile(QUrl::fromLocalFile(QString::fromStdString(folder.path().string())));
  expectNothingChanged("a folder");

  // A named preset whose bytes are damaged, as the next window reads the library.
  const std::optional<platform::Data> stored = suite.data(PanelPresetLibrary::kLibraryKey);
  ASSERT_TRUE(stored);
  nlohmann::json library = nlohmann::json::parse(stored->begin(), stored->end());
  library.push_back({{"name", "Broken"}, {"data", "bm90IGEgcHJlc2V0"}});  // "not a preset"
  const std::string text = library.dump();
  suite.set(PanelPresetLibrary::kLibraryKey, platform::Value(platform::Data(text.begin(), text.end())));
  SettingsWindowModel next({.settings = settings, .suite = suite, .clock = clock,
                            .factoryDefaults = [] { return ImportDefaults{}; }, .onDone = [] {}});
  next.open();
  EXPECT_EQ(next.presetBar().presetNames(), (QStringList{"Mix Stems", "Broken"}));
  next.presetBar().loadNamed("Broken");
  EXPECT_TRUE(next.presetBar().messageIsFailure());
  EXPECT_TRUE(next.presetBar().message().startsWith("Couldn’t load the preset: ")) << next.presetBar().message().toStdString();
  EXPECT_EQ(next.store().store().importDefaults(), before);
  EXPECT_EQ(next.presetBar().activeName(), "Mix Stems");
  EXPECT_EQ(next.presetBar().presetNames(), (QStringList{"Mix Stems", "Broken"})) << "the damaged preset is kept";
}

// An address that is no web address keeps its card through "Try again"; the feature-request form
// names itself when it fails; new windows reach the browser only as https addresses.
TEST_F(SettingsWindowViewTest, HostedFormsShowTheirCardAndOpenOnlyHttpsWindows) {
  click(item("sidebarRow_reportBug"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("formFailureCard") && item("formFailureCard")->isVisible(); }, kWait));
  EXPECT_EQ(item("formFailureText")->property("text").toString(), EmbeddedFormModel::kInvalidAddress);
  EXPECT_EQ(item("formFailureHeadline")->property("text").toString(), "Couldn't load the bug report form.");
  click(item("formActionButton"));
  EXPECT_TRUE(item("formFailureCard")->isVisible()) << "Try again cannot load an invalid address";

  click(item("sidebarRow_requestFeature"));
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return item("formFailureHeadline") && item("formFailureHeadline")->property("text") == "Couldn't load the feature request form.";
  }, kWait));

  // A form that loads (its web view's reports played by hand).
  auto form = std::make_unique<EmbeddedFormModel>(EmbeddedFormModel::Form::featureRequest,
                                                  "https://forms.example.com/embed/feature?alignLeft=1",
                                                  [this](const QString& address) { opened << address; });
  EXPECT_TRUE(form->failure().isEmpty());
  form->navigationStarted();
  {
    // The card says what the user can do; the engine's code goes to the log.
    const platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "general"});
    form->navigationFailed(2, -102, "net::ERR_CONNECTION_REFUSED");
    EXPECT_EQ(form->failure(), EmbeddedFormModel::kServerUnreachableText);
    EXPECT_THAT(log.messages(), testing::Contains(testing::HasSubstr("net::ERR_CONNECTION_REFUSED")));
  }
  EXPECT_FALSE(form->isLoading());
  using Domain = EmbeddedFormModel::LoadErrorDomain;
  const struct {
    Domain domain;
    int code;
    const char* shown;
  } failures[] = {
      {Domain::connection, -106, EmbeddedFormModel::kOfflineText},
      {Domain::connection, -105, EmbeddedFormModel::kServerNotFoundText},
      {Domain::dns, -800, EmbeddedFormModel::kServerNotFoundText},
      {Domain::connection, -118, EmbeddedFormModel::kTimedOutText},
      {Domain::internal, -7, EmbeddedFormModel::kTimedOutText},
      {Domain::connection, -101, EmbeddedFormModel::kServerUnreachableText},
      {Domain::certificate, -202, EmbeddedFormModel::kNotVerifiedText},
      {Domain::http, 503, EmbeddedFormModel::kServerTroubleText},
      {Domain::internal, -2, EmbeddedFormModel::kLoadFailedText},
  };
  for (const auto& failure : failures) {
    EXPECT_EQ(EmbeddedFormModel::failureText(failure.domain, failure.code), failure.shown) << failure.code;
  }
  form->navigationFailed(99, -1, "an unknown kind");
  EXPECT_EQ(form->failure(), EmbeddedFormModel::kLoadFailedText);
  form->navigationTimedOut();
  EXPECT_EQ(form->failure(), EmbeddedFormModel::kTimedOutText);
  form->retry();
  EXPECT_TRUE(form->failure().isEmpty());
  EXPECT_EQ(form->reloadToken(), 1);

  for (const char* link : {"https://forms.example.com/next", "http://forms.example.com/plain", "file:///etc/passwd"}) {
    form->newWindowRequested(QUrl(link));
  }
  EXPECT_EQ(opened, QStringList{"https://forms.example.com/next"});
}

// The preview output follows the devices as they come and go; a stored device that is gone keeps
// its stored uid and shows as unavailable until it returns.
// A pane service the views asked for stays the window's: the script engine's collection, which
// takes what a call hands it without an owner, leaves it alone, and the window deletes it once.
TEST_F(SettingsWindowViewTest, APaneServiceHandedToTheViewsOutlivesTheEnginesCollection) {
  click(item("sidebarRow_visualizer"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("previewOutput") != nullptr; }, kWait));
  const QPointer<QObject> service = model->paneService("outputDevices");
  ASSERT_NE(service, nullptr);
  QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
  engine.globalObject().setProperty("window", engine.newQObject(model.get()));
  for (int call = 0; call < 3; ++call) engine.evaluate("window.paneService('outputDevices'); null");
  view.reset();
  engine.collectGarbage();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(service, nullptr);
}

TEST_F(SettingsWindowViewTest, ThePreviewOutputListsTheDevicesByUidAndKeepsAnUnpluggedChoice) {
  click(item("sidebarRow_visualizer"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("previewOutput") != nullptr; }, kWait));
  QQuickItem* output = item("previewOutput");
  const auto entries = [&] { return output->property("labels").toStringList(); };
  const auto shown = [&] { return output->property("shownText").toString(); };
  // Opens the pop-up's menu and triggers the entry, as a click on it does, then closes the menu.
  const auto pick = [&](const QString& entry) {
    click(output);
    QObject* menu = output->findChild<QObject*>("popUpMenu");
    ASSERT_NE(menu, nullptr);
    const QString name = "popUpItem:" + entry;
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool() && item(name) != nullptr; }, kWait))
        << name.toStdString();
    QMetaObject::invokeMethod(item(name), "triggered");
    QMetaObject::invokeMethod(menu, "close");
  };
  // With nothing stored the pane's pop-ups read their defaults.
  for (const auto& [name, label] : {std::pair{"timelineDetail", "Detailed"}, {"gridMode", "BPM"}, {"gridSpacing", "0.25 s"}}) {
    EXPECT_EQ(item(name)->property("shownText").toString(), label) << name;
  }
  EXPECT_EQ(entries(), (QStringList{"System Default", "No Output"}));
  EXPECT_EQ(shown(), "System Default");

  const platform::AudioOutputDevice interface{.id = 40, .uid = "alsa:usb-interface", .name = "USB Interface",
                                              .transport = platform::AudioDeviceTransport::usb};
  devices->publish({.devices = {platform::NullAudioDeviceRegistry::nullDevice(), interface}, .systemDefaultUid = "null"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return entries().size() == 3; }, kWait));
  pick("USB Interface");
  EXPECT_EQ(suite.string("Orvin2.settings.previewOutputDeviceUID"), "alsa:usb-interface");
  EXPECT_EQ(shown(), "USB Interface");

  // Unplugged: the stored uid stays and the pop-up says so; plugged in again (a new server id).
  devices->publish({.devices = {platform::NullAudioDeviceRegistry::nullDevice()}, .systemDefaultUid = "null"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == "Unavailable device"; }, kWait)) << shown().toStdString();
  EXPECT_EQ(entries(), (QStringList{"System Default", "No Output", "Unavailable device"}));
  EXPECT_EQ(suite.string("Orvin2.settings.previewOutputDeviceUID"), "alsa:usb-interface");
  devices->publish({.devices = {platform::NullAudioDeviceRegistry::nullDevice(),
                                {.id = 77, .uid = "alsa:usb-interface", .name = "USB Interface"}},
                    .systemDefaultUid = "null"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == "USB Interface"; }, kWait)) << shown().toStdString();

  pick("System Default");
  EXPECT_EQ(suite.string("Orvin2.settings.previewOutputDeviceUID"), "");
  EXPECT_EQ(entries().size(), 3);
}

// Each device is listed with its own symbol, as the device's name and connection choose it, and the
// panel draws every one of them: the menu's entry shows a picture that is there, never a blank.
TEST_F(SettingsWindowViewTest, ThePreviewOutputShowsEachDeviceWithItsOwnSymbol) {
  click(item("sidebarRow_visualizer"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("previewOutput") != nullptr; }, kWait));
  QQuickItem* output = item("previewOutput");
  using T = platform::AudioDeviceTransport;
  const struct {
    const char* name;
    T transport;
    const char* symbol;
  } cases[] = {
      {"Studio Headphones", T::usb, "headphones"}, {"AirPods Max", T::bluetooth, "airpodsmax"},
      {"AirPods Pro", T::bluetooth, "airpodspro"}, {"AirPods Gen 4", T::bluetooth, "airpods.gen4"},
      {"AirPods Gen 3", T::bluetooth, "airpods.gen3"}, {"AirPods", T::bluetooth, "airpods"},
      {"MacBook Speakers", T::builtIn, "macbook"}, {"iMac Speakers", T::builtIn, "desktopcomputer"},
      {"Mac mini Gen 3", T::builtIn, "macmini.gen3"}, {"Mac mini Gen 2", T::builtIn, "macmini.gen2"},
      {"Mac mini", T::builtIn, "macmini"}, {"Mac Studio", T::builtIn, "macstudio"},
      {"Mac Pro Gen 3", T::builtIn, "macpro.gen3"}, {"Mac Pro Gen 2", T::builtIn, "macpro.gen2"},
      {"Mac Pro Gen 1", T::builtIn, "macpro.gen1"}, {"Built-in Audio", T::builtIn, "laptopcomputer"},
      {"Speaker", T::bluetooth, "hifispeaker.fill"}, {"Monitor", T::hdmi, "tv"},
      {"Living Room", T::airPlay, "airplayaudio"}, {"USB Interface", T::usb, "speaker.wave.2.fill"},
  };
  std::vector<platform::AudioOutputDevice> list;
  for (const auto& c : cases) {
    list.push_back({.id = static_cast<std::uint32_t>(list.size() + 1), .uid = std::string("uid:") + c.name,
                    .name = c.name, .transport = c.transport});
  }
  devices->publish({.devices = list, .systemDefaultUid = "uid:USB Interface"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return output->property("labels").toStringList().size() == int(std::size(cases)) + 1; },
                              kWait));
  click(output);
  QObject* menu = output->findChild<QObject*>("popUpMenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, kWait));
  const auto expectDrawn = [&](const QString& entry, const QString& symbol) {
    QQuickItem* shown = item("popUpItem:" + entry);
    ASSERT_NE(shown, nullptr) << entry.toStdString();
    EXPECT_EQ(shown->property("symbol").toString(), symbol) << entry.toStdString();
    const QString drawn = ":/qt-project.org/imports/Orvin2/Panel/Controls/icons/" + symbol + ".svg";
    EXPECT_TRUE(QFile::exists(drawn)) << drawn.toStdString();
  };
  expectDrawn("System Default", "speaker.wave.2");
  for (const auto& c : cases) expectDrawn(QString::fromUtf8(c.name), QString::fromUtf8(c.symbol));
  QMetaObject::invokeMethod(menu, "close");
}

class ShortcutsPaneViewTest : public SettingsWindowViewTest {
 protected:
  ShortcutsPaneViewTest() {
    click(item("sidebarRow_shortcuts"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("editorCap_zoomIn") != nullptr; }, kWait));
  }
  QString cap(const QString& name) { return item(name)->property("label").toString(); }
  // Scrolls the pane so that the key cap is in view, then clicks it.
  void clickCap(const QString& name) {
    QQuickItem* pane = item("ShortcutsSettingsPane");
    QQuickItem* target = item(name);
    ASSERT_NE(target, nullptr);
    auto* content = pane->property("contentItem").value<QQuickItem*>();
    const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
    pane->setProperty("contentY", std::max<qreal>(0, y - 40));
    QTest::qWait(20);
    click(target);
  }
  ShortcutsPaneModel& shortcuts() { return *model->shortcuts(); }
};

TEST_F(ShortcutsPaneViewTest, AnEditorRowRecordsTheNextChordAndEscapeOnlyEndsTheRecording) {
  EXPECT_EQ(cap("editorCap_zoomIn"), "Ctrl+=");
  clickCap("editorCap_zoomIn");
  EXPECT_EQ(cap("editorCap_zoomIn"), "Press keys…");
  escape();
  EXPECT_FALSE(shortcuts().isRecording());
  EXPECT_EQ(closed, 0) << "a recording takes Escape before the window";
  EXPECT_EQ(cap("editorCap_zoomIn"), "Ctrl+=");

  // Ctrl plays Command, Alt Option.
  clickCap("editorCap_zoomIn");
  QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_FALSE(shortcuts().isRecording());
  EXPECT_TRUE(QTest::qWaitFor([&] { return cap("editorCap_zoomIn") == "Ctrl+Alt+Shift+K"; }, kWait)) << cap("editorCap_zoomIn").toStdString();
  const auto overrides = EditorKeyBindingsSetting(suite).overrides();
  ASSERT_TRUE(overrides.contains(orvin::editor::TimelineShortcut::zoomIn));
  EXPECT_EQ(overrides.at(orvin::editor::TimelineShortcut::zoomIn).displayString(), "Ctrl+Alt+Shift+K");
  EXPECT_EQ(overrides.at(orvin::editor::TimelineShortcut::zoomIn).character(), "k") << "stored unshifted";
  EXPECT_TRUE(item("resetAllEditorShortcuts")->isVisible());
}

TEST_F(ShortcutsPaneViewTest, APrintRowRefusesAChordWithoutCommandOptionOrControlAndKeepsRecording) {
  clickCap("globalCap_fullMix");
  QTest::keyClick(&window, Qt::Key_F, Qt::ShiftModifier);
  EXPECT_TRUE(shortcuts().isRecording());
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("globalMessage_fullMix") && item("globalMessage_fullMix")->isVisible(); }, kWait));
  EXPECT_EQ(item("globalMessage_fullMix")->property("text").toString().toStdString(),
            std::string(PrintShortcutBindings::kNeedsCommandOptionOrControl));
  EXPECT_TRUE(suite.string(PrintShortcutBindings::kDefaultsKey).value_or("").empty()) << "nothing stored";

  // Meta plays Control: Control + Option + G.
  QTest::keyClick(&window, Qt::Key_G, Qt::MetaModifier | Qt::AltModifier);
  EXPECT_FALSE(shortcuts().isRecording());
  EXPECT_TRUE(QTest::qWaitFor([&] { return cap("globalCap_fullMix") == "Alt+Super+G"; }, kWait)) << cap("globalCap_fullMix").toStdString();
  EXPECT_FALSE(item("globalMessage_fullMix")->isVisible());

  clickCap("globalCap_muteSelection");
  QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier | Qt::ControlModifier);
  EXPECT_EQ(shortcuts().globalRows()[1].toMap().value("message").toString(), "Ctrl+Alt+C is already used by “Print selection (solo)”.");
  QTest::keyClick(&window, Qt::Key_Delete);
  EXPECT_EQ(cap("globalCap_muteSelection"), "None");
}

// Stored shortcuts that cannot be read show the defaults; the first change keeps the stored text
// aside, as it was, so a damaged or hand-edited text is never lost to it.
TEST_F(ShortcutsPaneViewTest, UnreadableStoredShortcutsShowTheDefaultsAndTheFirstChangeKeepsThemAside) {
  const std::string global = R"({"soloSelection":{"keyCode":8,"normalizedModifiers":2304},"fullMix":{"keyCode":"F"}})";
  const std::string editor = R"({"zoomIn": {"character": )";
  suite.set(PrintShortcutBindings::kDefaultsKey, platform::Value(global));
  suite.set(EditorKeyBindingsSetting::kDefaultsKey, platform::Value(editor));
  EXPECT_EQ(shortcuts().globalRows()[3].toMap().value("cap").toString(), "Alt+Super+F") << "the malformed member's default";
  EXPECT_FALSE(shortcuts().hasEditorOverrides());

  const auto keptAside = [&](std::string_view key) {
    std::vector<std::string> texts;
    for (const platform::Value& value : suite.array(key).value_or(platform::Array{})) {
      texts.push_back(value.stringIf() ? *value.stringIf() : "(not text)");
    }
    return texts;
  };
  clickCap("globalCap_fullMix");
  QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return cap("globalCap_fullMix") == "Ctrl+Alt+G"; }, kWait)) << cap("globalCap_fullMix").toStdString();
  EXPECT_EQ(cap("globalCap_soloSelection"), "Ctrl+Alt+C");
  EXPECT_EQ(keptAside(PrintShortcutBindings::kUnreadableKey), std::vector<std::string>{global});

  clickCap("editorCap_zoomIn");
  QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return cap("editorCap_zoomIn") == "Ctrl+K"; }, kWait)) << cap("editorCap_zoomIn").toStdString();
  EXPECT_EQ(keptAside(EditorKeyBindingsSetting::kUnreadableKey), std::vector<std::string>{editor});

  // What is stored now reads whole: a further change keeps nothing more aside.
  clickCap("globalCap_fullMix");
  QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return cap("globalCap_fullMix") == "Ctrl+Alt+H"; }, kWait));
  EXPECT_EQ(keptAside(PrintShortcutBindings::kUnreadableKey).size(), 1u);
}

}  // namespace
}  // namespace orvin2

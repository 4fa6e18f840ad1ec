// The home screen's real view (HomeView.qml and its cards) in a window on the offscreen platform
// over the real screen model and loader: a drop of a folder opens the import screen and lands one
// track per WAV, the drop zone's own picker takes files and folders together, "Open a Session…"
// picks a session in the same picker, the current-session cards act only while live, a recent organize asks first while Pro Tools is not running, a recent
// export that cannot be opened keeps Home with its error, and the layout changes with the panel's
// width. On a stepped clock: every hover-dependent part of the cards eases with the hover, a file
// drag eases the drop zone in and out, the status dot springs, and a widening panel glides the
// workflows into their new places while a narrowing one lands at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <QAccessible>
#include <QColor>
#include <QAccessibleActionInterface>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"
#include "Orvin2PanelUI/Navigation/PanelLayoutWidth.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Orvin2PanelUI/Screens/Home/HomeTestFixture.h"
#include "tests/Support/QuickItems.h"

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

namespace orvin2 {
namespace {

using namespace hometest;

constexpr int kWait = 5000;

class HomeViewTest : public HomeScreenModelTest {
 protected:
  HomeScreenModel::Services pickerServices() {
    HomeScreenModel::Services services = this->services();
    services.folders = &folders;
    return services;
  }

  // `widthClass`, when given, is the panel's width class the view follows (as the root hands it).
  void open(int width = 1300, QVariantList recentsList = {}, PanelLayoutWidth* widthClass = nullptr) {
    QQmlComponent component(&engine);
    component.setData("import Orvin2.Panel\nHomeView {}\n", QUrl());
    view.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(view, nullptr) << component.errorString().toStdString();
    view->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
    view->setProperty("layoutWidth", width >= 1000 ? 0 : width >= 700 ? 1 : 2);
    if (widthClass != nullptr) {
      widthClass->setWidth(width);
      view->setProperty("widthClass", QVariant::fromValue<QObject*>(widthClass));
    }
    view->setProperty("home", QVariant::fromValue<QObject*>(&pickingScreen));
    view->setProperty("recents", recentsList);
    window.resize(width, 800);
    view->setParentItem(window.contentItem());
    view->setSize(QSizeF(width, 800));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  static QQuickItem* find(QQuickItem* from, const QString& name) { return ::testsupport::findQuickItem(from, name); }
  QQuickItem* item(const QString& name) const { return find(window.contentItem(), name); }
  bool shows(const QString& name) const {
    QQuickItem* found = item(name);
    return found != nullptr && found->isVisible();
  }
  QString text(const QString& name) const { return item(name) ? item(name)->property("text").toString() : QString(); }
  QPoint centre(QQuickItem* target) const {
    return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
  }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->isVisible()) << target->objectName().toStdString();
    QTest::mouseClick(target->window(), Qt::LeftButton, Qt::NoModifier, centre(target));
  }
  // A drag of `urls` from the file browser entering the drop zone, then dropped (or left).
  void drag(const QList<QUrl>& urls, bool dropIt) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = centre(item("chooseImport"));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    targetedTitle = text("dropZoneTitle");
    targetedIcon = item("dropZoneIcon")->property("symbol").toString();
    if (dropIt) {
      QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&window, &drop);
    } else {
      QDragLeaveEvent leave;
      QCoreApplication::sendEvent(&window, &leave);
    }
  }
  void wav(const fs::path& file) {
    fs::create_directories(file.parent_path());
    platform::AudioFileWriter writer(file, platform::AudioFileInfo{0, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    const std::vector<float> samples(480, 0.1f);
    writer.write(samples.data(), samples.size());
    writer.close();
    loader->add(file, orvin::editor::testing::makeModel(2));
  }

  testsupport::TemporaryFolder config{"home-view-config"};
  platform::Defaults folders{"home-view", config.path()};
  HomeScreenModel pickingScreen{pickerServices()};
  PanelTheme theme;
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> view;
  QString targetedTitle;
  QString targetedIcon;
};

TEST_F(HomeViewTest, DroppedFolderOpensTheImportScreenWithOneTrackPerWav) {
  wav(folder.path() / "stems/Kick.wav");
  wav(folder.path() / "stems/Snare.wav");
  std::ofstream(folder.path() / "stems/notes.txt") << "not audio";
  open();
  EXPECT_EQ(text("dropZoneTitle"), "Drop audio here");

  drag({QUrl::fromLocalFile(QString::fromStdString((folder.path() / "stems").string()))}, false);
  EXPECT_EQ(targetedTitle, "Drop to import");
  EXPECT_EQ(targetedIcon, "square.and.arrow.down");
  EXPECT_EQ(item("dropZoneIcon")->property("symbol").toString(), "waveform.badge.plus") << "leaving restores it";
  EXPECT_TRUE(chosen.empty());

  drag({QUrl::fromLocalFile(QString::fromStdString((folder.path() / "stems").string())),
        QUrl(QStringLiteral("https://example.com/a.wav"))},
       true);
  EXPECT_EQ(chosen, std::vector<AppState>{AppState::import});
  EXPECT_EQ(item("dropZoneIcon")->property("symbol").toString(), "checkmark");
  settle();
  EXPECT_EQ(editor.engine().tracks().size(), 2u);
}

TEST_F(HomeViewTest, PickerTakesFilesAndFoldersTogetherAndRemembersWhere) {
  wav(folder.path() / "picks/Bass.wav");
  wav(folder.path() / "picks/drums/Kick.wav");
  wav(folder.path() / "picks/drums/Snare.wav");
  std::ofstream(folder.path() / "picks/.hidden.wav") << "x";
  RememberedFolders(folders).remember(FilePickerLocation::audioFiles, folder.path() / "picks" / "Bass.wav");
  open();

  click(item("dropZoneCard"));
  auto* picker = view->findChild<QObject*>("AudioFilesPicker");
  ASSERT_NE(picker, nullptr);
  auto* pickerWindow = qobject_cast<QQuickWindow*>(picker);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pickerWindow->isVisible() && find(pickerWindow->contentItem(), "pickerEntry:Bass.wav"); }, kWait));
  EXPECT_EQ(find(pickerWindow->contentItem(), "pickerEntry:.hidden.wav"), nullptr);
  ASSERT_NE(find(pickerWindow->contentItem(), "pickerEntry:drums"), nullptr);
  click(find(pickerWindow->contentItem(), "pickerEntry:drums"));
  click(find(pickerWindow->contentItem(), "pickerEntry:Bass.wav"));
  click(find(pickerWindow->contentItem(), "pickerOpen"));

  EXPECT_FALSE(pickerWindow->isVisible());
  EXPECT_EQ(chosen, std::vector<AppState>{AppState::import});
  settle();
  EXPECT_EQ(editor.engine().tracks().size(), 3u);
  EXPECT_EQ(pickingScreen.pickerFolder("audioFiles").toLocalFile().toStdString(), (folder.path() / "picks").string());
}

// "Open a Session…" opens the panel's own picker of session files: in the folder its section's last
// pick came from, else in the home folder; a folder's arrow opens it on one click; the picked
// session reaches the section's workflow and its folder is remembered for the next time.
TEST_F(HomeViewTest, SessionPickerStartsWhereTheLastPickWasAndHandsTheSessionOver) {
  const fs::path sessions = folder.path() / "sessions";
  fs::create_directories(sessions / "Album");
  std::ofstream(sessions / "Old.ptx") << "";
  std::ofstream(sessions / "notes.txt") << "";
  std::ofstream(sessions / "Album" / "Mix.ptx") << "";
  session.add(sessions / "Album" / "Mix.ptx", {});
  RememberedFolders(folders).remember(FilePickerLocation::exportSession, sessions / "Old.ptx");
  const fs::path home = folder.path() / "home";
  fs::create_directories(home / "Projects");
  const QByteArray previousHome = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString(home.string()));
  open();

  auto* picker = qobject_cast<QQuickWindow*>(view->findChild<QObject*>("sessionPicker"));
  ASSERT_NE(picker, nullptr);
  const auto pickerItem = [&](const QString& name) { return find(picker->contentItem(), name); };
  const auto listed = [&] { return pickerItem("pickerFolder")->property("text").toString().toStdString(); };

  // Organize has picked nothing yet: the home folder, written "~".
  click(item("organizeOpenSession"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && pickerItem("pickerEntry:Projects"); }, kWait));
  EXPECT_EQ(listed(), "~");
  click(pickerItem("pickerOpenFolder:Projects"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed() == "~/Projects"; }, kWait));
  click(pickerItem("pickerCancel"));
  EXPECT_FALSE(picker->isVisible());
  qputenv("HOME", previousHome);

  click(item("exportOpenSession"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible() && pickerItem("pickerEntry:Old.ptx"); }, kWait));
  EXPECT_EQ(listed(), sessions.string());
  EXPECT_NE(pickerItem("pickerEntry:Album"), nullptr);
  EXPECT_EQ(pickerItem("pickerEntry:notes.txt"), nullptr) << "only sessions and folders";
  EXPECT_FALSE(pickerItem("pickerOpen")->isEnabled()) << "nothing chosen yet";

  click(pickerItem("pickerOpenFolder:Album"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pickerItem("pickerEntry:Mix.ptx") != nullptr; }, kWait));
  EXPECT_EQ(listed(), (sessions / "Album").string());
  click(pickerItem("pickerEntry:Mix.ptx"));
  click(pickerItem("pickerOpen"));
  EXPECT_FALSE(picker->isVisible());
  settle();
  EXPECT_EQ(chosen, std::vector<AppState>{AppState::exportScreen});
  EXPECT_EQ(pickingScreen.pickerFolder("exportSession").toLocalFile().toStdString(), (sessions / "Album").string());
  EXPECT_TRUE(pickingScreen.pickerFolder("organizeSession").isEmpty()) << "each section remembers its own";
}

TEST_F(HomeViewTest, CurrentSessionCardsActOnlyWhileLive) {
  open();
  EXPECT_EQ(item("chooseOrganize")->property("title").toString(), "Pro Tools Not Connected");
  click(item("chooseOrganize"));
  click(item("chooseExport"));
  EXPECT_TRUE(chosen.empty());

  SessionInfo song;
  song.name = "Song";
  song.path = folder.path() / "Song.ptx";
  song.sampleRate = 48000;
  song.bitDepth = 24;
  session.fixedCurrent = song;
  session.add(*song.path, {});
  pickingScreen.sessionChanged();
  EXPECT_EQ(item("chooseExport")->property("subtitle").toString(), "48 kHz · 24-bit");
  click(item("chooseExport"));
  click(item("chooseOrganize"));
  EXPECT_EQ(chosen, (std::vector<AppState>{AppState::exportScreen, AppState::organize}));
}

TEST_F(HomeViewTest, RecentsOpenAskingFirstAndRemoveFromTheirCorner) {
  const QVariantMap organize{{"id", "A"}, {"name", "Song"}, {"path", "/sessions/Song.ptx"}, {"operation", "organize"},
                             {"tracksCount", 1}, {"openedAt", now.addSecs(-3600)}};
  const QVariantMap exported{{"id", "B"}, {"name", "Mix"}, {"path", "/sessions/Mix.ptx"}, {"operation", "export"},
                             {"tracksCount", 12}, {"openedAt", now.addDays(-1)}};
  open(1300, {organize, exported});
  QSignalSpy removed(view.get(), SIGNAL(removeRecent(QString)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("recentRow:Mix"); }, kWait));
  EXPECT_FALSE(shows("recentsEmptyState"));
  EXPECT_EQ(find(item("recentRow:Song"), "recentSubtitle")->property("text").toString(), "Today · 1 track");
  EXPECT_EQ(find(item("recentRow:Mix"), "recentSubtitle")->property("text").toString(), "Yesterday · 12 tracks");
  EXPECT_EQ(find(item("recentRow:Mix"), "recentBadge")->property("text").toString(), "Export");
  // The badge's capsule keeps its 12 points from the card's padded right edge, whole inside the card.
  QQuickItem* card = item("recentRow:Mix");
  QQuickItem* capsule = find(card, "recentBadge")->parentItem();
  EXPECT_EQ(capsule->mapToItem(card, QPointF(capsule->width(), 0)).x(), card->width() - 24);

  click(item("recentRow:Song"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("dialogButton:Cancel"); }, kWait));
  EXPECT_EQ(text("dialogTitle"), "Pro Tools isn't running");
  click(item("dialogButton:Cancel"));
  EXPECT_TRUE(pickingScreen.proToolsDialogMessage().isEmpty());
  EXPECT_TRUE(chosen.empty());

  // The remove button shows on hover and removes only its own entry, without opening it.
  QTest::mouseMove(&window, centre(item("recentRow:Mix")));
  QQuickItem* remove = find(item("recentRow:Mix"), "removeRecent");
  ASSERT_TRUE(QTest::qWaitFor([&] { return remove->opacity() > 0.99; }, kWait));
  click(remove);
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed.at(0).at(0).toString(), "B");
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(pickingScreen.proToolsDialogMessage().isEmpty());

  // Assistive tools remove a card without hovering it, through its named action, and open none.
  QTest::mouseMove(&window, QPoint(1, 1));
  QAccessibleInterface* song = QAccessible::queryAccessibleInterface(item("recentRow:Song"));
  ASSERT_NE(song, nullptr);
  ASSERT_NE(song->actionInterface(), nullptr);
  EXPECT_TRUE(song->actionInterface()->actionNames().contains("Remove from Recents"));
  song->actionInterface()->doAction("Remove from Recents");
  ASSERT_EQ(removed.count(), 2);
  EXPECT_EQ(removed.at(1).at(0).toString(), "A");
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(pickingScreen.proToolsDialogMessage().isEmpty());

  view->setProperty("recents", QVariantList{});
  EXPECT_TRUE(shows("recentsEmptyState"));
}

TEST_F(HomeViewTest, AFailedExportOpenKeepsHomeAndItsDialogSaysWhy) {
  proToolsRunning = true;
  const QVariantMap gone{{"id", "C"}, {"name", "Gone"}, {"path", "/sessions/Gone.ptx"}, {"operation", "export"},
                         {"tracksCount", 4}, {"openedAt", now}};
  open(1300, {gone});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("recentRow:Gone"); }, kWait));
  click(item("recentRow:Gone"));
  settle();

  // The dialog is a popup over the window; its card is its content.
  auto* popup = view->findChild<QObject*>("sessionPickerErrorDialog");
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, kWait));
  auto* dialog = popup->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(dialog, nullptr);
  QQuickItem* ok = find(dialog, "dialogButton:OK");
  ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isVisible(); }, kWait));
  EXPECT_EQ(find(dialog, "dialogTitle")->property("text").toString(), "Couldn't open that session");
  EXPECT_THAT(find(dialog, "dialogMessage")->property("text").toString().toStdString(),
              ::testing::HasSubstr("no such session"));
  EXPECT_TRUE(chosen.empty()) << "the panel stays on Home";
  click(ok);
  EXPECT_TRUE(pickingScreen.sessionPickerError().isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ok->isVisible(); }, kWait));
}

// As the panel widens to the wide layout the title comes down from the top edge and the recents
// rise from the bottom as they fade in; a narrowing panel drops them at once, as it changes without
// animation; with reduce motion they come at once too, in their places.
TEST_F(HomeViewTest, TheTitleAndTheRecentsFadeInFromTheirEdgesOrAtOnceWithReduceMotion) {
  PanelLayoutWidth widthClass;
  open(1300, {}, &widthClass);
  const auto atRest = [&] { return ::testsupport::fadesAtRest(window.contentItem()); };
  ASSERT_TRUE(QTest::qWaitFor(atRest, kWait));
  QQuickItem* title = item("screenTitle");
  QQuickItem* shelf = item("recentsShelf");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(shelf, nullptr);
  // How far an item is drawn from its place in the layout (its transition's offset).
  const auto offset = [](QQuickItem* each) {
    return each->mapToScene({0, 0}).y() - each->parentItem()->mapToScene({0, 0}).y() - each->y();
  };
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    theme.setReduceMotion(reduce);
    widthClass.setWidth(900);
    EXPECT_FALSE(shows("screenTitle") || shows("recentsShelf")) << "gone at once";

    widthClass.setWidth(1300);
    ASSERT_TRUE(title->isVisible());
    if (reduce) {
      EXPECT_EQ(title->opacity(), 1) << "at once";
      EXPECT_EQ(shelf->opacity(), 1) << "at once";
      EXPECT_NEAR(offset(title), 0, 0.01) << "in its place";
      EXPECT_NEAR(offset(shelf), 0, 0.01) << "in its place";
    } else {
      EXPECT_LT(title->opacity(), 1);
      EXPECT_LT(shelf->opacity(), 1);
      EXPECT_LT(offset(title), -5) << "above its place";
      EXPECT_GT(offset(shelf), 5) << "below its place";
    }
    ASSERT_TRUE(QTest::qWaitFor(atRest, kWait));
    EXPECT_EQ(title->opacity(), 1);
    EXPECT_NEAR(offset(title), 0, 0.01);
    EXPECT_NEAR(offset(shelf), 0, 0.01);
  }
}

TEST_F(HomeViewTest, LayoutFollowsThePanelWidth) {
  struct Case {
    int width;
    bool header, title, recents, inRow;
    double dropZoneHeight;
  };
  for (const Case& c : {Case{1300, true, true, true, true, 150}, Case{900, true, false, false, false, 150},
                        Case{600, false, false, false, false, 120}}) {
    SCOPED_TRACE(c.width);
    open(c.width);
    QTest::qWait(0);
    EXPECT_EQ(pickingScreen.layoutWidth(), c.width == 1300 ? "regular" : c.width == 900 ? "compact" : "narrow");
    EXPECT_EQ(shows("homeHeader"), c.header);
    // The title and the recents come and go with a fade.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows("screenTitle") == c.title && shows("recentsShelf") == c.recents; }, kWait));
    const double importY = item("importSection")->mapToScene({0, 0}).y();
    const double exportY = item("exportSection")->mapToScene({0, 0}).y();
    EXPECT_EQ(importY == exportY, c.inRow);
    EXPECT_EQ(item("chooseImport")->height(), c.dropZoneHeight);
    EXPECT_LE(item("exportSection")->mapToScene({0, 0}).x() + item("exportSection")->width(), c.width);
  }
}

// The home screen on a clock the test steps: what moves, moves over the frames looked at.
class HomeMotionTest : public HomeViewTest {
 protected:
  HomeMotionTest() : animationsGoing(keepQmlAnimationsGoing(engine)) {}

  // Live sessions, so the current-session cards take the hover.
  void openSession() {
    SessionInfo song;
    song.name = "Song";
    song.path = folder.path() / "Song.ptx";
    session.fixedCurrent = song;
    session.add(*song.path, {});
    pickingScreen.sessionChanged();
  }
  // A value of a part as numbers: a colour's four channels, or a number.
  static std::vector<double> reading(QQuickItem* part, const char* property) {
    QVariant value;
    if (QByteArray(property).startsWith("border.")) {
      value = part->property("border").value<QObject*>()->property(property + 7);
    } else {
      value = part->property(property);
    }
    if (value.metaType() == QMetaType::fromType<QColor>()) {
      const QColor colour = value.value<QColor>();
      return {colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF()};
    }
    return {value.toDouble()};
  }
  // How far `now` has come from `from` towards `to`, on the channel that changes most.
  static double progress(const std::vector<double>& from, const std::vector<double>& now,
                         const std::vector<double>& to) {
    std::size_t most = 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
      if (std::abs(to[i] - from[i]) > std::abs(to[most] - from[most])) most = i;
    }
    return to[most] == from[most] ? 1 : (now[most] - from[most]) / (to[most] - from[most]);
  }
  void hover(QQuickItem* target) { QTest::mouseMove(&window, centre(target)); }
  void leave() { QTest::mouseMove(&window, QPoint(1, 1)); }

  SteppedFrames frames;
  std::unique_ptr<QObject> animationsGoing;
};

// A hover changes the fill, the outline, the symbol and (on a recent) the badge's outline and the
// remove button, and every one of them eases out over 0.15 s: a third of the way in each is
// part of the way there, and it is there once the 0.15 s are over.
TEST_F(HomeMotionTest, EveryHoverDependentPartEasesOutOverTheHover) {
  struct Part {
    const char* card;
    const char* part;
    const char* property;
  };
  const std::vector<Part> parts{
      {"chooseImport", "dropZoneShape", "color"},
      {"chooseImport", "dropZoneShape", "border.color"},
      {"chooseOrganize", "cardShape", "color"},
      {"chooseOrganize", "cardShape", "border.color"},
      {"chooseOrganize", "cardSymbol", "color"},
      {"organizeOpenSession", "rowShape", "color"},
      {"organizeOpenSession", "rowShape", "border.color"},
      {"organizeOpenSession", "rowSymbol", "color"},
      {"organizeOpenSession", "rowSymbol", "scale"},
      {"recentRow:Song", "recentShape", "border.color"},
      {"recentRow:Song", "recentBadgeShape", "border.color"},
      {"recentRow:Song", "removeRecent", "opacity"},
  };
  openSession();
  open(1300, {QVariantMap{{"id", "A"}, {"name", "Song"}, {"path", "/sessions/Song.ptx"}, {"operation", "organize"},
                          {"tracksCount", 1}, {"openedAt", now}}});
  leave();
  frames.step(500);
  for (const Part& each : parts) {
    SCOPED_TRACE(std::string(each.card) + " " + each.part + " " + each.property);
    QQuickItem* card = item(each.card);
    ASSERT_NE(card, nullptr);
    QQuickItem* part = find(card, each.part);
    ASSERT_NE(part, nullptr);
    const std::vector<double> rest = reading(part, each.property);
    hover(card);
    const std::vector<double> started = reading(part, each.property);
    frames.step(48);
    const std::vector<double> early = reading(part, each.property);
    frames.step(110);
    const std::vector<double> hovered = reading(part, each.property);
    ASSERT_NE(rest, hovered) << "the hover changes it";
    EXPECT_NEAR(progress(rest, started, hovered), 0, 0.05) << "nothing moves before a frame";
    EXPECT_GT(progress(rest, early, hovered), 0.2) << "under way a third of the time in";
    EXPECT_LT(progress(rest, early, hovered), 0.9) << "not there yet";
    leave();
    frames.step(48);
    EXPECT_GT(progress(hovered, reading(part, each.property), rest), 0.2) << "leaving eases back";
    EXPECT_LT(progress(hovered, reading(part, each.property), rest), 0.9);
    frames.step(110);
    EXPECT_EQ(reading(part, each.property), rest) << "back at rest after 0.15 s";
  }
}

// A file drag over the drop zone turns its icon from the secondary colour to the accent and its
// fill, outline and subtitle change, easing in and out over 0.2 s (halfway at 0.1 s), and back as
// the drag leaves.
TEST_F(HomeMotionTest, AFileDragEasesTheDropZoneInAndOut) {
  open(1300);
  frames.step(500);
  QQuickItem* zone = item("chooseImport");
  QQuickItem* icon = item("dropZoneIcon");
  QQuickItem* shape = item("dropZoneShape");
  QQuickItem* subtitle = item("dropZoneSubtitle");
  EXPECT_EQ(icon->property("color").value<QColor>(), theme.secondaryText()) << "the secondary colour at rest";

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString((folder.path() / "a.wav").string()))});
  const QPoint at = centre(zone);
  struct Look {
    QQuickItem* part;
    const char* property;
    std::vector<double> rest;
  };
  const std::vector<Look> looks{{icon, "color", reading(icon, "color")},
                                {shape, "color", reading(shape, "color")},
                                {shape, "border.color", reading(shape, "border.color")},
                                {shape, "border.width", reading(shape, "border.width")},
                                {subtitle, "opacity", reading(subtitle, "opacity")}};
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &move);
  ASSERT_TRUE(zone->property("isTargeted").toBool());
  // The pointer is over the card too: the drag's ease is the one that plays.
  frames.step(100);
  std::vector<std::vector<double>> halfway;
  for (const Look& look : looks) halfway.push_back(reading(look.part, look.property));
  frames.step(120);
  EXPECT_EQ(icon->property("color").value<QColor>(), theme.accent()) << "the accent while a drag is over it";
  for (std::size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(looks[i].property);
    const std::vector<double> targeted = reading(looks[i].part, looks[i].property);
    ASSERT_NE(targeted, looks[i].rest);
    EXPECT_NEAR(progress(looks[i].rest, halfway[i], targeted), 0.5, 0.2) << "halfway at half the time";
  }

  QDragLeaveEvent leaveEvent;
  QCoreApplication::sendEvent(&window, &leaveEvent);
  frames.step(100);
  EXPECT_NE(icon->property("color").value<QColor>(), theme.accent()) << "on its way back";
  frames.step(120);
  EXPECT_EQ(icon->property("color").value<QColor>(), theme.secondaryText());
}

// The status dot turns to the accent on the structural spring as the session becomes usable: under
// way within three frames, a little past the accent (an underdamped spring) and then at rest on
// it; with reduce motion at once.
TEST_F(HomeMotionTest, TheStatusDotSpringsToTheAccentOrTurnsAtOnce) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    theme.setReduceMotion(reduce);
    session.fixedCurrent.reset();
    open(1300);
    pickingScreen.sessionChanged();
    frames.step(1000);
    QQuickItem* dot = find(item("chooseExport"), "statusDot");
    ASSERT_NE(dot, nullptr);
    const QColor idle = dot->property("color").value<QColor>();
    ASSERT_NE(idle, theme.accent());
    openSession();
    if (reduce) {
      EXPECT_EQ(dot->property("color").value<QColor>(), theme.accent()) << "at once";
      continue;
    }
    EXPECT_EQ(dot->property("color").value<QColor>(), idle) << "nothing moves before a frame";
    frames.step(48);
    const double early = dot->property("liveness").toDouble();
    EXPECT_GT(early, 15);
    EXPECT_LT(early, 90);
    double highest = 0;
    for (int t = 48; t < 1000; t += 16) {
      frames.step(16);
      highest = std::max(highest, dot->property("liveness").toDouble());
    }
    EXPECT_GT(highest, 100.5) << "the structural spring overshoots a little";
    EXPECT_LT(highest, 106);
    EXPECT_EQ(dot->property("color").value<QColor>(), theme.accent()) << "at rest within a second";
  }
}

// Widening the panel glides the three sections from stacked to side by side, opens the header and
// brings the title in from the top on the structural spring; narrowing it, or any change with
// reduce motion, lands at once.
TEST_F(HomeMotionTest, AWideningPanelGlidesTheWorkflowsIntoPlaceANarrowingOneLandsAtOnce) {
  struct Change {
    const char* what;
    int from;
    int to;
    bool reduce;
    // The parts on their way a few frames in; none: every part lands at once.
    std::vector<std::string> gliding;
  };
  const std::vector<Change> changes{
      {"compact to regular", 900, 1300, false, {"export x", "export y", "title opacity", "title offset"}},
      {"narrow to compact", 600, 900, false, {"export y", "header height", "header opacity"}},
      {"regular to compact", 1300, 900, false, {}},
      {"compact to narrow", 900, 600, false, {}},
      {"compact to regular with reduce motion", 900, 1300, true, {}},
      {"narrow to compact with reduce motion", 600, 900, true, {}},
  };
  // Where each moving part is drawn: the export section's place in the workflows, the header's
  // height and opacity, the title's opacity and its offset from its place.
  const auto look = [&] {
    QQuickItem* exportSection = item("exportSection");
    QQuickItem* header = item("homeHeader");
    QQuickItem* title = item("screenTitle");
    const QPointF place = exportSection->mapToItem(item("workflows"), QPointF(0, 0));
    const double titleOffset =
        title->mapToScene({0, 0}).y() - title->parentItem()->mapToScene({0, 0}).y() - title->y();
    return std::map<std::string, double>{{"export x", place.x()},
                                         {"export y", place.y()},
                                         {"header height", header->isVisible() ? header->height() : 0},
                                         {"header opacity", header->isVisible() ? header->opacity() : 0},
                                         {"title opacity", title->isVisible() ? title->opacity() : 0},
                                         {"title offset", titleOffset}};
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    theme.setReduceMotion(change.reduce);
    PanelLayoutWidth widthClass;
    open(change.from, {}, &widthClass);
    frames.step(1500);
    window.resize(std::max(change.from, change.to), 800);
    view->setSize(QSizeF(change.to, 800));
    // The same width in the old class first: the change of class alone is looked at.
    const auto resized = look();
    widthClass.setWidth(change.to);
    frames.step(16);
    const auto started = look();
    frames.step(64);
    const auto under = look();
    frames.step(1500);
    const auto after = look();
    ASSERT_NE(resized, after) << "the class moved something";
    if (change.gliding.empty()) {
      EXPECT_EQ(started, after) << "at once";
      continue;
    }
    for (const std::string& part : change.gliding) {
      SCOPED_TRACE(part);
      ASSERT_NE(after.at(part), resized.at(part)) << "it moves";
      const double done = (under.at(part) - resized.at(part)) / (after.at(part) - resized.at(part));
      EXPECT_GT(done, 0.05) << "on its way";
      EXPECT_LT(done, 0.95) << "not there yet";
    }
  }
}

}  // namespace
}  // namespace orvin2

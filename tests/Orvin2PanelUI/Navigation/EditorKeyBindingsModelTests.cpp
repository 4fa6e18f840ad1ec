// The shortcuts list as the settings window shows it: rows with display texts and what the user
// changed, recording (never Escape), resetting, and a change made through one panel's defaults
// reaching another panel's list on the event loop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVariantMap>

#include "Orvin2PanelUI/Navigation/EditorKeyBindingsModel.h"
#include "OrvinEditorEngine/Models/KeyShortcut.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

using orvin::editor::EventModifiers;

// An action that is not listed gives an empty map, whose values read as an empty text and false; a
// check of the shortcut text therefore also proves that the row exists.
QVariantMap rowFor(const EditorKeyBindingsModel& model, const QString& action) {
  for (const QVariant& row : model.shortcuts()) {
    if (row.toMap().value("action").toString() == action) return row.toMap();
  }
  return {};
}

// Order matters: the folder comes first because both defaults open in it, and each model is built
// on defaults declared above it, so the models are destroyed before what they use.
class EditorKeyBindingsModelTest : public ::testing::Test {
 protected:
  testsupport::TemporaryFolder folder_{"key-bindings-model"};
  // Two panels of one process, each with its own defaults object of the one suite.
  platform::Defaults defaults7_{"com.varda-co.orvin2", folder_.path()};
  platform::Defaults defaults8_{"com.varda-co.orvin2", folder_.path()};
  EditorKeyBindingsModel panel7_{defaults7_};
  EditorKeyBindingsModel panel8_{defaults8_};
};

TEST_F(EditorKeyBindingsModelTest, ListsEveryActionWithItsShortcut) {
  EXPECT_EQ(panel7_.shortcuts().size(), 24);
  // The whole row is compared, so adding a key to it fails here.
  EXPECT_EQ(rowFor(panel7_, "trimLeadingSilence"),
            (QVariantMap{{"action", "trimLeadingSilence"},
                         {"title", "Trim leading silence"},
                         {"shortcut", QString::fromUtf8("Ctrl+Alt+L")},
                         {"isOverridden", false}}));
  EXPECT_EQ(rowFor(panel7_, "clearSelection").value("shortcut").toString(), QString::fromUtf8("Esc"));
}

TEST_F(EditorKeyBindingsModelTest, ARecordingInOnePanelReRendersTheOther) {
  int changes8 = 0;
  QObject::connect(&panel8_, &EditorKeyBindingsModel::changed, [&] { ++changes8; });

  // Caps lock is passed along with command and must be dropped: the other panel shows Ctrl+K.
  panel7_.record("splitAtPlayhead", "K", static_cast<int>(EventModifiers::command | EventModifiers::capsLock));
  EXPECT_EQ(changes8, 0) << "delivered on the event loop, not inside the writer's call";
  QCoreApplication::processEvents();
  EXPECT_EQ(changes8, 1);
  EXPECT_EQ(rowFor(panel8_, "splitAtPlayhead").value("shortcut").toString(), QString::fromUtf8("Ctrl+K"));
  EXPECT_TRUE(rowFor(panel8_, "splitAtPlayhead").value("isOverridden").toBool());

  // The way back: the second panel writes and the first has to follow.
  panel8_.resetToDefault("splitAtPlayhead");
  QCoreApplication::processEvents();
  EXPECT_EQ(rowFor(panel7_, "splitAtPlayhead").value("shortcut").toString(), QString::fromUtf8("Ctrl+E"));
  EXPECT_FALSE(rowFor(panel7_, "splitAtPlayhead").value("isOverridden").toBool());
}

TEST_F(EditorKeyBindingsModelTest, EscapeUnknownActionsAndEmptyKeysAreNotRecorded) {
  // Escape is refused with Shift as well as alone, although a stored Shift+Escape is accepted when
  // read.
  panel7_.record("addMarker", QString::fromUtf8("\x1b"), 0);
  panel7_.record("addMarker", QString::fromUtf8("\x1b"), static_cast<int>(EventModifiers::shift));
  panel7_.record("noSuchAction", "k", 0);
  panel7_.record("addMarker", "", 0);
  // Refused input writes nothing at all, so the key is still absent rather than holding an empty
  // object.
  EXPECT_FALSE(defaults7_.object(EditorKeyBindingsSetting::kDefaultsKey));
  EXPECT_EQ(rowFor(panel7_, "addMarker").value("shortcut").toString(), "M");

  // Records a valid key first so that there is something to clear. Resetting everything stores an
  // empty text; it does not remove the key.
  panel7_.record("addMarker", "k", 0);
  panel7_.resetAll();
  EXPECT_EQ(defaults7_.string(EditorKeyBindingsSetting::kDefaultsKey), "");
}

}  // namespace
}  // namespace orvin2

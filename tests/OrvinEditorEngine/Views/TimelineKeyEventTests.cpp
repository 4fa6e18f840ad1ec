// Key presses as the window system delivers them reach the editor's 24 actions through the default
// bindings: Ctrl is command, Alt option, Meta control, and a shifted key reads as its unshifted cap.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "OrvinEditorEngine/Models/KeyShortcut.h"
#include "OrvinEditorEngine/Models/TimelineKeyBindings.h"
#include "OrvinEditorEngine/Views/TimelineKeyEvent.h"

namespace orvin::editor {
namespace {

using enum TimelineShortcut;

// Takes a key press the whole way: Qt event, the editor's event data, chord, then the default
// bindings looked up from chord to action. Nothing comes back both when the key makes no chord and
// when no action is bound to it.
std::optional<TimelineShortcut> actionOf(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
  const auto chord = KeyShortcut::from(timelineKeyEventData(event));
  if (!chord) return std::nullopt;
  // Kept in a local so that the iterator found below stays valid until its action is returned.
  const auto lookup = TimelineKeyBindings::defaults().reverseMap();
  const auto found = lookup.find(*chord);
  if (found == lookup.end()) return std::nullopt;
  return found->second;
}

TEST(TimelineKeyEventTest, QtKeyPressesReachTheTwentyFourActions) {
  const auto ctrl = Qt::ControlModifier;
  const auto alt = Qt::AltModifier;
  const auto shift = Qt::ShiftModifier;
  const auto none = Qt::NoModifier;
  // Modifiers must match exactly: L alone serves three actions, with Ctrl, with Ctrl+Alt and with
  // Ctrl+Alt+Shift.
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    // With Ctrl the text no longer names the letter: E, the fifth letter, arrives as \x05 and L,
    // the twelfth, as \x0c. The letter must then come from the key code.
    QString text;
    TimelineShortcut action;
  };
  // Texts as X11 delivers them: Ctrl turns letters into control characters.
  const Case cases[] = {
      {Qt::Key_Space, none, " ", playPause},
      {Qt::Key_Period, ctrl, ".", stop},
      {Qt::Key_Return, none, "\r", goToStart},
      {Qt::Key_Return, ctrl, "\r", goToEnd},
      {Qt::Key_Left, none, "", nudgeBackward},
      {Qt::Key_Right, none, "", nudgeForward},
      {Qt::Key_Backspace, none, "\b", deleteClip},
      {Qt::Key_E, ctrl, "\x05", splitAtPlayhead},
      {Qt::Key_L, ctrl | alt, "\x0c", trimLeadingSilence},
      {Qt::Key_L, ctrl | alt | shift, "\x0c", trimTrailingSilence},
      {Qt::Key_M, none, "m", addMarker},
      {Qt::Key_Right, alt, "", nextMarker},
      {Qt::Key_Left, alt, "", previousMarker},
      {Qt::Key_Backspace, alt, "\b", deleteNearestMarker},
      {Qt::Key_F, ctrl | shift, "\x06", toggleFollow},
      {Qt::Key_L, ctrl, "\x0c", toggleLoop},
      {Qt::Key_Equal, ctrl, "=", zoomIn},
      {Qt::Key_Minus, ctrl, "-", zoomOut},
      {Qt::Key_Z, none, "z", zoomToSelection},
      {Qt::Key_Equal, ctrl | alt, "=", verticalZoomIn},
      {Qt::Key_Minus, ctrl | alt, "-", verticalZoomOut},
      {Qt::Key_Escape, none, "\x1b", clearSelection},
      {Qt::Key_S, none, "s", soloSelection},
      {Qt::Key_G, ctrl | shift, "\x07", toggleSnap},
  };
  std::set<TimelineShortcut> reached;
  for (const Case& c : cases) {
    EXPECT_EQ(actionOf(c.key, c.modifiers, c.text), c.action) << platform::rawValue(c.action);
    reached.insert(c.action);
  }
  // The set drops duplicates, so a table that named one action twice in its 24 rows would give 23
  // here.
  EXPECT_EQ(reached.size(), 24u);
}

TEST(TimelineKeyEventTest, ReadsModifiersAndKeysAsTheEditorNamesThem) {
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::optional<KeyShortcut> chord;
  };
  // Qt reports what Shift produces: Shift and = arrive as Key_Plus, Shift+Tab as Key_Backtab. The
  // key is turned back into its unshifted cap while shift stays in the chord. The keypad's plus is
  // a key of its own, so it is left as it is. Key_Eacute has the code of the capital letter, but
  // the chord holds the small one.
  const Case cases[] = {
      {"Shift+= is = with shift", Qt::Key_Plus, Qt::ShiftModifier | Qt::ControlModifier, "+",
       KeyShortcut("=", EventModifiers(EventModifiers::shift | EventModifiers::command))},
      {"keypad plus stays plus", Qt::Key_Plus, Qt::KeypadModifier, "+", KeyShortcut("+")},
      {"Meta is control", Qt::Key_Up, Qt::MetaModifier | Qt::ShiftModifier, "",
       KeyShortcut(KeyEquivalent::upArrow, EventModifiers(EventModifiers::control | EventModifiers::shift))},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", KeyShortcut(KeyEquivalent::tab, EventModifiers(EventModifiers::shift))},
      {"a letter of another layout", Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\u00E9"), KeyShortcut("\u00E9")},
      {"a modifier key alone", Qt::Key_Control, Qt::ControlModifier, "", std::nullopt},
  };
  for (const Case& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    // Both sides are optionals, so the same comparison covers the modifier pressed alone, where no
    // chord is expected.
    EXPECT_EQ(KeyShortcut::from(timelineKeyEventData(event)), c.chord) << c.what;
  }
}

}  // namespace
}  // namespace orvin::editor

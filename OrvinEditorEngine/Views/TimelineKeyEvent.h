// TimelineKeyEvent: reads a window-system key press as the editor's KeyEventData, so that the
// timeline finds the chord of a key (KeyShortcut::from) the same way for keys typed by a person
// and for events made by a test.
//
// The editor's chords name modifiers as its users know them from the workstation: the window
// system's Ctrl is command, Alt is option and Meta (the logo key) is control; Shift is shift. The
// key becomes the US ANSI keyboard's virtual key code: named keys (Return, Tab, Space, Backspace,
// Escape, Home, End, Delete, Page Up/Down, the arrows) by name; character keys by the character on
// the key cap, found on the main keys of the US layout, or on its keypad for keypad keys. A key
// that layout lacks (a character of another layout) has no code and is named by its text alone.
//
// Pure; any thread.
#pragma once

#include <QtCore/qnamespace.h>

#include "OrvinEditorEngine/Models/KeyEventData.h"

class QKeyEvent;

namespace orvin::editor {

KeyEventData timelineKeyEventData(const QKeyEvent& event);

// The modifier flags of a pointer or key event, named as above; what the timeline's gestures read
// at the moment they decide.
platform::EventFlags timelineModifierFlags(Qt::KeyboardModifiers modifiers);

}  // namespace orvin::editor

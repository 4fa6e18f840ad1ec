// The timeline's key bindings as a Qt value, so a screen can hand them to the timeline through a
// QML binding (MultiTrackLayoutItem.keyBindings) and every change of the stored bindings reaches it.
#pragma once

#include <QMetaType>

#include "OrvinEditorEngine/Models/TimelineKeyBindings.h"

Q_DECLARE_METATYPE(orvin::editor::TimelineKeyBindings)

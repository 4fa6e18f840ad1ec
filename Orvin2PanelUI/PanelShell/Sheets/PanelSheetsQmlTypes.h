// PanelSheetsQmlTypes: the sheets' items the views place themselves, declared to the panel's QML
// module from the library that builds them: the Escape monitor a screen puts behind its content,
// the print shortcut monitor the root view puts behind its own, the timeline's first focus the
// workspace window puts behind the editor, and the stored settings views read and write.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Orvin2PanelUI/PanelShell/Sheets/PanelEscapeMonitor.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelPrintShortcutMonitor.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelTimelineInitialFocus.h"
#include "Orvin2PanelUI/PanelShell/Sheets/StoredSetting.h"

namespace orvin2 {

struct PanelEscapeMonitorQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::PanelEscapeMonitor)
  QML_NAMED_ELEMENT(PanelEscapeMonitor)
};

struct PanelPrintShortcutMonitorQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::PanelPrintShortcutMonitor)
  QML_NAMED_ELEMENT(PanelPrintShortcutMonitor)
};

struct PanelTimelineInitialFocusQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::PanelTimelineInitialFocus)
  QML_NAMED_ELEMENT(PanelTimelineInitialFocus)
};

struct StoredSettingQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::StoredSetting)
  QML_NAMED_ELEMENT(StoredSetting)
};

}  // namespace orvin2

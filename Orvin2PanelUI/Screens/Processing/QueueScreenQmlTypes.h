// QueueScreenQmlTypes: the processing screen's C++ objects, declared to the panel's QML module from
// the library that builds them: the screen over the queue, and its job list.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Orvin2PanelUI/Screens/Processing/ProcessingScreen.h"
#include "Orvin2PanelUI/Screens/Processing/QueueJobListModel.h"

namespace orvin2 {

struct ProcessingScreenQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::ProcessingScreen)
  QML_NAMED_ELEMENT(ProcessingScreen)
};

struct QueueJobListModelQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::QueueJobListModel)
  QML_NAMED_ELEMENT(QueueJobListModel)
  QML_UNCREATABLE("The processing screen owns its job list.")
};

}  // namespace orvin2

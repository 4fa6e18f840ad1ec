// ImportScreensQmlTypes: the import screens' C++ helpers, declared to the panel's QML module from the
// library that builds them: the rules' kit (one per engine) and the spot position entry's state.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Orvin2PanelUI/Screens/Import/ImportScreensKit.h"
#include "Orvin2PanelUI/Screens/Import/SpotPositionFieldModel.h"

namespace orvin2 {

struct ImportScreensKitQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::ImportScreensKit)
  QML_NAMED_ELEMENT(ImportScreensKit)
  QML_SINGLETON
};

struct SpotPositionFieldModelQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::SpotPositionFieldModel)
  QML_NAMED_ELEMENT(SpotPositionFieldModel)
};

}  // namespace orvin2

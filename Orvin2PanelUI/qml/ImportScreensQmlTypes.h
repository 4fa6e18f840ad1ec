// ImportScreensQmlTypes: the import screens' C++ helpers, declared to the panel's QML module from the
// library that builds them: the rules' kit (one per engine).
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Orvin2PanelUI/SharedViews/ImportScreens/ImportScreensKit.h"

namespace orvin2 {

struct ImportScreensKitQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::ImportScreensKit)
  QML_NAMED_ELEMENT(ImportScreensKit)
  QML_SINGLETON
};

}  // namespace orvin2

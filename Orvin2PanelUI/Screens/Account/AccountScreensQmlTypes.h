// AccountScreensQmlTypes: the account screens' models and items the views make themselves,
// declared to the panel's QML module from the library that builds them.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Orvin2PanelUI/Screens/Account/PanelTabMonitor.h"
#include "Orvin2PanelUI/Screens/Account/SignInFormModel.h"
#include "Orvin2PanelUI/Screens/Account/VerifyCodeModel.h"

namespace orvin2 {

struct SignInFormModelQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::SignInFormModel)
  QML_NAMED_ELEMENT(SignInFormModel)
};

struct VerifyCodeModelQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::VerifyCodeModel)
  QML_NAMED_ELEMENT(VerifyCodeModel)
};

struct PanelTabMonitorQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::PanelTabMonitor)
  QML_NAMED_ELEMENT(PanelTabMonitor)
};

}  // namespace orvin2

// RoutingPickersQmlTypes: the routing pickers' C++ items and helpers, declared to the panel's QML
// module from the library that builds them: the picker popover host and the pickers' kit (one per
// engine), the search focus item, the route list's model, and the routing toolbar's and export
// refresh button's actions.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "Orvin2PanelUI/Controls/Routing/PanelPickerPopover.h"
#include "Orvin2PanelUI/Controls/Routing/PanelPopoverSearchFocus.h"
#include "Orvin2PanelUI/Controls/Routing/RefreshExportAction.h"
#include "Orvin2PanelUI/Controls/Routing/RoutePickerListModel.h"
#include "Orvin2PanelUI/Controls/Routing/RoutingPickerKit.h"
#include "Orvin2PanelUI/Controls/Routing/RoutingToolbarActions.h"

namespace orvin2 {

struct PanelPickerPopoverQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::PanelPickerPopover)
  QML_NAMED_ELEMENT(PanelPickerPopover)
  QML_SINGLETON
};

struct RoutingPickerKitQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::RoutingPickerKit)
  QML_NAMED_ELEMENT(RoutingPickerKit)
  QML_SINGLETON
};

struct PanelPopoverSearchFocusQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::PanelPopoverSearchFocus)
  QML_NAMED_ELEMENT(PanelPopoverSearchFocus)
};

struct RoutePickerListModelQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::RoutePickerListModel)
  QML_NAMED_ELEMENT(RoutePickerListModel)
};

struct RoutingToolbarActionsQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::RoutingToolbarActions)
  QML_NAMED_ELEMENT(RoutingToolbarActions)
};

struct RefreshExportActionQmlType {
  Q_GADGET
  QML_FOREIGN(orvin2::RefreshExportAction)
  QML_NAMED_ELEMENT(RefreshExportAction)
};

}  // namespace orvin2

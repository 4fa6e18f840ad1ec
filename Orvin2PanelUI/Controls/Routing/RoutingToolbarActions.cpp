/*
 * Exposes the routing toolbar's state and actions to QML by reading an import model and an editor
 * track listing on demand. Property values are computed from those two objects at each read
 * through RoutingToolbarRules, and a change signal from either is forwarded as this object's own
 * so that bindings read again. Actions write only to the import model. Either input may be absent,
 * in which case the getters fall back to empty or disabled values and the actions on tracks do
 * nothing.
 */
#include "Orvin2PanelUI/Controls/Routing/RoutingToolbarActions.h"

#include <QQuickItem>

#include "Orvin2PanelUI/Controls/Routing/ImportRoutingModel.h"
#include "Orvin2PanelUI/Controls/Routing/PanelPopoverSearchFocus.h"
#include "Orvin2PanelUI/Controls/Routing/RouteValues.h"
#include "Orvin2PanelUI/Controls/Routing/RoutingToolbarRules.h"

namespace orvin2 {

namespace {

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

RoutingToolbarActions::RoutingToolbarActions(QObject* parent) : QObject(parent) {}

QObject* RoutingToolbarActions::importModel() const { return model_.data(); }

void RoutingToolbarActions::setImportModel(QObject* model) {
  // The old model must be disconnected before the pointer is replaced; otherwise its changes would
  // keep refreshing a toolbar that no longer shows it.
  if (model_) disconnect(model_, nullptr, this, nullptr);
  // An object of another type casts to null, so it clears the model just as passing null does.
  model_ = qobject_cast<ImportRoutingModel*>(model);
  if (model_) connect(model_, &ImportRoutingModel::changed, this, &RoutingToolbarActions::changed);
  emit changed();
}

QObject* RoutingToolbarActions::engine() const { return engine_.data(); }

void RoutingToolbarActions::setEngine(QObject* engine) {
  if (engine_) disconnect(engine_, nullptr, this, nullptr);
  engine_ = qobject_cast<EditorTrackListing*>(engine);
  if (engine_) connect(engine_, &EditorTrackListing::changed, this, &RoutingToolbarActions::changed);
  emit changed();
}

std::vector<std::string> RoutingToolbarActions::trackIds() const {
  return engine_ ? engine_->trackIds() : std::vector<std::string>{};
}

int RoutingToolbarActions::selectedCount() const {
  return model_ ? static_cast<int>(model_->routingSelection().size()) : 0;
}

QString RoutingToolbarActions::counterText() const {
  return QString::fromStdString(RoutingToolbarRules::counterText(static_cast<std::size_t>(selectedCount())));
}

QString RoutingToolbarActions::selectAllTitle() const {
  const auto selection = model_ ? model_->routingSelection() : std::set<std::string>{};
  return qText(RoutingToolbarRules::selectAllTitle(trackIds(), selection));
}

QString RoutingToolbarActions::selectAllSymbol() const {
  // The symbol is derived from the title rather than from a second test of the selection, so the
  // two cannot disagree.
  return selectAllTitle() == qText(RoutingToolbarRules::kDeselectAllTitle) ? QStringLiteral("square.dashed")
                                                                         : QStringLiteral("checklist");
}

bool RoutingToolbarActions::selectAllEnabled() const { return model_ && !trackIds().empty(); }

QVariantList RoutingToolbarActions::assignBusItems() const {
  QVariantList items;
  if (!model_) return items;
  // The position in this list is the index that assign() expects, so both must build it with the
  // same rule.
  for (const auto& route : RoutingToolbarRules::assignBusItems(model_->routeDestinations())) {
    items.push_back(QVariantMap{{"title", QString::fromStdString(RouteOutput::scrubbedName(route.name))},
                                {"route", routevalues::toVariant(route)}});
  }
  return items;
}

bool RoutingToolbarActions::assignBusEnabled() const {
  if (!model_) return false;
  return RoutingToolbarRules::assignBusEnabled(model_->routingSelection().size(), model_->routeDestinations().size());
}

QString RoutingToolbarActions::assignBusHelp() const {
  if (!model_) return qText(RoutingToolbarRules::kAssignBusHelp);
  return qText(RoutingToolbarRules::assignBusHelp(model_->routeDestinations().size(), model_->isDiscoveringRoutes()));
}

void RoutingToolbarActions::toggleSelectAll(QQuickItem* focused) {
  // This test comes before the model checks, so the shortcut selects text in a focused field even
  // when no model or track is present.
  if (PanelPopoverSearchFocus::isEditableText(focused)) {
    // selectAll is called by name through the meta-object, so no C++ text input class is needed
    // here.
    QMetaObject::invokeMethod(focused, "selectAll");
    return;
  }
  if (!model_ || trackIds().empty()) return;
  model_->setRoutingSelection(RoutingToolbarRules::toggledSelection(trackIds(), model_->routingSelection()));
  // The anchor belongs to the selection just replaced; left in place, a later range selection
  // could start from it.
  model_->clearRoutingAnchor();
}

void RoutingToolbarActions::assign(int index) {
  if (!model_ || model_->routingSelection().empty()) return;
  // The sorted list is rebuilt because the model's own order may differ from the menu's. With
  // destinations B, A the menu shows A, B, and index 0 must assign A.
  const auto items = RoutingToolbarRules::assignBusItems(model_->routeDestinations());
  // The index comes from the view and the destinations may have shrunk since the menu was built,
  // so an index past the end is ignored. The negative test must precede the cast, which would turn
  // -1 into a huge number.
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
  model_->assignRouteToSelection(items[static_cast<std::size_t>(index)]);
}

void RoutingToolbarActions::clearRouting() {
  if (!model_) return;
  // nullopt stands for no destination; it takes the same route through the model as an assignment.
  model_->assignRouteToSelection(std::nullopt);
}

}  // namespace orvin2

/*
 * Builds and tears down the objects behind the root's sheets as one set. Both setters lead to
 * rebuild(), which drops the old set, makes a new one in dependency order and then signals.
 * Pointers taken from the getters therefore do not survive a change of navigation or queue.
 */
#include "Orvin2PanelUI/qml/PanelSheetsHost.h"

#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/Sheets/PanelImportWorkspace.h"
#include "Orvin2PanelUI/Sheets/PanelSettingsSheet.h"
#include "Orvin2PanelUI/Sheets/PanelSheets.h"
#include "Orvin2PanelUI/Sheets/PanelWorkflowSheet.h"

namespace orvin2 {

PanelSheetsHost::PanelSheetsHost(QObject* parent) : QObject(parent) {}

PanelSheetsHost::~PanelSheetsHost() { clear(); }

QObject* PanelSheetsHost::navigation() const { return navigation_; }

void PanelSheetsHost::setNavigation(QObject* navigation) {
  // An object of another type casts to null and is handled as if null had been handed. Handing the
  // same object again returns early, which keeps the existing sheets and their state.
  auto* typed = qobject_cast<PanelNavigation*>(navigation);
  if (typed == navigation_) return;
  navigation_ = typed;
  rebuild();
}

QObject* PanelSheetsHost::queue() const { return queue_; }

void PanelSheetsHost::setQueue(QObject* queue) {
  auto* typed = qobject_cast<PanelQueue*>(queue);
  if (typed == queue_) return;
  queue_ = typed;
  rebuild();
}

void PanelSheetsHost::chooseFromHomeScreen(const QString& state) {
  if (!navigator_) return;
  for (const AppState choice : {AppState::organize, AppState::exportScreen, AppState::import}) {
    // Compares with the stored key of each allowed choice, so any other AppState name is ignored.
    if (state.toStdString() == codingKey(choice)) navigator_->chooseFromHomeScreen(choice);
  }
}

QObject* PanelSheetsHost::sheetsObject() const { return sheets_.get(); }
QObject* PanelSheetsHost::workflowObject() const { return workflow_.get(); }
QObject* PanelSheetsHost::settingsObject() const { return settings_.get(); }

void PanelSheetsHost::clear() {
  // Dependents first: the commit holds the navigator and the sheets.
  importWorkspace_.reset();
  settings_.reset();
  workflow_.reset();
  sheets_.reset();
  navigator_.reset();
}

void PanelSheetsHost::rebuild() {
  clear();
  if (navigation_ != nullptr) {
    PanelNavigator::Services services;
    services.queue = queue_;
    navigator_ = std::make_unique<PanelNavigator>(*navigation_, std::move(services));
    sheets_ = std::make_unique<PanelSheets>(*navigation_, PanelSheets::Services{});
    PanelWorkflowSheet::Services workflowServices;
    workflowServices.queue = queue_;
    // The callback holds a bare navigator pointer. It stays valid because clear() destroys the
    // workflow sheet before the navigator; keep that order.
    workflow_ = std::make_unique<PanelWorkflowSheet>(*navigation_, std::move(workflowServices),
                                                     [navigator = navigator_.get()] { navigator->leaveToHome(); });
    settings_ = std::make_unique<PanelSettingsSheet>(*navigation_, PanelSettingsSheet::Services{});
    if (queue_ != nullptr) {
      importWorkspace_ = std::make_unique<PanelImportWorkspace>(*queue_, *navigator_, *sheets_);
    }
  }
  // Sent even when nothing was built, so that views drop the old pointers; it is the notify signal
  // of all five properties.
  emit navigationChanged();
}

}  // namespace orvin2

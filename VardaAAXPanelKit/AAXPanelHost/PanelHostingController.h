// PanelHostingController: the view controller a panel library hands the plug-in for one panel view
// (the AAXPanelViewControllerV1 record the plug-in sees), reference-counted across the boundary.
//
// Created, it holds the graph of its panel type and instance in the graph store and has its view
// context ready (PanelCallbacks::context with the panel type's task handler). Its view is built on
// the first rootItem() call: the panel's root content (a QML component) made in an engine of its
// own, with the per-view context object `panel` in its QML context and the view's PanelContext kept
// there for PanelContextKey, sized to the panel's default size; the plug-in then binds its size to
// the host's container. `panel` holds, before the root is made:
//   instanceID, panelName   the host's instance id and the panel's full name
//   graph                   the graph's view object (PanelGraph::viewObject), or null
//   closing                 where the views register their close actions (PanelCloseActions)
//   settingsDomain          the defaults domain of the views' persisted settings (PanelAppDefaults,
//                           opened afresh for each view); empty when there is none
// Each time the root comes into a window the graph hears of it (PanelGraph::viewDidAppear).
// Releasing the last reference tears it down: the close registry runs, the graph hold is released
// (the store keeps the graph for the grace period), and the view goes.
//
// Main thread only; a last release on another thread moves the teardown to the main thread.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QSizeF>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelCallbacks.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelCloseRegistry.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelGraphStore.h"

class QQmlContext;
class QQmlEngine;
class QQmlPropertyMap;

namespace platform {
class Defaults;
}

namespace varda::panelkit {

// What the controller needs of a panel type; PanelHosting.h derives it from the declaration.
struct PanelHostingDescription {
  PanelTypeKey type = nullptr;
  // The full name of the panel's identity, and its log subsystem.
  std::string panelName;
  std::string logSubsystem;
  // The suite of the views' persisted settings.
  std::string preferencesDomain;
  QSizeF defaultSize;
  platform::Clock::Duration graphGracePeriod{};
  // The QML text of the panel's root content.
  std::string rootViewQml;
  const std::type_info* graphType = &typeid(PanelNoGraph);
  PanelGraphStore::MakeGraph makeGraph = [] { return std::make_shared<PanelNoGraph>(); };
  // The panel type's drop-task handler; none by default.
  std::function<std::shared_ptr<PanelTaskHandler>()> taskHandler;
};

class PanelHostingController {
 public:
  // A new controller with one reference; the record is what crosses the boundary.
  static AAXPanelViewControllerV1* create(PanelHostingDescription description, PanelCallbacks callbacks,
                                          PanelGraphStore& store);
  // The controller behind a record this library made.
  static PanelHostingController& of(AAXPanelViewControllerV1* record);

  const PanelContext& panelContext() const { return context_; }
  PanelCloseRegistry& closing() { return closing_; }
  // The root item, built on the first call; null when the root content cannot be made.
  QQuickItem* rootItem();
  // The graph the view shows, once the view is built.
  const std::shared_ptr<PanelGraph>& graph() const { return graph_; }

 private:
  struct Record {
    AAXPanelViewControllerV1 record;
    PanelHostingController* controller;
  };

  PanelHostingController(PanelHostingDescription description, PanelCallbacks callbacks, PanelGraphStore& store);
  ~PanelHostingController();
  PanelHostingController(const PanelHostingController&) = delete;
  PanelHostingController& operator=(const PanelHostingController&) = delete;

  static void retainRecord(AAXPanelViewControllerV1* record);
  static void releaseRecord(AAXPanelViewControllerV1* record);
  static void* rootItemOfRecord(AAXPanelViewControllerV1* record);
  void tearDown();

  Record record_;
  std::atomic<int> references_{1};
  PanelHostingDescription description_;
  PanelCloseRegistry closing_;
  PanelCallbacks callbacks_;
  PanelContext context_;
  PanelGraphStore& store_;
  std::shared_ptr<PanelGraph> graph_;
  // The views' persisted settings, kept open while the view lives.
  std::shared_ptr<platform::Defaults> appDefaults_;
  bool viewLoaded_ = false;
  std::unique_ptr<QQmlEngine> engine_;
  QPointer<QQmlPropertyMap> panelObject_;
  QPointer<QQuickItem> root_;
};

}  // namespace varda::panelkit

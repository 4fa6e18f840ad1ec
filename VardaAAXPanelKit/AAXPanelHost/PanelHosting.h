// What the hosting layer reads of a panel declaration, with the kit's defaults:
//
//   T::rootViewQml()        the QML text of the panel's root content (required to host a view);
//                           it reads the per-view context object `panel` (see PanelHostingController)
//   T::Graph, T::makeGraph() the per-session graph and its factory (returning std::shared_ptr<Graph>);
//                           default PanelNoGraph, and a new Graph without a factory
//   T::kGraphGracePeriod    how long the store keeps the graph after the last view; default zero
//   T::taskHandler()        the panel's drop-task handler, handed to its views' context; default none
#pragma once

#include <chrono>
#include <concepts>
#include <memory>
#include <string>
#include <typeinfo>

#include "VardaAAXPanelKit/AAXPanel/PanelTaskHandler.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelGraphStore.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelHostingController.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelBuildManifest.h"

namespace varda::panelkit {

template <typename T>
concept HostablePanel = PanelDeclaration<T> && requires {
  { T::rootViewQml() } -> std::convertible_to<std::string_view>;
};

template <class Panel>
concept PanelDeclaresTaskHandler = requires {
  { Panel::taskHandler() } -> std::convertible_to<std::shared_ptr<PanelTaskHandler>>;
};

template <typename T>
struct PanelGraphOf {
  using type = PanelNoGraph;
};
template <typename T>
  requires requires { typename T::Graph; }
struct PanelGraphOf<T> {
  using type = typename T::Graph;
};

template <class Panel, class Graph>
concept PanelMakesItsGraph = requires {
  { Panel::makeGraph() } -> std::same_as<std::shared_ptr<Graph>>;
};

template <HostablePanel Panel>
platform::Clock::Duration panelGraphGracePeriod() {
  if constexpr (requires { Panel::kGraphGracePeriod; }) {
    return std::chrono::duration_cast<platform::Clock::Duration>(Panel::kGraphGracePeriod);
  } else {
    return platform::Clock::Duration::zero();
  }
}

template <HostablePanel Panel>
PanelHostingDescription panelHostingDescription() {
  using Graph = typename PanelGraphOf<Panel>::type;
  PanelHostingDescription description;
  description.type = panelTypeKeyOf<Panel>();
  const PanelIdentity& identity = Panel::identity();
  description.panelName = identity.names().full();
  description.logSubsystem = identity.logSubsystem();
  description.preferencesDomain = identity.preferencesDomain();
  const PanelSize size = Panel::appearance().defaultSize;
  description.defaultSize = QSizeF(size.width, size.height);
  description.graphGracePeriod = panelGraphGracePeriod<Panel>();
  description.rootViewQml = std::string(Panel::rootViewQml());
  description.graphType = &typeid(Graph);
  if constexpr (PanelDeclaresTaskHandler<Panel>) {
    description.taskHandler = [] { return std::shared_ptr<PanelTaskHandler>(Panel::taskHandler()); };
  }
  // A declaration's own factory serves only its own graph type (a declaration derived from another
  // that names another graph makes that graph itself).
  if constexpr (PanelMakesItsGraph<Panel, Graph>) {
    description.makeGraph = [] { return std::shared_ptr<PanelGraph>(Panel::makeGraph()); };
  } else {
    description.makeGraph = [] { return std::shared_ptr<PanelGraph>(std::make_shared<Graph>()); };
  }
  return description;
}

}  // namespace varda::panelkit

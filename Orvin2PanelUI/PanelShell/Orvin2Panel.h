// Orvin2Panel: the panel declaration the kit's export runtime is handed: the product's identity (the
// same values the plug-in declares to the host), its helper's packaging and its appearance, and
// that it handles no host drop tasks; its root content (the views' root, PanelRootView of the
// panel's QML module, which the panel library image carries); its per-session graph
// (Orvin2PanelGraph) with the graph's grace period, and the factory the kit asks for a graph (the
// parked one when a new instance may adopt it, else a fresh one).
//
// Static constants, built once on first use; any thread may read them. makeGraph() is the kit's,
// on the main thread; it is defined with the graph, in the panel library only.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "VardaAAXPanelKit/AAXPanelIdentity/PanelAppearance.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelHelper.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentity.h"

namespace orvin2 {

class Orvin2PanelGraph;

struct Orvin2Panel {
  using Graph = Orvin2PanelGraph;

  static constexpr std::string_view kPanelType = "Orvin2PanelUI.Orvin2Panel";
  // The panel answers no host drop task: the plug-in refuses them all.
  static constexpr bool kDeclaresTaskHandler = false;
  static constexpr std::chrono::seconds kGraphGracePeriod{5};

  static const varda::panelkit::PanelIdentity& identity();
  static varda::panelkit::PanelHelper helper();
  static varda::panelkit::PanelAppearance appearance();
  // The QML text of the panel's root content: the panel's root view, which reads the view's context
  // object `panel`.
  static std::string_view rootViewQml();
  static std::shared_ptr<Orvin2PanelGraph> makeGraph();
};

}  // namespace orvin2

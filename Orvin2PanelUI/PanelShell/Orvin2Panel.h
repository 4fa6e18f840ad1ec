// Orvin2Panel: the panel declaration the kit's export runtime is handed: the product's identity (the
// same values the plug-in declares to the host), its helper's packaging and its appearance, and
// that it handles no host drop tasks; its root content (the views' root, PanelRootView of the
// panel's QML module, which the panel library image carries) and the grace period of its
// per-session graph.
//
// Static constants, built once on first use; any thread may read them.
#pragma once

#include <chrono>
#include <string_view>

#include "VardaAAXPanelKit/AAXPanelIdentity/PanelAppearance.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelHelper.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentity.h"

namespace orvin2 {

struct Orvin2Panel {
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
};

}  // namespace orvin2

#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"

#include <cstdlib>

namespace orvin2 {

namespace {

using varda::panelkit::PanelIdentity;
using varda::panelkit::PanelNames;

// The literals satisfy the name rules; a failure is a programming error caught by the first test run.
PanelNames Orvin2PanelNames(std::string full, std::string shortName, std::optional<std::string> medium = std::nullopt) {
  std::optional<PanelNames> names = PanelNames::named(std::move(full), std::move(shortName), std::move(medium));
  if (!names) std::abort();
  return *names;
}

}  // namespace

const PanelIdentity& Orvin2Panel::identity() {
  static const PanelIdentity identity(
      Orvin2PanelNames("Orvin", "Orvn"), PanelIdentity::Manufacturer{"AVID", "Varda Co"},
      PanelIdentity::Product{"OV2P", "OV2N"}, "com.varda-co.aax.orvin2panel",
      PanelIdentity::InsertTwin::development(PanelIdentity::Product{"OV2I", "OV2S"},
                                             Orvin2PanelNames("Orvin (Insert)", "OvI", "Orvn In")),
      Orvin2PanelNames("Orvin Panel", "Orvn", "Orvin"), std::string("com.varda-co.orvin2panel"),
      std::string("com.varda-co.orvin2"));
  return identity;
}

varda::panelkit::PanelHelper Orvin2Panel::helper() {
  return varda::panelkit::PanelHelper::custom("orvin2-panel-daemon", "Orvin Extension", "com.varda-co.orvin2.panel-helper",
                                              "orvin2-panel-daemon", "com.varda-co.orvin2", "orvin2-panel.sock");
}

varda::panelkit::PanelAppearance Orvin2Panel::appearance() {
  return varda::panelkit::PanelSize{342, 765}.minimum(342, 713).tabIcon("Orvin2Panel_TabIcon.png");
}

std::string_view Orvin2Panel::rootViewQml() {
  return "import Orvin2.Panel\nPanelRootView {}\n";
}

}  // namespace orvin2

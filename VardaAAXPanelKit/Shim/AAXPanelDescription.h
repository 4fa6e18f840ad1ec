// AAXPanelDescription: how the plug-in describes itself to the host at registration. Two effects:
// the insert twin always, an ordinary effect carrying the insert names; and the panel effect, only
// when the host reports support level 2 for panels. Both register the effect parameters (proc 0),
// the GUI (proc 1) and the task agent (proc 6); only the panel carries the tab icon. Then the
// manufacturer, the package names and the package version.
//
// Every call into the collection is checked; a failed group is traced (the capture line) and
// becomes the result, and the next group still runs. Keeps no state; runs on the host's
// registration thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VardaAAXPanelKit/Shim/SDK/AAX_Description.h"

namespace varda::panelkit {

struct EffectVariant {
  std::uint32_t productID;
  std::uint32_t nativePluginID;
  std::vector<std::string> names;  // longest first
  bool isPanel;
};

// The insert twin and the panel effect of the product's identity.
const EffectVariant& InsertVariant();
const EffectVariant& PanelVariant();

inline constexpr const char* kPanelTabIconFileName = "Orvin2Panel_TabIcon.png";
inline constexpr std::uint32_t kPanelEffectRole = 0x50000000;
inline constexpr AAX_CTypeID kPanelTabIconResourceType = 3;

AAX_Result DescribeEffect(AAX_IEffectDescriptor* descriptor, const EffectVariant& variant);

}  // namespace varda::panelkit

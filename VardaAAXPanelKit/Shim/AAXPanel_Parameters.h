// AAXPanel_Parameters: the plug-in's effect parameters (proc pointer 0): one boolean "Master
// Bypass" parameter, which the host shows as "on" while the effect runs and "bypass" while it is
// bypassed. It changes nothing in the audio (the plug-in passes audio through either way).
#pragma once

#include "VardaAAXPanelKit/Shim/SDK/AAX_Parameters.h"

class AAXPanel_Parameters final : public AAX_CEffectParameters {
 public:
  static constexpr const char* kBypassName = "Master Bypass";
  // The text for the value false (not bypassed) and for true.
  static constexpr const char* kBypassOffText = "on";
  static constexpr const char* kBypassOnText = "bypass";

  // A new object as the host's proc pointer 0 creates it, or null (traced) when it cannot be made.
  static void* Create();
  ~AAXPanel_Parameters() override = default;

 protected:
  AAX_Result EffectInit() override;
};

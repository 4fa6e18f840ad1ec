/*
 * Creates the effect's parameter object and registers its master bypass, turning exceptions into a
 * null pointer or an error code plus a trace line.
 */
#include "VardaAAXPanelKit/Shim/AAXPanel_Parameters.h"

#include <memory>

#include "VardaAAXPanelKit/Shim/SDK/AAX_Trace.h"

void* AAXPanel_Parameters::Create() {
  try {
    return static_cast<AAX_CEffectParameters*>(new AAXPanel_Parameters());
  } catch (...) {
    AAX_Trace(kAAX_Trace_Priority_Normal,
              "AAXPanel: the effect parameters could not be allocated; this instance will not load");
    return nullptr;
  }
}

AAX_Result AAXPanel_Parameters::EffectInit() {
  try {
    // Bypass starts off.
    auto bypass = std::make_unique<AAX_CParameter<bool>>(
        cDefaultMasterBypassID, kBypassName, false, AAX_CBinaryTaperDelegate<bool>(),
        AAX_CBinaryDisplayDelegate<bool>(kBypassOffText, kBypassOnText), true);
    // Two steps, one for off and one for on. The settings are made before the parameter is moved
    // into the manager, as the local pointer must not be used afterwards.
    bypass->SetNumberOfSteps(2);
    bypass->SetType(0);
    mParameterManager.AddParameter(std::move(bypass));
    return AAX_SUCCESS;
  } catch (...) {
    AAX_Trace(kAAX_Trace_Priority_Normal, "AAXPanel: the master bypass parameter could not be created");
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
}

/*
 * Implements the host's C entry points as thin wrappers that check pointers, pass the work to the
 * plug-in or the collection and answer with result codes.
 */
#include "VardaAAXPanelKit/Shim/SDK/AAX_ACF.h"

#include <cstring>
#include <exception>

#include "VardaAAXPanelKit/Shim/SDK/AAX_CEffectGUI.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Parameters.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Tasks.h"

extern "C" {

// A null host is accepted and leaves no sink set, as does a host without one.
AAX_Result ACFStartup(const AAX_SHostServices* host) {
  AAX_SetTraceSink(host != nullptr ? host->trace : nullptr);
  return AAX_SUCCESS;
}

AAX_Result ACFShutdown() {
  AAX_SetTraceSink(nullptr);
  return AAX_SUCCESS;
}

AAX_Result ACFGetSDKVersion(std::uint64_t* version) {
  if (version == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  *version = kAAX_SDKVersion;
  return AAX_SUCCESS;
}

AAX_Result ACFCanUnloadNow() { return AAX::LiveObjects() == 0 ? AAX_SUCCESS : 1; }

AAX_Result ACFRegisterPlugin(AAX_ICollection* collection) {
  try {
    return GetEffectDescriptions(collection);
  } catch (...) {
    // An exception must not cross the C boundary into the host, so whatever the plug-in throws
    // becomes a code.
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
}

AAX_Result ACFRegisterComponent(const AAX_CCollection* registered, std::uint32_t index, const char** effectID) {
  if (registered == nullptr || effectID == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  // With one effect described, only index 0 passes. The id handed out is borrowed from the
  // collection.
  if (index >= registered->Effects().size()) return AAX_ERROR_INVALID_ARGUMENT;
  *effectID = registered->Effects()[index].id.c_str();
  return AAX_SUCCESS;
}

AAX_Result ACFGetClassFactory(const AAX_CCollection* registered, const char* effectID, AAX_CTypeID procID,
                              AAX_CProcPtr* create) {
  if (registered == nullptr || effectID == nullptr || create == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  *create = nullptr;
  const AAX_CEffectDescriptor* effect = registered->EffectNamed(effectID);
  if (effect == nullptr) return AAX_ERROR_INVALID_ARGUMENT;
  *create = effect->ProcPtr(procID);
  // An unknown effect was an invalid argument; a known effect without this creator is
  // unimplemented, and *create is null in both cases.
  return *create != nullptr ? AAX_SUCCESS : AAX_ERROR_UNIMPLEMENTED;
}

}  // extern "C"

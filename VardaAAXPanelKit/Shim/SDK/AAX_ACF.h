// AAX_ACF: the C entry points through which a host reaches a plug-in image, and what a host hands
// the plug-in at start. A host dlopens the plug-in, calls ACFStartup, registers it with a collection
// it records into (ACFRegisterPlugin, which runs the plug-in's GetEffectDescriptions), walks the
// described effects (ACFRegisterComponent) and creates each instance's objects through their
// creators (ACFGetClassFactory): proc 0 the effect parameters, 1 the GUI, 6 the task agent.
//
// The SDK layer defines these entry points; the plug-in defines GetEffectDescriptions.
#pragma once

#include <cstdint>

#include "VardaAAXPanelKit/Shim/SDK/AAX.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Description.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Trace.h"

// What the host offers the plug-in for its life.
struct AAX_SHostServices {
  std::uint32_t version;  // 1
  AAX_TraceSink trace;    // null: traces go to stderr
};

// The version of this layer, as ACFGetSDKVersion reports it.
inline constexpr std::uint64_t kAAX_SDKVersion = 0x0002000000000001ULL;

// Defined by the plug-in: describes its effects into `collection`.
AAX_Result GetEffectDescriptions(AAX_ICollection* collection);

// The entry points are the image's interface to its host, whatever visibility the rest is built with.
#define AAX_ACF_EXPORT __attribute__((visibility("default")))

extern "C" {
AAX_ACF_EXPORT AAX_Result ACFStartup(const AAX_SHostServices* host);
AAX_ACF_EXPORT AAX_Result ACFShutdown();
AAX_ACF_EXPORT AAX_Result ACFGetSDKVersion(std::uint64_t* version);
// AAX_SUCCESS when no object the plug-in made is alive, else 1.
AAX_ACF_EXPORT AAX_Result ACFCanUnloadNow();
AAX_ACF_EXPORT AAX_Result ACFRegisterPlugin(AAX_ICollection* collection);
// The id of the `index`-th effect the registration described (from 0), or AAX_ERROR_INVALID_ARGUMENT.
AAX_ACF_EXPORT AAX_Result ACFRegisterComponent(const AAX_CCollection* registered, std::uint32_t index, const char** effectID);
// The creator of `procID` for the effect `effectID` of the registration.
AAX_ACF_EXPORT AAX_Result ACFGetClassFactory(const AAX_CCollection* registered, const char* effectID, AAX_CTypeID procID,
                              AAX_CProcPtr* create);
}

typedef AAX_Result (*ACFStartupFunction)(const AAX_SHostServices*);
typedef AAX_Result (*ACFShutdownFunction)();
typedef AAX_Result (*ACFGetSDKVersionFunction)(std::uint64_t*);
typedef AAX_Result (*ACFCanUnloadNowFunction)();
typedef AAX_Result (*ACFRegisterPluginFunction)(AAX_ICollection*);
typedef AAX_Result (*ACFRegisterComponentFunction)(const AAX_CCollection*, std::uint32_t, const char**);
typedef AAX_Result (*ACFGetClassFactoryFunction)(const AAX_CCollection*, const char*, AAX_CTypeID, AAX_CProcPtr*);

namespace AAX {
// Counts the plug-in's live objects for ACFCanUnloadNow.
void ObjectCreated();
void ObjectDestroyed();
long LiveObjects();
}  // namespace AAX

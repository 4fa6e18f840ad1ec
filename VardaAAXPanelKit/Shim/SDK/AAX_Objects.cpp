// The SDK base classes' shared behaviour, and the count of the image's live objects.
#include <atomic>

#include "VardaAAXPanelKit/Shim/SDK/AAX_ACF.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_CEffectGUI.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Parameters.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Tasks.h"

namespace {

// One count for parameters, GUI and task agent objects together: their base constructors add one
// and their destructors take one off. It is atomic because objects may come and go on different
// threads.
std::atomic<long> gAAXLiveObjects{0};

}  // namespace

namespace AAX {

void ObjectCreated() { gAAXLiveObjects.fetch_add(1); }
void ObjectDestroyed() { gAAXLiveObjects.fetch_sub(1); }
long LiveObjects() { return gAAXLiveObjects.load(); }

}  // namespace AAX

AAX_CEffectParameters::AAX_CEffectParameters() { AAX::ObjectCreated(); }
AAX_CEffectParameters::~AAX_CEffectParameters() { AAX::ObjectDestroyed(); }

AAX_CEffectGUI::AAX_CEffectGUI() { AAX::ObjectCreated(); }
AAX_CEffectGUI::~AAX_CEffectGUI() { AAX::ObjectDestroyed(); }

void AAX_CEffectGUI::SetViewContainer(std::int32_t type, void* container) {
  // Gives up a container still held, so no second CreateViewContainer runs without a
  // DeleteViewContainer between.
  DetachViewContainer();
  containerType_ = type;
  container_ = container;
  holdsContainer_ = true;
  CreateViewContainer();
}

void AAX_CEffectGUI::DetachViewContainer() {
  if (!holdsContainer_) return;
  // Cleared before the hook, so a detach made from inside it returns at the check above.
  holdsContainer_ = false;
  DeleteViewContainer();
  // Reset only after the hook, which can still read both fields.
  containerType_ = 0;
  container_ = nullptr;
}

AAX_CTaskAgent::AAX_CTaskAgent() { AAX::ObjectCreated(); }
AAX_CTaskAgent::~AAX_CTaskAgent() { AAX::ObjectDestroyed(); }


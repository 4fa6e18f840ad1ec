// AAX_CEffectGUI: an effect's user interface (proc pointer 1). The host initialises it with its
// controller, asks for the view sizes, and hands it a view container (SetViewContainer), which runs
// CreateViewContainer; ClearViewContainer, or the GUI's destruction through DetachViewContainer,
// runs DeleteViewContainer. On this platform a container of kind 1 is a host QQuickItem*.
//
// Everything runs on the host's main thread.
#pragma once

#include <cstdint>

#include "VardaAAXPanelKit/Shim/SDK/AAX.h"

class AAX_IController {
 public:
  virtual ~AAX_IController() = default;
  // The host's id of this plug-in instance.
  virtual AAX_Result GetInstanceID(std::uint32_t* instanceID) const = 0;
};

class AAX_CEffectGUI {
 public:
  AAX_CEffectGUI();
  virtual ~AAX_CEffectGUI();
  AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
  AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

  // Host side.
  void Initialize(AAX_IController* controller) { controller_ = controller; }
  void SetViewContainer(std::int32_t type, void* container);
  void ClearViewContainer() { DetachViewContainer(); }

  virtual AAX_Result GetViewSize(AAX_Point* size) const = 0;
  virtual AAX_Result GetMinimumViewSize(AAX_Point* size) const = 0;

 protected:
  virtual void CreateViewContents() {}
  virtual void CreateViewContainer() {}
  virtual void DeleteViewContainer() {}

  std::int32_t GetViewContainerType() const { return containerType_; }
  void* GetViewContainerPtr() const { return container_; }
  AAX_IController* GetController() const { return controller_; }
  // Runs DeleteViewContainer when a container is held and forgets it. Derived destructors call it
  // while the derived object still exists.
  void DetachViewContainer();

 private:
  AAX_IController* controller_ = nullptr;
  std::int32_t containerType_ = 0;
  void* container_ = nullptr;
  bool holdsContainer_ = false;
};

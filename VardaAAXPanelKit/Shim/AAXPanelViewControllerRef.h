// AAXPanelViewControllerRef: one owned reference to a panel library's view controller
// (AAXPanelViewControllerV1), given back with the controller's own `release` when the ref goes.
// Main thread only, like the controller.
#pragma once

#include <utility>

#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"

namespace varda::panelkit {

class AAXPanelViewControllerRef {
 public:
  AAXPanelViewControllerRef() = default;
  // Takes over the one reference `controller` came with.
  explicit AAXPanelViewControllerRef(AAXPanelViewControllerV1* controller) : controller_(controller) {}
  ~AAXPanelViewControllerRef() { reset(); }
  AAXPanelViewControllerRef(AAXPanelViewControllerRef&& other) noexcept : controller_(std::exchange(other.controller_, nullptr)) {}
  AAXPanelViewControllerRef& operator=(AAXPanelViewControllerRef&& other) noexcept {
    if (this != &other) {
      reset();
      controller_ = std::exchange(other.controller_, nullptr);
    }
    return *this;
  }
  AAXPanelViewControllerRef(const AAXPanelViewControllerRef&) = delete;
  AAXPanelViewControllerRef& operator=(const AAXPanelViewControllerRef&) = delete;

  explicit operator bool() const { return controller_ != nullptr; }
  AAXPanelViewControllerV1* get() const { return controller_; }
  // The controller's root item (built on first call), or null.
  void* rootItem() const { return controller_ != nullptr ? controller_->rootItem(controller_) : nullptr; }
  // Gives the reference up without releasing it (for a record whose functions cannot be trusted).
  AAXPanelViewControllerV1* detach() { return std::exchange(controller_, nullptr); }
  void reset() {
    if (AAXPanelViewControllerV1* controller = std::exchange(controller_, nullptr)) controller->release(controller);
  }

 private:
  AAXPanelViewControllerV1* controller_ = nullptr;
};

}  // namespace varda::panelkit

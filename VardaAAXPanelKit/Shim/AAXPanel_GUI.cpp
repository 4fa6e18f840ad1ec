/*
 * Puts either the panel's root item or a fallback text into the host's container and takes it out
 * again. CreateViewContainer obtains a controller and its root item; failures there lead to
 * ShowFallback, and both ways go through Attach. Ownership moves into the members only once Attach
 * has succeeded, so after a failed attach the local owner releases the view or controller.
 * DeleteViewContainer undoes this, detaching the view before its owner goes.
 */
#include "VardaAAXPanelKit/Shim/AAXPanel_GUI.h"

#include <QQuickWindow>

#include "VardaAAXPanelKit/Shim/AAXPanelBridge.h"
#include "VardaAAXPanelKit/Shim/AAXPanelShimLog.h"
#include "VardaAAXPanelKit/Shim/AAXPanelViewHosting.h"

using varda::panelkit::GUILog;

void* AAXPanel_GUI::Create() {
  try {
    // The cast to the base comes before the conversion to void*, which forgets the type: whoever
    // receives the pointer must cast it back to this same base.
    return static_cast<AAX_CEffectGUI*>(new AAXPanel_GUI());
  } catch (...) {
    GUILog().error("the panel GUI could not be allocated");
    return nullptr;
  }
}

AAXPanel_GUI::~AAXPanel_GUI() {
  try {
    // Done here while this class's members and overrides still exist; from the base destructor,
    // virtual calls would no longer reach them.
    DetachViewContainer();
  } catch (...) {
    GUILog().error("the panel GUI teardown raised; the view container may be stale");
  }
}

// The point takes height first, then width: 765, 342.
AAX_Result AAXPanel_GUI::GetViewSize(AAX_Point* size) const {
  if (size == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  *size = AAX_Point{kViewHeight, kViewWidth};
  return AAX_SUCCESS;
}

// Only the height may shrink, from 765 to 713; the width equals the normal one.
AAX_Result AAXPanel_GUI::GetMinimumViewSize(AAX_Point* size) const {
  if (size == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  *size = AAX_Point{kMinimumViewHeight, kViewWidth};
  return AAX_SUCCESS;
}

std::uint32_t AAXPanel_GUI::InstanceID() const {
  std::uint32_t instanceID = AAX_kUndefinedInstanceID;
  if (const AAX_IController* controller = GetController()) {
    // Restores the undefined ID on failure, in case the call wrote to the variable before failing.
    if (controller->GetInstanceID(&instanceID) != AAX_SUCCESS) instanceID = AAX_kUndefinedInstanceID;
  }
  return instanceID;
}

void AAXPanel_GUI::CreateViewContainer() {
  if (GetViewContainerType() != AAX_eViewContainer_Type_Item) {
    GUILog().error("unsupported container type: {}", GetViewContainerType());
    return;
  }
  auto* container = static_cast<QQuickItem*>(GetViewContainerPtr());
  if (container == nullptr) return;
  // Set before any view is made, because Attach dereferences it for the panel and the fallback
  // alike.
  container_ = container;

  std::string message;
  varda::panelkit::AAXPanelViewControllerRef controller;
  QQuickItem* root = nullptr;
  try {
    controller = AAXPanelBridge_MakeViewController(InstanceID(), &message);
    if (controller) {
      root = static_cast<QQuickItem*>(controller.rootItem());
      // A controller without a root item is useless here, so it is released and the empty
      // reference sends control to the fallback below.
      if (root == nullptr) {
        controller.reset();
        message = kNoViewMessage;
      }
    }
  } catch (const varda::panelkit::PanelException& exception) {
    GUILog().error("the panel raised {} while starting: {}", exception.name(), exception.what());
    controller.reset();
    root = nullptr;
    message = kStartRaisedMessage;
  } catch (...) {
    GUILog().error("the panel raised an exception of another kind while starting");
    controller.reset();
    root = nullptr;
    message = kStartRaisedOtherMessage;
  }
  // Past this test root is not null, since each path that leaves it null also empties the
  // controller. When the bridge returned no controller without throwing, the message is whatever
  // it wrote.
  if (!controller) {
    ShowFallback(message);
    return;
  }
  if (!Attach(*root)) return;
  controller_ = std::move(controller);
  LogMeasurements();
}

bool AAXPanel_GUI::Attach(QQuickItem& view) {
  try {
    varda::panelkit::AttachPanelView(*container_, view);
    attachedView_ = &view;
    return true;
  } catch (const varda::panelkit::PanelException& exception) {
    GUILog().error("attaching the panel view raised {}: {}; the tab is empty", exception.name(), exception.what());
  } catch (...) {
    GUILog().error("attaching the panel view raised an exception of another kind; the tab is empty");
  }
  return false;
}

// Diagnostic only: exceptions stop here so that a failed measurement can't undo a view already
// attached.
void AAXPanel_GUI::LogMeasurements() {
  try {
    const QQuickWindow* window = container_ != nullptr ? container_->window() : nullptr;
    GUILog().info("panel view container: bounds={:.0f}x{:.0f} window={} declared={:.0f}x{:.0f} min={:.0f}x{:.0f}",
                  container_ != nullptr ? container_->width() : 0.0, container_ != nullptr ? container_->height() : 0.0,
                  window != nullptr ? window->metaObject()->className() : "none", kViewWidth, kViewHeight, kViewWidth,
                  kMinimumViewHeight);
  } catch (...) {
    GUILog().error("measuring the panel view container raised; the panel itself is attached");
  }
}

void AAXPanel_GUI::ShowFallback(const std::string& message) {
  fallbackMessage_ = message.empty() ? std::string(kFailedToStartMessage) : message;
  GUILog().error("the panel shows its fallback: {}", *fallbackMessage_);
  std::unique_ptr<QQuickItem> fallback = AAXPanelBridge_MakeFallbackView(*fallbackMessage_);
  if (!Attach(*fallback)) return;
  fallbackView_ = std::move(fallback);
  LogMeasurements();
}

void AAXPanel_GUI::DeleteViewContainer() {
  try {
    // The guarded pointer reads null if the item was already destroyed. Detaching comes first
    // because the next steps may destroy the view: the fallback is owned here, the root item
    // belongs to the library.
    if (QQuickItem* view = attachedView_.data()) varda::panelkit::DetachPanelView(*view);
    attachedView_.clear();
    fallbackView_.reset();
    controller_.reset();
  } catch (const varda::panelkit::PanelException& exception) {
    GUILog().error("tearing the panel view down raised {}: {}", exception.name(), exception.what());
  } catch (...) {
    GUILog().error("tearing the panel view down raised an exception of another kind");
  }
  // Outside the try, so the message and container are forgotten even when the teardown raised.
  fallbackMessage_.reset();
  container_.clear();
}

#include "VardaAAXPanelKit/Shim/AAXPanel_GUI.h"

#include "VardaAAXPanelKit/Shim/AAXPanelBridge.h"
#include "VardaAAXPanelKit/Shim/AAXPanelShimLog.h"

using varda::panelkit::GUILog;

void* AAXPanel_GUI::Create() {
  try {
    return static_cast<AAX_CEffectGUI*>(new AAXPanel_GUI());
  } catch (...) {
    GUILog().error("the panel GUI could not be allocated");
    return nullptr;
  }
}

AAXPanel_GUI::~AAXPanel_GUI() {
  try {
    DetachViewContainer();
  } catch (...) {
    GUILog().error("the panel GUI teardown raised; the view container may be stale");
  }
}

AAX_Result AAXPanel_GUI::GetViewSize(AAX_Point* size) const {
  if (size == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  *size = AAX_Point{kViewHeight, kViewWidth};
  return AAX_SUCCESS;
}

AAX_Result AAXPanel_GUI::GetMinimumViewSize(AAX_Point* size) const {
  if (size == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  *size = AAX_Point{kMinimumViewHeight, kViewWidth};
  return AAX_SUCCESS;
}

std::uint32_t AAXPanel_GUI::InstanceID() const {
  std::uint32_t instanceID = AAX_kUndefinedInstanceID;
  if (const AAX_IController* controller = GetController()) {
    if (controller->GetInstanceID(&instanceID) != AAX_SUCCESS) instanceID = AAX_kUndefinedInstanceID;
  }
  return instanceID;
}

void AAXPanel_GUI::CreateViewContainer() {
  if (GetViewContainerType() != AAX_eViewContainer_Type_Item) {
    GUILog().error("unsupported container type: {}", GetViewContainerType());
    return;
  }
  void* container = GetViewContainerPtr();
  if (container == nullptr) return;
  container_ = container;

  std::string message;
  varda::panelkit::AAXPanelViewControllerRef controller;
  try {
    controller = AAXPanelBridge_MakeViewController(InstanceID(), &message);
    if (controller && controller.rootItem() == nullptr) {
      controller.reset();
      message = kNoViewMessage;
    }
  } catch (const varda::panelkit::PanelException& exception) {
    GUILog().error("the panel raised {} while starting: {}", exception.name(), exception.what());
    controller.reset();
    message = kStartRaisedMessage;
  } catch (...) {
    GUILog().error("the panel raised an exception of another kind while starting");
    controller.reset();
    message = kStartRaisedOtherMessage;
  }
  if (!controller) {
    ShowFallback(message);
    return;
  }
  controller_ = std::move(controller);
  fallbackMessage_.reset();
  GUILog().info("panel view container: declared={:.0f}x{:.0f} min={:.0f}x{:.0f}", kViewWidth, kViewHeight,
                kViewWidth, kMinimumViewHeight);
}

void AAXPanel_GUI::ShowFallback(const std::string& message) {
  fallbackMessage_ = message.empty() ? std::string(kFailedToStartMessage) : message;
  GUILog().error("the panel shows its fallback: {}", *fallbackMessage_);
}

void AAXPanel_GUI::DeleteViewContainer() {
  try {
    controller_.reset();
  } catch (...) {
    GUILog().error("tearing the panel view down raised an exception of another kind");
  }
  fallbackMessage_.reset();
  container_ = nullptr;
}

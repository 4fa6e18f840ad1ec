// AAXPanel_GUI: the plug-in's user interface (proc pointer 1). It draws nothing itself: when the
// host hands it a container (kind 1, the host's QQuickItem*), it asks the panel library, through
// the bridge, for a view controller for this instance and keeps it while the container is held;
// when any step of that road fails it keeps the reason as the message of a fallback view.
//
// Placing the controller's root item, or the fallback text, into the container item is done by the
// Qt hosting layer; this class owns the road to the library and the controller's reference. Main
// thread only, as the host calls it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "VardaAAXPanelKit/Shim/AAXPanelViewControllerRef.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_CEffectGUI.h"

class AAXPanel_GUI final : public AAX_CEffectGUI {
 public:
  static constexpr float kViewWidth = 342;
  static constexpr float kViewHeight = 765;
  static constexpr float kMinimumViewHeight = 713;
  static constexpr const char* kNoViewMessage = "The panel started but produced no view.";
  static constexpr const char* kStartRaisedMessage =
      "The panel raised an exception while starting. The system log carries the reason.";
  static constexpr const char* kStartRaisedOtherMessage =
      "The panel raised an exception of another kind while starting. The system log carries the reason.";
  static constexpr const char* kFailedToStartMessage = "The panel failed to start.";

  // A new GUI as the host's proc pointer 1 creates it, or null (logged) when it cannot be made.
  static void* Create();

  AAX_Result GetViewSize(AAX_Point* size) const override;
  AAX_Result GetMinimumViewSize(AAX_Point* size) const override;
  ~AAXPanel_GUI() override;

  // The attached panel's controller, or none while the container is not held or a fallback shows.
  const varda::panelkit::AAXPanelViewControllerRef& Controller() const { return controller_; }
  // The fallback view's text, while one shows.
  const std::optional<std::string>& FallbackMessage() const { return fallbackMessage_; }

 protected:
  void CreateViewContents() override {}
  void CreateViewContainer() override;
  void DeleteViewContainer() override;

 private:
  std::uint32_t InstanceID() const;
  void ShowFallback(const std::string& message);

  void* container_ = nullptr;
  varda::panelkit::AAXPanelViewControllerRef controller_;
  std::optional<std::string> fallbackMessage_;
};

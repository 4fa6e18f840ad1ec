// AAXPanel_GUI: the plug-in's user interface (proc pointer 1). It draws nothing itself: when the
// host hands it a container (kind 1, the host's QQuickItem*), it asks the panel library, through
// the bridge, for a view controller for this instance, puts the controller's root item into the
// container (its size following the container's) and keeps the controller while the container is
// held; when any step of that road fails it shows a fallback view whose centred text gives the
// reason. Taking the container away removes the view and releases the controller; the next
// container tries the road again (a library that failed to load is loaded anew).
//
// Main thread only, as the host calls it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QQuickItem>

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
  // The view in the container (the panel's root item or the fallback view), or null.
  QQuickItem* AttachedView() const { return attachedView_.data(); }

 protected:
  void CreateViewContents() override {}
  void CreateViewContainer() override;
  void DeleteViewContainer() override;

 private:
  std::uint32_t InstanceID() const;
  void ShowFallback(const std::string& message);
  bool Attach(QQuickItem& view);
  void LogMeasurements();

  QPointer<QQuickItem> container_;
  varda::panelkit::AAXPanelViewControllerRef controller_;
  // The view placed in the container: the controller's root item (the library's) or the fallback.
  QPointer<QQuickItem> attachedView_;
  std::unique_ptr<QQuickItem> fallbackView_;
  std::optional<std::string> fallbackMessage_;
};

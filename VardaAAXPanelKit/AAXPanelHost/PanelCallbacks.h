// PanelCallbacks: what a hosting controller is created with: the host's instance id and a dictionary
// in which optional callbacks are looked up by key at every use.
//
//   "instanceID"  a number read as an unsigned 32-bit id; missing or not a number gives 0xFFFFFFFF
//   "log"         a PanelLogCallback receiving the panel's diagnostic lines; anything else is ignored
//
// The library's export builds the dictionary with "instanceID" only, so there the lines go nowhere.
//
// A clip's drag payload is asked of the plug-in for this view's instance: the drag descriptor
// refuses the undefined instance 0xFFFFFFFF (so a view whose dictionary gave no usable id never
// gets a payload, and the refusal is logged), then the plug-in's drag export, found once per
// process, makes the payload.
//
// Main thread only.
#pragma once

#include <QMetaType>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "VardaAAXPanelKit/AAXPanelHost/PanelContext.h"

namespace varda::panelkit {

// A log callback as a dictionary value.
struct PanelLogCallback {
  std::function<void(const std::string&)> call;
};

// The line logged when the drag descriptor refuses a view's instance id.
inline constexpr const char* kDragPayloadRefusal = "drag payload refused: PanelDragValidationError";

class PanelCallbacks {
 public:
  explicit PanelCallbacks(QVariantMap dictionary);

  std::uint32_t instanceID() const { return instanceID_; }
  // The "log" callback, looked up now; none when missing or of another kind.
  std::optional<PanelLogCallback> logCallback() const;
  // Passes `line` to the "log" callback, looked up now; nothing without one.
  void log(const std::string& line) const;
  // The host's payload of `clip` for this view's instance; none when refused, when the plug-in's
  // export is not found, or when the export gives none.
  std::optional<std::string> makeDragPayload(const PanelDragClip& clip) const;
  // The view's context: this instance id, a log that looks the callback up at every line, this
  // makeDragPayload, and the panel type's task handler.
  PanelContext context(std::shared_ptr<PanelTaskHandler> taskHandler = nullptr) const;

 private:
  QVariantMap dictionary_;
  std::uint32_t instanceID_;
};

}  // namespace varda::panelkit

Q_DECLARE_METATYPE(varda::panelkit::PanelLogCallback)

// PanelCallbacks: what a hosting controller is created with: the host's instance id and a dictionary
// in which optional callbacks are looked up by key at every use.
//
//   "instanceID"  a number read as an unsigned 32-bit id; missing or not a number gives 0xFFFFFFFF
//   "log"         a PanelLogCallback receiving the panel's diagnostic lines; anything else is ignored
//
// The library's export builds the dictionary with "instanceID" only, so there the lines go nowhere.
// Main thread only.
#pragma once

#include <QMetaType>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "VardaAAXPanelKit/AAXPanelHost/PanelContext.h"

namespace varda::panelkit {

// A log callback as a dictionary value.
struct PanelLogCallback {
  std::function<void(const std::string&)> call;
};

class PanelCallbacks {
 public:
  explicit PanelCallbacks(QVariantMap dictionary);

  std::uint32_t instanceID() const { return instanceID_; }
  // The "log" callback, looked up now; none when missing or of another kind.
  std::optional<PanelLogCallback> logCallback() const;
  // The view's context: this instance id and a log that looks the callback up at every line.
  PanelContext context() const;

 private:
  QVariantMap dictionary_;
  std::uint32_t instanceID_;
};

}  // namespace varda::panelkit

Q_DECLARE_METATYPE(varda::panelkit::PanelLogCallback)

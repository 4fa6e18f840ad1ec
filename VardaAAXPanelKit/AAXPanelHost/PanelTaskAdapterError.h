// PanelTaskAdapterError: a request record from the plug-in that the adapter cannot read: a field it
// needs is missing or is not readable text, or it names too many tracks.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace varda::panelkit {

class PanelTaskAdapterError : public std::runtime_error {
 public:
  enum class Kind { missingField, unreadableField, trackCountOutOfRange };

  // `field`: "drag_data", "host_edit_mode", "time_samples", "track_ids" or "file_directory".
  static PanelTaskAdapterError missingField(std::string field) {
    return PanelTaskAdapterError(Kind::missingField, "the task did not supply " + field);
  }
  static PanelTaskAdapterError unreadableField(std::string field) {
    return PanelTaskAdapterError(Kind::unreadableField, "the task's " + field + " could not be read");
  }
  static PanelTaskAdapterError trackCountOutOfRange(std::uint32_t count) {
    return PanelTaskAdapterError(Kind::trackCountOutOfRange, "the task named " + std::to_string(count) + " target tracks");
  }

  Kind kind() const { return kind_; }
  friend bool operator==(const PanelTaskAdapterError& a, const PanelTaskAdapterError& b) {
    return a.kind_ == b.kind_ && std::string(a.what()) == b.what();
  }

 private:
  PanelTaskAdapterError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind_;
};

}  // namespace varda::panelkit

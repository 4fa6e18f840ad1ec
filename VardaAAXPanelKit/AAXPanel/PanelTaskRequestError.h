// PanelTaskRequestError: a drop request that breaks its record's rules (no target track, an empty
// track identifier, a NUL byte in a text, a folder that is not an absolute file URL).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace varda::panelkit {

class PanelTaskRequestError : public std::runtime_error {
 public:
  enum class Kind { emptyTrackIdentifier, embeddedNUL, directoryNotAbsoluteFileURL, noTargetTracks };

  static PanelTaskRequestError emptyTrackIdentifier(std::size_t index);
  // `field`: "track_id", "drag_data" or "file_directory".
  static PanelTaskRequestError embeddedNUL(std::string field);
  static PanelTaskRequestError directoryNotAbsoluteFileURL(std::string url);
  static PanelTaskRequestError noTargetTracks();

  Kind kind() const { return kind_; }
  // The index, the field name or the URL text, as the case carries.
  const std::string& payload() const { return payload_; }

  friend bool operator==(const PanelTaskRequestError& a, const PanelTaskRequestError& b) {
    return a.kind_ == b.kind_ && a.payload_ == b.payload_;
  }

 private:
  PanelTaskRequestError(Kind kind, std::string payload, const std::string& message)
      : std::runtime_error(message), kind_(kind), payload_(std::move(payload)) {}

  Kind kind_;
  std::string payload_;
};

}  // namespace varda::panelkit

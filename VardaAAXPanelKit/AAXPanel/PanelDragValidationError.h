// PanelDragValidationError: why a clip cannot be offered to the host by drag and drop. Every check of
// a drag clip throws exactly one of these; the drag source logs its message. The messages are fixed
// English texts for a log line.
#pragma once

#include <stdexcept>
#include <string_view>

namespace varda::panelkit {

class PanelDragValidationError : public std::runtime_error {
 public:
  enum class Kind {
    urlNotAFileURL,
    pathNotAbsolute,
    pathNotRepresentableAsUTF8,
    fileMissing,
    fileNotRegular,
    emptyName,
    nameNotRepresentableAsUTF8,
    invalidSampleRate,
    invalidDuration,
    invalidTempo,
    unsupportedStemFormat,
    inexactSampleConversion,
    instanceIDNotRepresentable,
  };

  explicit PanelDragValidationError(Kind kind) : std::runtime_error(std::string(message(kind))), kind_(kind) {}

  Kind kind() const { return kind_; }
  static std::string_view message(Kind kind);

  friend bool operator==(const PanelDragValidationError& a, const PanelDragValidationError& b) {
    return a.kind_ == b.kind_;
  }

 private:
  Kind kind_;
};

}  // namespace varda::panelkit

// PanelTaskResultError: a handler's completed result that the host could not take for its family: a
// file that is not an absolute file path, or transpose values that do not fit.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "VardaAAXPanelKit/AAXPanel/PanelTaskFamily.h"

namespace varda::panelkit {

class PanelTaskResultError : public std::runtime_error {
 public:
  enum class Kind { fileNotAbsolute, transposeCountMismatch, transposeNotFinite, transposeUnsupported };

  static PanelTaskResultError fileNotAbsolute(std::string url);
  static PanelTaskResultError transposeCountMismatch(std::size_t files, std::size_t semitones);
  static PanelTaskResultError transposeNotFinite(std::size_t index);
  static PanelTaskResultError transposeUnsupported(PanelTaskFamily family);

  Kind kind() const { return kind_; }

  friend bool operator==(const PanelTaskResultError& a, const PanelTaskResultError& b) {
    return a.kind_ == b.kind_ && std::string(a.what()) == b.what();
  }

 private:
  PanelTaskResultError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind_;
};

}  // namespace varda::panelkit

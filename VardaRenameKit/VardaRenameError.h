// VardaRenameError: the kit's own error, raised when the bundled knowledge base cannot be found.
//
// Thrown by KnowledgeBase::bundled and by VardaClassifier's resource-loading constructor. Callers
// that build the classifier (the panel's naming service) report it and go on without one. Other
// failures of loading pass through unchanged: std::filesystem::filesystem_error for a file that
// cannot be read, platform::DecodingError for JSON that does not decode.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace varda::rename {

class VardaRenameError : public std::runtime_error {
 public:
  enum class Kind { resourceNotFound };

  static VardaRenameError resourceNotFound(std::string name);

  Kind kind() const { return kind_; }
  // The resource's file name.
  const std::string& name() const { return name_; }

 private:
  VardaRenameError(Kind kind, std::string name, const std::string& description);

  Kind kind_;
  std::string name_;
};

}  // namespace varda::rename

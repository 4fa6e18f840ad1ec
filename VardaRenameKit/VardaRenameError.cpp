/*
 * Composes the message for a missing resource in a static factory, which passes it with the
 * resource's name to the private constructor.
 */
#include "VardaRenameKit/VardaRenameError.h"

#include <utility>

namespace varda::rename {

namespace {

constexpr std::string_view kResourceAdvice =
    "If the kit is built into a product without its resources, load the JSON explicitly via "
    "KnowledgeBase(contentsOf:) or KnowledgeBase(data:).";

}  // namespace

VardaRenameError::VardaRenameError(Kind kind, std::string name, const std::string& description)
    : std::runtime_error(description), kind_(kind), name_(std::move(name)) {}

VardaRenameError VardaRenameError::resourceNotFound(std::string name) {
  // Built before name is moved into the exception below; reading it after the move would lose the
  // name.
  std::string description = "VardaRenameKit: could not locate bundled resource '" + name + "'. ";
  description += kResourceAdvice;
  return VardaRenameError(Kind::resourceNotFound, std::move(name), description);
}

}  // namespace varda::rename

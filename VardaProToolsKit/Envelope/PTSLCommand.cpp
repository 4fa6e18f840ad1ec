/*
 * Finds the command for a numeric id by comparing it with commandId of each case.
 */
#include "VardaProToolsKit/Envelope/PTSLCommand.h"

namespace varda::protools {

std::optional<PTSLCommand> commandForId(std::int32_t id) {
  for (const auto& entry : platform::casesOf<PTSLCommand>()) {
    if (commandId(entry.value) == id) return entry.value;
  }
  return std::nullopt;
}

}  // namespace varda::protools

/*
 * Creates the logger on the first call; concurrent first calls wait for it.
 */
#include "VardaRenameKit/RenameLog.h"

namespace varda::rename {

const platform::Logger& RenameLog::logger() {
  static const platform::Logger instance(kSubsystem, kCategory);
  return instance;
}

}  // namespace varda::rename

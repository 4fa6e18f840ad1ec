/*
 * A function-local static makes concurrent first calls build just one logger.
 */
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {

const platform::Logger& ptslLog() {
  static const platform::Logger logger(kPtslLogSubsystem, kPtslLogCategory);
  return logger;
}

}  // namespace varda::protools

/*
 * Joins a version's three numbers into one dotted text without zero padding.
 */
#include "VardaProToolsKit/Session/PTSLVersion.h"

#include <fmt/format.h>

namespace varda::protools {

std::string PTSLVersion::description() const { return fmt::format("PTSL {}.{}.{}", major, minor, revision); }

}  // namespace varda::protools

/*
 * Reads one error entry key by key into optionals, so a missing is_warning stays distinct from an
 * explicit false.
 */
#include "VardaProToolsKit/Envelope/PTSLCommandError.h"

namespace varda::protools {

PTSLCommandError PTSLCommandError::decode(const platform::Decoder& decoder) {
  return PTSLCommandError{
      .commandErrorType = decoder.decodeIfPresent<std::string>("command_error_type"),
      .commandErrorMessage = decoder.decodeIfPresent<std::string>("command_error_message"),
      .isWarning = decoder.decodeIfPresent<bool>("is_warning"),
  };
}

}  // namespace varda::protools

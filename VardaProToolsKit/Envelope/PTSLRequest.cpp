/*
 * Turns the reader's exception into commandFailed, so that decodeBody reports one error type.
 */
#include "VardaProToolsKit/Envelope/PTSLRequest.h"

#include "Platform/Coding/CodingError.h"

namespace varda::protools {

void PTSLResponse::failMalformed(const std::exception& error) {
  throw PTSLError::commandFailed(std::string("Malformed PTSL response body: ") + error.what());
}

}  // namespace varda::protools

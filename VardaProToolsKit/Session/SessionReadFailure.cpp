/*
 * Turns a captured exception into one log line and a kind to branch on, taking the tests from the
 * repository and the wording from describeError.
 */
#include "VardaProToolsKit/Session/SessionReadFailure.h"

#include "VardaProToolsKit/Errors/PTSLError.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "VardaProToolsKit/Session/PTSLSessionInfoRepository.h"

namespace varda::protools {

SessionReadFailure logSessionReadFailure(const std::exception_ptr& error, const SessionReadFailureTexts& texts) {
  // Tested first, so an error that both tests accept counts as a connection failure.
  if (PTSLSessionInfoRepository::isConnectionFailure(error)) {
    ptslLog().debug("{}{}", texts.connectionPrefix, describeError(error));
    return SessionReadFailure::connection;
  }
  if (PTSLSessionInfoRepository::isNoOpenSession(error)) {
    ptslLog().info(texts.noOpenSession);
    return SessionReadFailure::noOpenSession;
  }
  ptslLog().error("{}{}", texts.protocolPrefix, describeError(error));
  return SessionReadFailure::protocol;
}

std::string describeError(const std::exception_ptr& error) {
  try {
    // Rethrowing a null pointer is undefined behaviour, hence the check.
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return describeFailure(failure);
  } catch (...) {
  }
  // Reached by a null pointer and by a thrown non-std::exception, such as an int.
  return "unknown error";
}

}  // namespace varda::protools

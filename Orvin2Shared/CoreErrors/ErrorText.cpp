/*
 * Rethrows the stored exception to learn its type; a null pointer throws nothing and also gives
 * "unknown error".
 */
#include "Orvin2Shared/CoreErrors/ErrorText.h"

namespace orvin2 {

std::string errorText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace orvin2

/*
 * Returns the fixed description without allocating, so what() cannot throw.
 */
#include "Platform/Concurrency/CancellationError.h"

namespace platform {

const char* CancellationError::what() const noexcept { return kDescription; }

}  // namespace platform

/*
 * Composes the full error text once, in the base class, and keeps its parts for separate access.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/BouncedFileFormatMismatch.h"

#include <utility>

namespace orvin2 {

namespace {

std::string describe(const std::string& fileName, const std::string& reason, const std::filesystem::path& keptIn) {
  return fileName + ": " + reason + " — not moved to the destination, left in '" + keptIn.string() + "'";
}

}  // namespace

// The base is initialised before the members, so describe reads all three arguments before they
// are moved from.
BouncedFileFormatMismatch::BouncedFileFormatMismatch(std::string fileName, std::string reason,
                                                     std::filesystem::path keptIn)
    : std::runtime_error(describe(fileName, reason, keptIn)),
      fileName_(std::move(fileName)),
      reason_(std::move(reason)),
      keptIn_(std::move(keptIn)) {}

}  // namespace orvin2

/*
 * Decides which header versions a registration tries and whether a failed try may be followed by
 * another. The configured version leads the list, so the fallbacks are reached only after it has
 * failed.
 */
#include "VardaProToolsKit/Client/HeaderVersionFallback.h"

#include <algorithm>

#include "Platform/Text/CaseInsensitive.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools::HeaderVersionFallback {

std::vector<PTSLHeaderVersion> candidates(const PTSLHeaderVersion& configured) {
  std::vector<PTSLHeaderVersion> ordered{configured, PTSLHeaderVersion::legacy(5), PTSLHeaderVersion::legacy(4)};
  if (configured != PTSLHeaderVersion::current) ordered.push_back(PTSLHeaderVersion::current);
  std::vector<PTSLHeaderVersion> unique;
  for (const auto& version : ordered) {
    // Only the first occurrence is kept, so the order of preference survives: a configured
    // legacy(5) gives 5, 5, 4, current, which shrinks to 5, 4, current.
    if (std::find(unique.begin(), unique.end(), version) == unique.end()) unique.push_back(version);
  }
  return unique;
}

bool movesToNextCandidate(const PTSLHeaderVersion& candidate, const PTSLError& failure) {
  if (failure.kind() == PTSLError::Kind::protocolVersionMismatch) return true;
  // A current-format header sent to an old host can go unanswered until the call's deadline.
  if (candidate != PTSLHeaderVersion{2025, 10, 0}) return false;
  // The same timeout on a legacy candidate ends the registration instead, and so does a
  // connectionFailed without "deadline" in its text, such as a refused connection.
  return failure.kind() == PTSLError::Kind::timeout ||
         (failure.kind() == PTSLError::Kind::connectionFailed &&
          platform::CaseInsensitive::contains(failure.message(), "deadline"));
}

PTSLError everyVersionRejected() {
  return PTSLError::protocolVersionMismatch("Pro Tools rejected every supported PTSL header version");
}

void logMovingOn(const PTSLHeaderVersion& candidate) {
  ptslLog().info("PTSL registration did not accept header version {} \u2014 trying the next supported format",
                 candidate.major);
}

}  // namespace varda::protools::HeaderVersionFallback

// HeaderVersionFallback: the order in which the scripting client's registration tries request-header
// versions, and when a refused attempt moves on to the next one.
//
// Pro Tools answers a header version it does not accept with a version-mismatch error, and an old
// host may leave a current-format header unanswered until a deadline passes. The client therefore
// registers with its configured version and falls back to the legacy generations 5 and 4 (and to
// `current` when it was configured otherwise). The client calls attemptInTurn with its own attempt,
// which makes the candidate its header version, logs the connect line and sends RegisterConnection;
// the version of the attempt that succeeds stays the client's header version.
//
// Pure except for the log line of attemptInTurn; call from any thread.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "VardaProToolsKit/Envelope/PTSLHeaderVersion.h"
#include "VardaProToolsKit/Errors/PTSLError.h"

namespace varda::protools::HeaderVersionFallback {

// The configured version, legacy(5), legacy(4), then `current` when the configured version is not
// `current`; duplicates removed keeping the first occurrence.
std::vector<PTSLHeaderVersion> candidates(const PTSLHeaderVersion& configured);

// Whether an attempt with `candidate` that failed with `failure` moves on to the next candidate:
// for a protocolVersionMismatch, and, when the candidate is exactly 2025/10/0, for a timeout or a
// connectionFailed whose message contains "deadline" ignoring case. Any other failure ends the
// registration.
bool movesToNextCandidate(const PTSLHeaderVersion& candidate, const PTSLError& failure);

// protocolVersionMismatch "Pro Tools rejected every supported PTSL header version": the failure of a
// registration left without candidates.
PTSLError everyVersionRejected();

// Logs at info level that `candidate` was not accepted and the next format is tried.
void logMovingOn(const PTSLHeaderVersion& candidate);

// Calls attempt(candidate) for each candidate in turn and returns the first result. A PTSLError
// from an attempt moves on (after logMovingOn) when movesToNextCandidate says so and a candidate is
// left; otherwise it ends the registration, so the last candidate's failure is the one reported.
// Any other exception (platform::CancellationError among them) passes through at once. An empty
// list fails with everyVersionRejected().
template <class Attempt>
auto attemptInTurn(std::span<const PTSLHeaderVersion> versions, Attempt&& attempt) {
  for (std::size_t index = 0; index + 1 < versions.size(); ++index) {
    try {
      return attempt(versions[index]);
    } catch (const PTSLError& failure) {
      if (!movesToNextCandidate(versions[index], failure)) throw;
      logMovingOn(versions[index]);
    }
  }
  if (versions.empty()) throw everyVersionRejected();
  return attempt(versions.back());
}

}  // namespace varda::protools::HeaderVersionFallback

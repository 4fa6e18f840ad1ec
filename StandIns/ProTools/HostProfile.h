// HostProfile: which workstation the stand-in pretends to be: the version it reports and how, the
// request-header versions it accepts, how strictly it reads bodies, and which commands it knows.
//
// Tests and the stand-in executable pick one of the named profiles (or build their own) so that the
// scripting client meets every generation of host it has to cope with.
//
// A plain value: copy it freely; pure functions, callable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VardaProToolsKit/Envelope/PTSLCommand.h"
#include "VardaProToolsKit/Session/PTSLVersion.h"

namespace standin {

using varda::protools::PTSLCommand;
using varda::protools::PTSLVersion;

// Where the host tells a client its version.
enum class VersionReporting : std::uint8_t {
  registrationHeader,  // every reply header carries it, the registration reply included
  versionCommand,      // only the GetPTSLVersion reply body carries it
  none,                // nowhere: GetPTSLVersion answers an empty object
};

struct HostProfile {
  // Shown in logs and chosen by name on the command line ("none", "2024.10", "2025.6.0", ...).
  std::string name;
  // Absent: a host that predates year-based versions.
  std::optional<PTSLVersion> version;
  VersionReporting reporting = VersionReporting::none;
  // Legacy request-header generations accepted (a header whose version field is the generation and
  // whose minor and revision are 0).
  std::vector<std::int32_t> acceptedLegacyGenerations;
  // Whether year-based headers (2025/x/y and later) are accepted.
  bool acceptsYearHeaders = false;
  // A strict host refuses tokens spelled the newer way and keys it does not know, as a host whose
  // published messages predate them does.
  bool strictLegacyVocabulary = true;

  // The named profiles every test can count on.
  static HostProfile noVersion();   // an older host that reports nothing; headers 4 and 5
  static HostProfile v2024_10();    // 2024.10.0 through GetPTSLVersion only; header 5 only
  static HostProfile v2025_6_0();   // 2025.6.0 in reply headers; header 5 and year headers
  static HostProfile v2025_10_0();  // 2025.10.0 in reply headers; header 5 and year headers

  // The profile named `name`: "none", "2024.10" / "2024.10.0", "2025.6" / "2025.6.0", "2025.10" /
  // "2025.10.0"; any other "YYYY.M[.R]" builds a profile of that version shaped like the nearest
  // named one. Nothing for text that is not such a version.
  static std::optional<HostProfile> named(std::string_view name);

  // Whether the host is at least `threshold` (an absent version is older than every threshold).
  bool isAtLeast(const PTSLVersion& threshold) const;
  // Whether the host speaks the newer token spellings (2025.6 and later).
  bool usesModernTokens() const;
  // Whether the host knows `command` at all; commands of later hosts are refused as unsupported.
  bool supports(PTSLCommand command) const;
  // Whether a request header of these numbers is accepted.
  bool acceptsHeader(std::int32_t major, std::int32_t minor, std::int32_t revision) const;
};

}  // namespace standin

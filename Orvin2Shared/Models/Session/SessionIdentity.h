// SessionIdentity: whether two reports of the open session name the same session.
//
// The session file's path decides when both reports have one: the paths are compared with symbolic
// links resolved and "." and ".." components standardised, so one session reached through a link
// or a relative component is still one session. When either path is missing the names decide.
// The export screen compares the session its prints were read from with the one open now; the home
// screen uses the same rule. A pure function; it reads the file system to resolve links.
#pragma once

#include <filesystem>

#include "VardaProToolsKit/Models/SessionInfo.h"

namespace orvin2 {

// A session file's path as the comparison sees it: links resolved as far as the path exists, the
// rest standardised lexically; a path that cannot be resolved at all in its standardised form.
std::filesystem::path resolvedSessionPath(const std::filesystem::path& path);

bool isSameSession(const varda::protools::SessionInfo& a, const varda::protools::SessionInfo& b);

}  // namespace orvin2

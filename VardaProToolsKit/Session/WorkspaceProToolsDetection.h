// WorkspaceProToolsDetection: whether Pro Tools runs, read from the workspace registry of running
// applications.
//
// The helper and the panel hand it to their session watchers as the ProToolsDetecting probe. Pro
// Tools counts as running while an application registered under one of its bundle identifiers
// (the release and the developer build) is alive.
//
// Thread-safe: every call reads the registry afresh.
#pragma once

#include <array>
#include <string_view>

#include "Platform/Workspace/Workspace.h"
#include "VardaProToolsKit/Protocols/ProToolsDetecting.h"

namespace varda::protools {

class WorkspaceProToolsDetection final : public ProToolsDetecting {
 public:
  // The bundle identifiers under which Pro Tools registers.
  static constexpr std::array<std::string_view, 2> kProToolsBundleIdentifiers = {"com.avid.ProTools",
                                                                                 "com.avid.ProToolsDeveloper"};

  explicit WorkspaceProToolsDetection(platform::Workspace workspace);

  // Whether an application with a Pro Tools bundle identifier is registered and alive. Never
  // fails: an unreadable registry reads as empty.
  bool isProToolsRunning() override;

 private:
  const platform::Workspace workspace_;
};

}  // namespace varda::protools

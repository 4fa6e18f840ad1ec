// The user's data, configuration and runtime folders of this process moved under `root`, each made
// private (0700, as the helper insists on), so that a benchmark's helper and stand-in never touch
// the real user's. The process's environment changes for good: for a benchmark or a test program of
// its own, not for a test among others.
#pragma once

#include <stdlib.h>

#include <filesystem>

namespace testsupport {

inline void usePrivateUserFolders(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  for (const char* name : {"data", "config", "runtime"}) {
    fs::create_directories(root / name);
    fs::permissions(root / name, fs::perms::owner_all, fs::perm_options::replace);
  }
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
}

}  // namespace testsupport

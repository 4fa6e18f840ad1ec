// OpenFilesUnder: how many of this process's open file descriptors name a file inside a folder
// (read from /proc/self/fd), so a test can check what code keeps open without counting the
// descriptors of the runtime, the logger or other tests.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

inline std::size_t openFilesUnder(const std::filesystem::path& folder) {
  std::error_code error;
  const std::string prefix = std::filesystem::weakly_canonical(folder, error).string() + "/";
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unreadable;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), unreadable);
    if (!unreadable && target.string().starts_with(prefix)) ++count;
  }
  return count;
}

}  // namespace testsupport

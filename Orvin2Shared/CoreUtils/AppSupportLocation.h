// AppSupportLocation: where the helper keeps its logs: the folder "Logs" in the product's
// Application Support container.
//
// The daily log file writes its files there and the import phase journal keeps its one-line file
// beside them; the panel is built with the same code and finds the same folder. The container is
// the folder named after the product (the packaging's Application Support container name) directly
// inside the user's Application Support folder.
//
// Thread-safe; reads the environment (see platform::Paths), so it must not run while another
// thread changes it.
#pragma once

#include <filesystem>
#include <string_view>

namespace orvin2 {

class AppSupportLocation final {
 public:
  AppSupportLocation() = delete;

  static constexpr std::string_view kLogsFolderName = "Logs";

  // <Application Support>/<container>/Logs. The Application Support folder itself is created when
  // missing; the container and the logs folder are not (every writer creates them before writing).
  // When there is no usable Application Support folder the same two folders are placed under the
  // user's temporary folder instead (the runtime folder, else the system's temporary folder), so
  // this never fails.
  static std::filesystem::path logsDirectory();

  // The same folder under a given Application Support root, for callers and tests that supply it.
  static std::filesystem::path logsDirectory(const std::filesystem::path& applicationSupport);
};

}  // namespace orvin2

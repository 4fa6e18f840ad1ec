// PanelLogSnapshot: the panel's own log, written to a file where the diagnostics collector finds it.
//
// The panel keeps its log in memory (the process's log store); the helper keeps a daily file. Before
// the collector runs, the panel writes what its store holds to kFolderName in the product's
// Application Support container, as "panel-<pid>.log" (one file per host process, replaced at each
// export), one line per entry:
//     2026-12-18T03:45:57.123Z notice com.varda.Orvin2/general: the message
// The folder is made with mode 0700 and the file written with mode 0600. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include <sys/types.h>

namespace platform {
class LogStore;
}

namespace orvin2 {

class PanelLogSnapshot {
 public:
  static constexpr std::string_view kFolderName = "PanelLogs";

  PanelLogSnapshot() = delete;

  // <Application Support>/<container>/PanelLogs. Throws platform::PathError without a home folder.
  static std::filesystem::path defaultFolder();

  // Writes every entry of `store` to <folder>/panel-<pid>.log; the file's path, or none when it
  // could not be written.
  static std::optional<std::filesystem::path> write(const platform::LogStore& store,
                                                    const std::filesystem::path& folder, pid_t pid);
};

}  // namespace orvin2

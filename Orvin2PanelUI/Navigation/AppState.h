// AppState: the panel's top-level screens: the dashboard (home), the organize workspace, the export
// workspace, the import workspace and the processing queue.
//
// The navigation state holds the screen shown now; a queued job's resumption (QueueJobResumption)
// names the screen that reopens it. The declaration order is the case index. A plain value.
#pragma once

namespace orvin2 {

enum class AppState {
  dashboard,
  organize,
  // The export workspace; its coding key is "export", a C++ keyword, hence the name here.
  exportScreen,
  import,
  processing,
};

}  // namespace orvin2

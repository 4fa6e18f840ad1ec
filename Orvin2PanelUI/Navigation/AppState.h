// AppState: the panel's top-level screens: the dashboard (home), the organize workspace, the export
// workspace, the import workspace and the processing queue.
//
// The navigation state holds the screen shown now; a queued job's resumption (QueueJobResumption)
// names the screen that reopens it, and a recent session records the screen it was opened for, so
// the value has a stable stored form. The declaration order is the case index. A plain value.
//
// Coding: a record with exactly one key, the case's name ("dashboard", "organize", "export",
// "import", "processing"), holding an empty record. On reading, only those five keys count: keys
// that are none of them are ignored, and none or several of them is the typeMismatch "Invalid number
// of keys found, expected one."; the value under the key must be a record (its members are not
// read).
#pragma once

#include <string_view>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

enum class AppState {
  dashboard,
  organize,
  // The export workspace; its coding key is "export", a C++ keyword, hence the name here.
  exportScreen,
  import,
  processing,
};

// The coding key of `state`.
std::string_view codingKey(AppState state);

// Organize and import: the states whose work happens in the import workspace sheet. The other three
// are plain screens of the panel column.
constexpr bool isWorkspaceState(AppState state) { return state == AppState::organize || state == AppState::import; }

}  // namespace orvin2

template <>
struct platform::Coding<orvin2::AppState> {
  static orvin2::AppState decode(const platform::Decoder& decoder);
  static platform::Value encode(orvin2::AppState state);
};

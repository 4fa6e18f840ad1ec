// Helpers shared by the socket layer's tests: a fresh pair of XDG folders per test, the budget a
// listener gets, and plain client sockets that connect to the helper's socket.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

namespace varda::panelkit::testing {

// Points XDG_DATA_HOME and XDG_RUNTIME_DIR at fresh folders (mode 0700) inside a new temporary
// folder for its lifetime, then restores both variables and removes everything.
class TemporaryXdgFolders {
 public:
  TemporaryXdgFolders();
  ~TemporaryXdgFolders();
  TemporaryXdgFolders(const TemporaryXdgFolders&) = delete;
  TemporaryXdgFolders& operator=(const TemporaryXdgFolders&) = delete;

  const std::filesystem::path& base() const { return base_; }
  const std::filesystem::path& dataHome() const { return dataHome_; }
  const std::filesystem::path& runtime() const { return runtime_; }

  // Makes `folder` (mode 0700) and points the variable at it.
  void setDataHome(const std::filesystem::path& folder);
  void setRuntime(const std::filesystem::path& folder);

 private:
  std::filesystem::path base_;
  std::filesystem::path dataHome_;
  std::filesystem::path runtime_;
  std::optional<std::string> savedDataHome_;
  std::optional<std::string> savedRuntime_;
};

// The product-like helper paths the tests use.
PanelPaths testPaths();

// The queued-bytes budget the tests give a listener: 1 MiB.
inline constexpr std::int64_t kBudget = 1'048'576;

// A blocking client socket connected to `socketPath`; the caller closes it.
int connectClient(const std::filesystem::path& socketPath);

// Writes all of `bytes` to a blocking socket.
void writeAll(int fd, const platform::Data& bytes);

// Reads exactly `count` bytes from a blocking socket.
platform::Data readExactly(int fd, std::size_t count);

// The mode bits (permissions) and type of the file at `path`, not following a link.
mode_t modeOf(const std::filesystem::path& path);

}  // namespace varda::panelkit::testing

namespace varda::panelkit {
// Shows the error's case and values in test failures.
inline void PrintTo(const UnixSocketError& error, std::ostream* out) { *out << error.what(); }
}  // namespace varda::panelkit

#include "UnixSocketTestSupport.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace varda::panelkit::testing {

namespace {

std::optional<std::string> readVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void restoreVariable(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

void makePrivateFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

}  // namespace

TemporaryXdgFolders::TemporaryXdgFolders()
    : savedDataHome_(readVariable("XDG_DATA_HOME")), savedRuntime_(readVariable("XDG_RUNTIME_DIR")) {
  std::string pattern = (std::filesystem::temp_directory_path() / "k3sock.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  base_ = std::filesystem::canonical(pattern);
  setDataHome(base_ / "data");
  setRuntime(base_ / "run");
}

TemporaryXdgFolders::~TemporaryXdgFolders() {
  restoreVariable("XDG_DATA_HOME", savedDataHome_);
  restoreVariable("XDG_RUNTIME_DIR", savedRuntime_);
  std::error_code ignored;
  std::filesystem::remove_all(base_, ignored);
}

void TemporaryXdgFolders::setDataHome(const std::filesystem::path& folder) {
  makePrivateFolder(folder);
  dataHome_ = folder;
  ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

void TemporaryXdgFolders::setRuntime(const std::filesystem::path& folder) {
  makePrivateFolder(folder);
  runtime_ = folder;
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

PanelPaths testPaths() {
  return PanelPaths("Orvin 2", "Orvin2 Panel Daemon.app", "orvin2-panel-daemon", "orvin2-panel.sock");
}

int connectClient(const std::filesystem::path& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "socket");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socketPath.string();
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    const int error = errno;
    ::close(fd);
    throw std::system_error(error, std::generic_category(), "connect");
  }
  return fd;
}

void writeAll(int fd, const platform::Data& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::system_error(errno, std::generic_category(), "send");
    written += static_cast<std::size_t>(n);
  }
}

platform::Data readExactly(int fd, std::size_t count) {
  platform::Data bytes(count);
  std::size_t received = 0;
  while (received < count) {
    const ssize_t n = ::recv(fd, bytes.data() + received, count - received, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::system_error(errno, std::generic_category(), "recv");
    received += static_cast<std::size_t>(n);
  }
  return bytes;
}

mode_t modeOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) throw std::system_error(errno, std::generic_category(), "lstat");
  return status.st_mode;
}

}  // namespace varda::panelkit::testing

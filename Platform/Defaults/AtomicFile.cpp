#include "Platform/Defaults/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporarySuffix = ".XXXXXX";

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports whether close succeeded (a deferred write error can surface here).
  bool close() {
    if (fd_ < 0) return true;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
  }

 private:
  int fd_;
};

[[noreturn]] void throwSystemError(const char* what, const fs::path& path) {
  throw std::system_error(errno, std::generic_category(), std::string(what) + " \"" + path.string() + "\"");
}

void writeAllOrThrow(int fd, std::string_view contents, const fs::path& path) {
  if (!AtomicFile::writeAll(fd, contents)) throwSystemError("Writing", path);
}

// Removes the temporary file unless the rename has consumed it.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  void release() { path_.clear(); }

 private:
  std::string path_;
};

}  // namespace

std::optional<std::string> AtomicFile::read(const fs::path& path, std::size_t maxBytes) {
  // O_NONBLOCK so that opening a FIFO planted at the path cannot hang us; regular files ignore it.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > maxBytes) return std::nullopt;

  // The file may grow while it is read: read at most one byte more than allowed to notice.
  std::string contents(static_cast<std::size_t>(status.st_size) + 1, '\0');
  std::size_t length = 0;
  for (;;) {
    if (length == contents.size()) {
      if (contents.size() > maxBytes) return std::nullopt;
      contents.resize(std::min(contents.size() * 2, maxBytes + 1));
    }
    const ssize_t count = ::read(fd.get(), contents.data() + length, contents.size() - length);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (count == 0) break;
    length += static_cast<std::size_t>(count);
  }
  if (length > maxBytes) return std::nullopt;
  contents.resize(length);
  return contents;
}

void AtomicFile::write(const fs::path& path, std::string_view contents) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + path.filename().string() + std::string(kTemporarySuffix))).string();

  // mkostemp makes the file with mode 0600 and a unique name, never following a link.
  FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd.valid()) throwSystemError("Creating a temporary file beside", path);
  TemporaryFile temporary(pattern);

  writeAllOrThrow(fd.get(), contents, temporary.path());
  if (::fsync(fd.get()) != 0) throwSystemError("Flushing", temporary.path());
  if (!fd.close()) throwSystemError("Closing", temporary.path());
  if (::rename(temporary.path().c_str(), path.c_str()) != 0) throwSystemError("Replacing", path);
  temporary.release();

  // Make the rename itself durable. The new contents are already in place and visible, so a
  // failure here is not reported: the caller's view of the file is correct either way.
  FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.valid()) ::fsync(folderFd.get());
}

bool AtomicFile::writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace platform

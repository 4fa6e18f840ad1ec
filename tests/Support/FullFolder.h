// FullFolder: a folder in which writing fails, as it does on a full disk, for tests of what a program
// does when its destination cannot take a file.
//
// It first mounts a small tmpfs on the folder and fills it (this needs root with CAP_SYS_ADMIN);
// failing that it makes the folder read-only, which refuses writes only to a process that is not
// root. kind() says which held; with neither, kind() is none and reason() says why, for the test to
// skip with. Every process of the machine sees the folder so, child processes included.
//
// The folder must exist; while the small disk is mounted, what the folder held is out of sight (and
// left as it was). Destruction always undoes what was done: the mount is
// detached (lazily, so a file a program left open cannot keep it) and the folder's permissions are
// given back, so the test's temporary folder can be removed.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

class FullFolder {
 public:
  enum class Kind { fullDisk, readOnly, none };

  explicit FullFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0777") == 0) {
      mounted_ = true;
      fill();
      if (refusesWrites()) {
        kind_ = Kind::fullDisk;
        return;
      }
      reason_ = "the small tmpfs still took a write after being filled";
      return;
    }
    const std::string mountFailure = std::strerror(errno);
    std::error_code error;
    permissions_ = std::filesystem::status(folder_, error).permissions();
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                              std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::replace, error);
    madeReadOnly_ = !error;
    if (madeReadOnly_ && refusesWrites()) {
      kind_ = Kind::readOnly;
      return;
    }
    reason_ = "no small tmpfs could be mounted (" + mountFailure +
              ") and a read-only folder does not refuse writes to this process (it runs as root)";
  }

  ~FullFolder() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (madeReadOnly_) {
      std::error_code ignored;
      std::filesystem::permissions(folder_, permissions_, std::filesystem::perm_options::replace, ignored);
    }
  }

  FullFolder(const FullFolder&) = delete;
  FullFolder& operator=(const FullFolder&) = delete;

  Kind kind() const { return kind_; }
  const std::string& reason() const { return reason_; }
  const std::filesystem::path& path() const { return folder_; }
  // The file that fills the tmpfs (none for a read-only folder).
  static constexpr const char* kFillerName = "filler";

 private:
  // Writes the filler until the tmpfs has no room left.
  void fill() const {
    const int fd = ::open((folder_ / kFillerName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last pages may take a few bytes more.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }

  // Whether a new file with one byte in it cannot be written into the folder.
  bool refusesWrites() const {
    const auto probe = folder_ / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return true;
    const char byte = 'x';
    const bool wrote = ::write(fd, &byte, 1) == 1 && ::fsync(fd) == 0;
    ::close(fd);
    ::unlink(probe.c_str());
    return !wrote;
  }

  std::filesystem::path folder_;
  Kind kind_ = Kind::none;
  std::string reason_;
  bool mounted_ = false;
  bool madeReadOnly_ = false;
  std::filesystem::perms permissions_ = std::filesystem::perms::owner_all;
};

}  // namespace testsupport

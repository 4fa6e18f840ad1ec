// Whether a helper holds its lock file, read from the kernel's lock table without taking the lock.
#include "VardaAAXPanelKit/AAXPanel/PanelHelperLockProbe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/Support/TemporaryFolder.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;

// An open description of `file`, closed (and so unlocked) at the end of the scope.
class OpenFile {
 public:
  explicit OpenFile(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool posixLock(int fd, short type, int command) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  return ::fcntl(fd, command, &region) == 0;
}

TEST(PanelHelperLockProbeTest, TheLockFileIsHeldWhileAnyoneHoldsAGrantedLockOnIt) {
  ::testsupport::TemporaryFolder folder("lock-probe");
  const fs::path lockFile = folder.path() / "daemon.lock";
  const fs::path otherFile = folder.path() / "other.lock";
  struct Case {
    const char* what;
    std::function<bool(int lockFd, int otherFd)> take;  // false: the setup failed
    bool held;
    // Whether a helper's flock meets it (flock and fcntl locks never meet on Linux).
    bool keepsAHelperOut;
  };
  const std::vector<Case> cases = {
      {"nobody holds it", [](int, int) { return true; }, false, false},
      {"an exclusive flock, as a running helper holds it", [](int fd, int) { return ::flock(fd, LOCK_EX) == 0; }, true,
       true},
      {"a shared flock", [](int fd, int) { return ::flock(fd, LOCK_SH) == 0; }, true, true},
      {"a POSIX record lock", [](int fd, int) { return posixLock(fd, F_WRLCK, F_SETLK); }, true, false},
      {"an open-file-description lock", [](int fd, int) { return posixLock(fd, F_RDLCK, F_OFD_SETLK); }, true, false},
      {"a flock on another file only", [](int, int other) { return ::flock(other, LOCK_EX) == 0; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OpenFile lock(lockFile);
    const OpenFile other(otherFile);
    ASSERT_TRUE(c.take(lock.fd(), other.fd()));
    EXPECT_EQ(PanelHelperLockProbe::isHeld(lockFile), c.held);
    // Looking took nothing: a helper starting now is kept out only by the lock that was there.
    const OpenFile starting(lockFile);
    EXPECT_EQ(::flock(starting.fd(), LOCK_EX | LOCK_NB) == 0, !c.keepsAHelperOut);
  }
}

TEST(PanelHelperLockProbeTest, MissingFilesWaitersAndAnUnreadableTableHoldNothing) {
  ::testsupport::TemporaryFolder folder("lock-probe");
  const fs::path lockFile = folder.path() / "daemon.lock";
  EXPECT_FALSE(PanelHelperLockProbe::isHeld(lockFile)) << "no lock file";
  std::ofstream(lockFile).put('\n');
  struct stat status {};
  ASSERT_EQ(::stat(lockFile.c_str(), &status), 0);
  char key[64];
  std::snprintf(key, sizeof key, "%02x:%02x:%ju", major(status.st_dev), minor(status.st_dev),
                static_cast<std::uintmax_t>(status.st_ino));

  const fs::path table = folder.path() / "locks";
  std::ofstream(table) << "1: FLOCK  ADVISORY  WRITE 4242 00:00:1 0 EOF\n"
                       << "1: -> FLOCK  ADVISORY  WRITE 4343 " << key << " 0 EOF\n";
  EXPECT_FALSE(PanelHelperLockProbe::isHeld(lockFile, table)) << "only a waiter names the file";
  std::ofstream(table, std::ios::app) << "2: FLOCK  ADVISORY  WRITE 4242 " << key << " 0 EOF\n";
  EXPECT_TRUE(PanelHelperLockProbe::isHeld(lockFile, table));
  EXPECT_FALSE(PanelHelperLockProbe::isHeld(lockFile, folder.path() / "no-such-table"));

  const fs::path link = folder.path() / "link.lock";
  fs::create_symlink(lockFile, link);
  EXPECT_FALSE(PanelHelperLockProbe::isHeld(link, table)) << "a symbolic link is nobody's lock file";
}

}  // namespace
}  // namespace varda::panelkit

#include "VardaAAXPanelKit/AAXPanel/PanelHelperLockProbe.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace varda::panelkit {

namespace {

// The "major:minor:inode" a lock table line names a file by: the device numbers in two-digit
// hexadecimal at least, the inode in decimal.
std::string fileKey(const struct stat& status) {
  char key[64];
  std::snprintf(key, sizeof key, "%02x:%02x:%" PRIuMAX, static_cast<unsigned>(major(status.st_dev)),
                static_cast<unsigned>(minor(status.st_dev)), static_cast<std::uintmax_t>(status.st_ino));
  return key;
}

// Whether one line of the table is a granted lock on the file `key` names. A line reads
// "<n>: <class> <ADVISORY|MANDATORY> <READ|WRITE> <pid> <major:minor:inode> <start> <end>", and a
// waiter's line puts "->" before the class.
bool grantsLockOn(const std::string& line, const std::string& key) {
  std::istringstream words(line);
  std::string ordinal;
  std::string lockClass;
  if (!(words >> ordinal >> lockClass) || lockClass == "->") return false;
  std::string mode;
  std::string access;
  std::string pid;
  std::string file;
  if (!(words >> mode >> access >> pid >> file)) return false;
  return file == key;
}

}  // namespace

bool PanelHelperLockProbe::isHeld(const std::filesystem::path& lockFile, const std::filesystem::path& lockTable) {
  struct stat status {};
  if (::lstat(lockFile.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  std::ifstream table(lockTable);
  if (!table) return false;
  const std::string key = fileKey(status);
  std::string line;
  while (std::getline(table, line)) {
    if (grantsLockOn(line, key)) return true;
  }
  return false;
}

}  // namespace varda::panelkit

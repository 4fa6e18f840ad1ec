/*
 * Installs a bundle by copying it beside its destination and renaming the finished copy into
 * place. install() resolves the location, creates the parent folders and picks a staging name,
 * then copyAndSwap() does the copy and the rename. The slow, fallible copying is thus over before
 * the location itself changes, and install() removes the staging item if a step throws.
 */
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstall.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "Platform/Paths/Paths.h"
#include "Platform/Uuid/Uuid.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstallError.h"

namespace varda::panelkit {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void throwFileSystemError(const char* what, const fs::path& first, const fs::path& second, int error) {
  throw fs::filesystem_error(what, first, second, std::error_code(error, std::generic_category()));
}

}  // namespace

void PanelHelperSelfInstall::createPrivateFolders(const fs::path& folder) {
  fs::path current;
  // For "/a/b" the components are "/", "a" and "b", so current grows through "/", "/a" and "/a/b".
  // The root and other existing folders answer EEXIST and are passed over.
  for (const auto& component : folder) {
    current /= component;
    if (::mkdir(current.c_str(), 0700) == 0) {
      // mkdir masks its mode with the umask, so the exact mode has to be set afterwards.
      if (::chmod(current.c_str(), 0700) != 0) throwFileSystemError("chmod", current, {}, errno);
    } else if (errno != EEXIST) {
      throwFileSystemError("mkdir", current, {}, errno);
    }
  }
  // EEXIST is also what mkdir reports for a plain file, so the last component still needs this
  // test. It follows links, so a link to a folder passes.
  if (!fs::is_directory(folder)) throwFileSystemError("mkdir", folder, {}, ENOTDIR);
}

namespace {

void renameWithFlags(const fs::path& from, const fs::path& to, unsigned int flags) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) != 0) {
    throwFileSystemError("renameat2", from, to, errno);
  }
}

// Steps that may fail after the staging item exists. A folder at the location is exchanged with
// the staging copy in one step and the old bundle, now under the staging name, is removed; a
// missing location gets the staging copy moved in without replacing anything that appeared since.
void copyAndSwap(const fs::path& bundle, const fs::path& staging, const fs::path& location) {
  fs::copy(bundle, staging, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  std::error_code error;
  // Looks at the item itself without following a link, so a link to a folder counts as a
  // non-folder and is refused below.
  const fs::file_status existing = fs::symlink_status(location, error);
  if (error && error != std::errc::no_such_file_or_directory) throw fs::filesystem_error("stat", location, error);
  if (fs::exists(existing)) {
    if (!fs::is_directory(existing)) throw PanelHelperSelfInstallError::fileExists(location);
    renameWithFlags(staging, location, RENAME_EXCHANGE);
    fs::remove_all(staging);
  } else {
    renameWithFlags(staging, location, RENAME_NOREPLACE);
  }
}

// "/a/b/" becomes "/a/b", while "/" stays as it is because it has no relative part to fall back
// on.
fs::path withoutTrailingSeparator(const fs::path& path) {
  return path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
}

}  // namespace

std::string PanelHelperSelfInstall::stagingName(std::string_view installName) {
  std::string name(kStagingPrefix);
  name += platform::Uuid::random().text();
  name += '-';
  name += installName;
  return name;
}

void PanelHelperSelfInstall::install(const fs::path& bundle, const PanelPaths& paths,
                                     const std::optional<fs::path>& applicationSupportRoot) {
  const fs::path location = applicationSupportRoot ? paths.validatedHelperInstallURL(*applicationSupportRoot)
                                                   : paths.validatedHelperInstallURL();
  // Compares text only, after normalising: "/a/x/../b/" and "/a/b" count as the same place.
  const fs::path source = withoutTrailingSeparator(bundle.lexically_normal());
  if (source == withoutTrailingSeparator(location.lexically_normal())) return;

  const fs::path parent = location.parent_path();
  createPrivateFolders(parent);
  // Staging shares the location's parent because a rename cannot cross file systems.
  const fs::path staging = parent / stagingName(location.filename().string());
  try {
    copyAndSwap(source, staging, location);
  } catch (...) {
    // The error_code overload keeps a failed cleanup from throwing and replacing the original
    // exception.
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    throw;
  }
}

}  // namespace varda::panelkit

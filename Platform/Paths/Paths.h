// Paths: where this system keeps its files on this machine.
//
// Four roots, read from the environment at every call (tests point the XDG variables at
// temporary folders):
//   - Application Support: $XDG_DATA_HOME, else $HOME/.local/share. Each product keeps its files
//     in a container folder under it, made with makeSubfolder.
//   - Configuration: $XDG_CONFIG_HOME, else $HOME/.config. Defaults keeps one document per domain
//     there.
//   - Cache: $XDG_CACHE_HOME, else $HOME/.cache, for files that can be made again, however large:
//     it lives on the home folder's disk, unlike the runtime folder, which is often a small
//     memory-backed file system.
//   - Runtime: a per-user folder that only its owner can enter (mode 0700), for sockets and
//     temporary work: $XDG_RUNTIME_DIR when it is set and is such a folder, else "orvin-<uid>"
//     under $TMPDIR (or /tmp), created on first use.
// A variable that is unset, empty or not an absolute path is ignored, as if it were unset. $HOME
// falls back to the user database's home folder when it is unset.
//
// The temp-dir runtime folder sits in a folder every user can write to, so it is only used after
// checks that another user cannot have planted it: it must be a real directory (not a symbolic
// link), owned by us and closed to group and others. Anything else is refused with a PathError;
// nothing is repaired or removed.
//
// Names that come from callers (and ultimately from outside input) only become paths through
// child/makeSubfolder/makeTemporaryFolder, which refuse anything but a single plain file name.
//
// Every function is safe to call from any thread. They read the environment, so they must not run
// while another thread changes it (setenv), which POSIX leaves undefined.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace platform {

class Paths {
 public:
  Paths() = delete;

  // The longest file name most Linux file systems accept, in bytes.
  static constexpr std::size_t kMaxNameLength = 255;

  // The user's home folder: $HOME, else the user database's entry for the effective user.
  // Throws PathError(noHomeFolder) when neither names an absolute path.
  static std::filesystem::path home();

  // The Application Support root. Not created here; makeSubfolder creates what is missing.
  // Throws PathError(noHomeFolder) when the default is needed and there is no home.
  static std::filesystem::path applicationSupport();

  // The configuration root. Not created here (the same as applicationSupport).
  static std::filesystem::path configuration();

  // The cache root. Not created here (the same as applicationSupport).
  static std::filesystem::path cache();

  // The per-user runtime folder, created (mode 0700) when the temp-dir fallback does not exist
  // yet. Throws PathError when the fallback exists but fails a check (symbolicLink,
  // notADirectory, wrongOwner, accessibleToOthers) or cannot be made (systemError).
  static std::filesystem::path runtime();

  // Makes a fresh, uniquely named folder (mode 0700) in the runtime folder, named `prefix`
  // followed by a dot and six random characters. The caller owns it and removes it when done.
  // Throws PathError(invalidName) for a prefix that is not a valid name, and runtime()'s errors.
  static std::filesystem::path makeTemporaryFolder(std::string_view prefix);

  // Whether `name` is a single plain file name: not empty, not "." or "..", no "/" and no NUL
  // byte, and at most kMaxNameLength bytes.
  static bool isValidName(std::string_view name);

  // `parent`/`name` for a name that isValidName accepts. Throws PathError(invalidName) otherwise.
  static std::filesystem::path child(const std::filesystem::path& parent, std::string_view name);

  // Makes `parent` and every missing folder above it (mode 0700, which is what the XDG roots
  // must be created with) and then the folder `name` in it with exactly `permissions` (the umask
  // does not apply). An existing folder, or a symbolic link to one, is used as it is and keeps its
  // permissions. Returns the folder's path. Throws PathError(invalidName) for a bad name,
  // notADirectory when something else sits in the way, systemError when a call fails.
  static std::filesystem::path makeSubfolder(const std::filesystem::path& parent, std::string_view name,
                                             std::filesystem::perms permissions);

  // Makes `folder` and every missing folder above it with mode 0700; existing folders (or
  // symbolic links to folders) are left alone. Throws PathError(notADirectory, systemError).
  static void makeFolders(const std::filesystem::path& folder);

  // Makes a private folder for `owner` at `folder` (whose parent must exist), or checks the one
  // already there: it must be a directory and not a symbolic link, owned by `owner`, with no
  // group or other permission bits. A folder made here gets mode 0700 whatever the umask. This is
  // the check runtime() relies on; `owner` is a parameter so the ownership check can be tested.
  // Returns `folder`. Throws PathError as runtime() describes.
  static std::filesystem::path makePrivateFolder(const std::filesystem::path& folder, uid_t owner);
};

}  // namespace platform

// PanelPaths: where the helper daemon lives, so that the panel and the helper agree on it without
// talking: the helper's folder, the installed helper bundle and its executable, the socket and the
// lock file.
//
// Everything is derived from six names, normally taken from the product's helper packaging:
//   container folder   Application Support / containerName
//   helper folder      container / daemonFolderName ("PanelDaemon")
//   socket             helper folder / socketFileName ("panel.sock"), or, when that path does not
//                      fit a socket address, runtime folder / fallbackSocketFileName
//   lock file          helper folder / "daemon.lock"
//   helper bundle      helper folder / helperAppName (the helper's display name + ".app")
//   executable         helper bundle / "Contents/MacOS" / helperExecutableName
// Application Support is platform::Paths::applicationSupport(); the temporary folder is the
// per-user runtime folder platform::Paths::runtime() (private to the user, never a shared /tmp).
//
// The names reach file-system paths, so the checks (validate, validatedHelperInstallURL) refuse a
// name that is not one plain component and any location that escapes, through "..", a separator
// or a symbolic link, the folder it must lie in. The location functions do no checks; the helper's
// listener and self-install validate first, and so does the panel's installer.
//
// A plain value. Nothing here creates, removes or changes any file or folder, except that asking
// for the runtime folder makes that per-user folder when it is missing (platform::Paths::runtime).
// The location functions read the environment at every call; they throw platform::PathError when
// the system has no Application Support folder for the user (no home folder) or the runtime folder
// cannot be trusted. Safe from any thread that does not race a change of the environment.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "VardaAAXPanelKit/AAXPanelWire/PanelPathError.h"

namespace varda::panelkit {

class PanelPaths {
 public:
  static constexpr std::string_view kDefaultDaemonFolderName = "PanelDaemon";
  static constexpr std::string_view kDefaultSocketFileName = "panel.sock";
  static constexpr std::string_view kLockFileName = "daemon.lock";
  static constexpr std::string_view kHelperAppSuffix = ".app";
  // The size of a Unix-domain socket address's path field, terminating NUL included, that the
  // helper's socket paths must fit on every platform the panel runs on.
  static constexpr std::size_t kSocketAddressPathSize = 104;

  // From six explicit names (in this order, not the fields' order); nothing is checked.
  PanelPaths(std::string containerName, std::string helperAppName, std::string helperExecutableName,
             std::string fallbackSocketFileName, std::string daemonFolderName = std::string(kDefaultDaemonFolderName),
             std::string socketFileName = std::string(kDefaultSocketFileName));

  // From a helper packaging's names: the container is its Application Support container name, the
  // helper bundle its display name followed by ".app"; the helper folder and socket take the
  // default names. Nothing is checked.
  static PanelPaths forHelper(std::string_view applicationSupportContainerName, std::string_view displayName,
                              std::string_view executableName, std::string_view fallbackSocketFileName);
  // The same from a packaging value (PanelDaemonPackaging, or anything with its four accessors).
  template <class Packaging>
  static PanelPaths from(const Packaging& packaging) {
    return forHelper(packaging.applicationSupportContainerName(), packaging.displayName(), packaging.executableName(),
                     packaging.fallbackSocketFileName());
  }

  // The six-name constructor followed by validate(). Throws PanelPathError.
  static PanelPaths validated(std::string containerName, std::string helperAppName, std::string helperExecutableName,
                              std::string fallbackSocketFileName,
                              std::string daemonFolderName = std::string(kDefaultDaemonFolderName),
                              std::string socketFileName = std::string(kDefaultSocketFileName));

  const std::string& containerName() const { return containerName_; }
  const std::string& daemonFolderName() const { return daemonFolderName_; }
  const std::string& helperAppName() const { return helperAppName_; }
  const std::string& helperExecutableName() const { return helperExecutableName_; }
  const std::string& socketFileName() const { return socketFileName_; }
  const std::string& fallbackSocketFileName() const { return fallbackSocketFileName_; }

  // ---- Checks (throw PanelPathError, change nothing) ----

  // validate(applicationSupportRoot, temporaryRoot) against the user's Application Support and
  // runtime folders.
  void validate() const;
  // In this order, the first failure ending it:
  //   1. every name is one plain component (fields in declaration order): unsafeComponent;
  //   2. resolving symbolic links at every step, the container lies strictly inside the root, the
  //      helper folder inside the container and the socket inside the helper folder:
  //      pathOutsideRoot(socket);
  //   3. the fallback socket lies strictly inside the temporary root: pathOutsideRoot(fallback);
  //   4. the resolved socket path or else the resolved fallback fits a socket address:
  //      socketPathTooLong(fallback). Only the socket being too long passes: the fallback is used.
  void validate(const std::filesystem::path& applicationSupportRoot,
                const std::filesystem::path& temporaryRoot) const;
  // The installed helper bundle's location after checking containerName, daemonFolderName and
  // helperAppName and that, links resolved up to the helper folder, the bundle stays inside the
  // helper folder, the helper folder inside the container and the container inside the root:
  // pathOutsideRoot(bundle) otherwise. The first form uses the user's Application Support folder.
  std::filesystem::path validatedHelperInstallURL() const;
  std::filesystem::path validatedHelperInstallURL(const std::filesystem::path& applicationSupportRoot) const;

  // Whether a path of `path`'s UTF-8 bytes plus a terminating NUL fits a socket address (at most
  // kSocketAddressPathSize bytes): 103 bytes fit, 104 do not.
  static bool fitsSockaddr(std::string_view path);
  // Whether `inner` lies strictly inside `outer`, comparing the components of both after removing
  // dot segments (no file-system access): a folder is not inside itself, and "/a/bc" is not
  // inside "/a/b".
  static bool contains(const std::filesystem::path& outer, const std::filesystem::path& inner);

  // ---- Locations (no checks, no file-system changes) ----

  std::filesystem::path containerDirectory() const;
  std::filesystem::path daemonDirectory() const;
  std::filesystem::path helperInstallURL() const;
  // The helper folder's socket when its path (links not resolved) fits a socket address, else the
  // fallback name in the runtime folder. Whether the fallback fits is validate()'s concern.
  std::filesystem::path socketURL() const;
  std::filesystem::path lockURL() const;
  // The executable inside the helper bundle at `helperBundle`: Contents/MacOS/helperExecutableName.
  std::filesystem::path daemonExecutableURL(const std::filesystem::path& helperBundle) const;

  friend bool operator==(const PanelPaths&, const PanelPaths&) = default;

 private:
  std::string containerName_;
  std::string daemonFolderName_;
  std::string helperAppName_;
  std::string helperExecutableName_;
  std::string socketFileName_;
  std::string fallbackSocketFileName_;
};

}  // namespace varda::panelkit

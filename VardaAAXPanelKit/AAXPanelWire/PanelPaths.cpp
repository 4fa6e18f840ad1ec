#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

#include <system_error>
#include <utility>
#include <vector>

#include "Platform/Paths/Paths.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;

// `parent` followed by `name` as one more component. Unlike operator/, an absolute `name` does not
// replace the parent; the unchecked location functions must never jump elsewhere.
fs::path appended(const fs::path& parent, std::string_view name) {
  fs::path result = parent / "";
  result += fs::path(std::string(name));
  return result;
}

// The most links followed at the end of one path, as the kernel allows when opening a file.
constexpr int kMaxLinksFollowed = 40;

// Dot segments removed and symbolic links resolved as far as the path exists, including a link at
// the last component that points at nothing yet (a socket would be created through it). A path
// that cannot be examined (permission refused on the way, a loop of links) keeps the form reached
// so far, which the containment checks then judge as written.
fs::path resolved(const fs::path& path) {
  fs::path current = path.lexically_normal();
  for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(current, error);
    if (error) return current;
    current = canonical;
    if (!fs::is_symlink(fs::symlink_status(current, error)) || error) return current;
    fs::path target = fs::read_symlink(current, error);
    if (error) return current;
    current = (target.is_absolute() ? target : current.parent_path() / target).lexically_normal();
  }
  return current;
}

std::vector<std::string> componentsOf(const fs::path& path) {
  std::vector<std::string> components;
  for (const fs::path& part : path.lexically_normal()) {
    if (!part.empty()) components.push_back(part.string());
  }
  return components;
}

void checkComponent(std::string_view field, const std::string& value) {
  const bool unsafe = value.empty() || value == "." || value == ".." ||
                      value.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos;
  if (unsafe) throw PanelPathError::unsafeComponent(std::string(field), value);
}

}  // namespace

PanelPaths::PanelPaths(std::string containerName, std::string helperAppName, std::string helperExecutableName,
                       std::string fallbackSocketFileName, std::string daemonFolderName, std::string socketFileName)
    : containerName_(std::move(containerName)),
      daemonFolderName_(std::move(daemonFolderName)),
      helperAppName_(std::move(helperAppName)),
      helperExecutableName_(std::move(helperExecutableName)),
      socketFileName_(std::move(socketFileName)),
      fallbackSocketFileName_(std::move(fallbackSocketFileName)) {}

PanelPaths PanelPaths::forHelper(std::string_view applicationSupportContainerName, std::string_view displayName,
                                 std::string_view executableName, std::string_view fallbackSocketFileName) {
  return PanelPaths(std::string(applicationSupportContainerName), std::string(displayName) + std::string(kHelperAppSuffix),
                    std::string(executableName), std::string(fallbackSocketFileName));
}

PanelPaths PanelPaths::validated(std::string containerName, std::string helperAppName, std::string helperExecutableName,
                                 std::string fallbackSocketFileName, std::string daemonFolderName,
                                 std::string socketFileName) {
  PanelPaths paths(std::move(containerName), std::move(helperAppName), std::move(helperExecutableName),
                   std::move(fallbackSocketFileName), std::move(daemonFolderName), std::move(socketFileName));
  paths.validate();
  return paths;
}

void PanelPaths::validate() const { validate(platform::Paths::applicationSupport(), platform::Paths::runtime()); }

void PanelPaths::validate(const fs::path& applicationSupportRoot, const fs::path& temporaryRoot) const {
  checkComponent("containerName", containerName_);
  checkComponent("daemonFolderName", daemonFolderName_);
  checkComponent("helperAppName", helperAppName_);
  checkComponent("helperExecutableName", helperExecutableName_);
  checkComponent("socketFileName", socketFileName_);
  checkComponent("fallbackSocketFileName", fallbackSocketFileName_);

  const fs::path root = resolved(applicationSupportRoot);
  const fs::path temporary = resolved(temporaryRoot);
  const fs::path container = resolved(appended(root, containerName_));
  const fs::path helperFolder = resolved(appended(container, daemonFolderName_));
  const fs::path socket = resolved(appended(helperFolder, socketFileName_));
  const fs::path fallback = resolved(appended(temporary, fallbackSocketFileName_));

  if (!contains(root, container) || !contains(container, helperFolder) || !contains(helperFolder, socket)) {
    throw PanelPathError::pathOutsideRoot(socket);
  }
  if (!contains(temporary, fallback)) throw PanelPathError::pathOutsideRoot(fallback);
  if (!fitsSockaddr(socket.native()) && !fitsSockaddr(fallback.native())) {
    throw PanelPathError::socketPathTooLong(fallback);
  }
}

fs::path PanelPaths::validatedHelperInstallURL() const {
  return validatedHelperInstallURL(platform::Paths::applicationSupport());
}

fs::path PanelPaths::validatedHelperInstallURL(const fs::path& applicationSupportRoot) const {
  checkComponent("containerName", containerName_);
  checkComponent("daemonFolderName", daemonFolderName_);
  checkComponent("helperAppName", helperAppName_);

  const fs::path root = resolved(applicationSupportRoot);
  const fs::path container = resolved(appended(root, containerName_));
  const fs::path helperFolder = resolved(appended(container, daemonFolderName_));
  const fs::path bundle = appended(helperFolder, helperAppName_).lexically_normal();
  if (!contains(root, container) || !contains(container, helperFolder) || !contains(helperFolder, bundle)) {
    throw PanelPathError::pathOutsideRoot(bundle);
  }
  return bundle;
}

bool PanelPaths::fitsSockaddr(std::string_view path) { return path.size() + 1 <= kSocketAddressPathSize; }

bool PanelPaths::contains(const fs::path& outer, const fs::path& inner) {
  const std::vector<std::string> outerParts = componentsOf(outer);
  const std::vector<std::string> innerParts = componentsOf(inner);
  if (innerParts.size() <= outerParts.size()) return false;
  for (std::size_t i = 0; i < outerParts.size(); ++i) {
    if (outerParts[i] != innerParts[i]) return false;
  }
  return true;
}

fs::path PanelPaths::containerDirectory() const {
  return appended(platform::Paths::applicationSupport(), containerName_);
}

fs::path PanelPaths::daemonDirectory() const { return appended(containerDirectory(), daemonFolderName_); }

fs::path PanelPaths::helperInstallURL() const { return appended(daemonDirectory(), helperAppName_); }

fs::path PanelPaths::socketURL() const {
  fs::path socket = appended(daemonDirectory(), socketFileName_);
  if (fitsSockaddr(socket.native())) return socket;
  return appended(platform::Paths::runtime(), fallbackSocketFileName_);
}

fs::path PanelPaths::lockURL() const { return appended(daemonDirectory(), kLockFileName); }

fs::path PanelPaths::daemonExecutableURL(const fs::path& helperBundle) const {
  return appended(helperBundle / "Contents" / "MacOS", helperExecutableName_);
}

}  // namespace varda::panelkit

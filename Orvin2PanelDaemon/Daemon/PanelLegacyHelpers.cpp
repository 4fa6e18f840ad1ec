#include "Orvin2PanelDaemon/Daemon/PanelLegacyHelpers.h"

#include <optional>
#include <system_error>

#include "Orvin2PanelDaemon/CoreUtils/DaemonLog.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Paths/Paths.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

// `path` made absolute with its links resolved where it exists, then without dot segments or a
// trailing separator.
fs::path standardised(const fs::path& path) {
  std::error_code error;
  fs::path result = fs::weakly_canonical(path, error);
  if (error) result = fs::absolute(path, error).lexically_normal();
  if (!result.has_filename()) result = result.parent_path();
  return result;
}

}  // namespace

const std::vector<std::string>& PanelLegacyHelpers::earlierNames() {
  static const std::vector<std::string> names{"Orvin2 Panel Helper"};
  return names;
}

void PanelLegacyHelpers::removeInstalledCopies(const fs::path& folder, const std::vector<std::string>& names,
                                               std::string_view identifier) noexcept {
  std::optional<fs::path> runningBundle;
  try {
    if (const std::optional<platform::Bundle> running = platform::Bundle::main()) runningBundle = running->location();
  } catch (const std::exception&) {
    // Out of memory: nothing of the running helper is known, so nothing is skipped for it.
  }
  removeInstalledCopies(folder, names, identifier, runningBundle);
}

void PanelLegacyHelpers::removeInstalledCopies(const fs::path& folder, const std::vector<std::string>& names,
                                               std::string_view identifier,
                                               const std::optional<fs::path>& runningBundle) noexcept {
  try {
    const std::optional<fs::path> runningLocation =
        runningBundle ? std::optional<fs::path>(standardised(*runningBundle)) : std::nullopt;
    for (const std::string& name : names) {
      if (!platform::Paths::isValidName(name + ".app")) continue;
      const fs::path candidate = folder / (name + ".app");
      if (runningLocation && standardised(candidate) == *runningLocation) continue;
      const std::optional<platform::Bundle> bundle = platform::Bundle::at(candidate);
      if (!bundle) continue;
      const std::optional<std::string> candidateIdentifier = bundle->identifier();
      if (!candidateIdentifier || *candidateIdentifier != identifier) continue;
      std::error_code error;
      fs::remove_all(candidate, error);
      if (error) {
        daemonLog().error("could not remove the old helper {}: {}", name, static_cast<long>(error.value()));
      } else {
        daemonLog().notice("removed the helper's copy from before its rename: {}", name);
      }
    }
  } catch (const std::exception& error) {
    daemonLog().error("could not look for old helper copies: {}", error.what());
  }
}

}  // namespace orvin2

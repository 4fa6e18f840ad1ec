#include "VardaAAXPanelKit/AAXPanelDaemon/PanelSelfInstallEntry.h"

#include <cstdlib>
#include <exception>
#include <system_error>
#include <utility>

#include "Platform/Logging/Logger.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstall.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstallError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPathError.h"

namespace varda::panelkit {

namespace fs = std::filesystem;

namespace {

// An error's domain and code as the failure line shows them. The install's own error uses the
// file-exists write error's; system errors their category's name and value; path errors their
// type's name and case.
std::pair<std::string, long> domainAndCode(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PanelHelperSelfInstallError& failure) {
    return {std::string(PanelHelperSelfInstallError::kDomain), failure.code()};
  } catch (const std::system_error& failure) {  // filesystem_error included
    return {failure.code().category().name(), failure.code().value()};
  } catch (const PanelPathError& failure) {
    return {"PanelPathError", static_cast<long>(failure.kind())};
  } catch (...) {
    return {"unknown", 0};
  }
}

std::exception_ptr nestedCause(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::nested_exception& nested) {
    return nested.nested_ptr();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

bool PanelSelfInstallEntry::isAsked(int argc, const char* const* argv) {
  for (int index = 1; index < argc; ++index) {
    if (argv[index] != nullptr && PanelHelperSelfInstall::argument == argv[index]) return true;
  }
  return false;
}

void PanelSelfInstallEntry::installSelfIfAsked(const PanelPaths& paths, std::string_view logSubsystem, int argc,
                                               const char* const* argv) {
  if (!isAsked(argc, argv)) return;
  int status = PanelHelperSelfInstall::failed;
  try {
    status = install(paths, logSubsystem, currentBundle());
  } catch (...) {
    platform::Logger(logSubsystem, kLogCategory)
        .error("self-install failed ({})", describeFailure(std::current_exception()));
  }
  std::exit(status);
}

void PanelSelfInstallEntry::installSelfIfAsked(const PanelPaths& paths, std::string_view logSubsystem, int argc,
                                               const char* const* argv, const fs::path& bundle,
                                               const std::optional<fs::path>& applicationSupportRoot) {
  if (!isAsked(argc, argv)) return;
  std::exit(install(paths, logSubsystem, bundle, applicationSupportRoot));
}

int PanelSelfInstallEntry::install(const PanelPaths& paths, std::string_view logSubsystem, const fs::path& bundle,
                                   const std::optional<fs::path>& applicationSupportRoot) noexcept {
  const platform::Logger logger(logSubsystem, kLogCategory);
  try {
    PanelHelperSelfInstall::install(bundle, paths, applicationSupportRoot);
    logger.notice(kInstalledMessage);
    return PanelHelperSelfInstall::succeeded;
  } catch (...) {
    std::string description;
    try {
      description = describeFailure(std::current_exception());
    } catch (...) {
      description = "unknown 0";
    }
    logger.error("self-install failed ({})", description);
    return PanelHelperSelfInstall::failed;
  }
}

fs::path PanelSelfInstallEntry::currentBundle() {
  const fs::path executable = fs::read_symlink("/proc/self/exe");
  return executable.parent_path().parent_path().parent_path();
}

std::string PanelSelfInstallEntry::describeFailure(const std::exception_ptr& error) {
  const auto [domain, code] = domainAndCode(error);
  std::string text = domain + " " + std::to_string(code);
  if (const auto cause = nestedCause(error)) {
    const auto [causeDomain, causeCode] = domainAndCode(cause);
    text += " / " + causeDomain + " " + std::to_string(causeCode);
  }
  return text;
}

}  // namespace varda::panelkit

#include "VardaAAXPanelKit/AAXPanelDaemon/PanelSelfInstallEntry.h"

#include <cstdlib>
#include <exception>
#include <system_error>
#include <utility>

#include "Platform/Bundle/Bundle.h"
#include "Platform/Logging/Logger.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelHelperBundleError.h"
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
  } catch (const PanelHelperBundleError& failure) {
    return {std::string(PanelHelperBundleError::kDomain), static_cast<long>(failure.kind())};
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

void logFailure(std::string_view logSubsystem, const std::exception_ptr& error) noexcept {
  std::string description;
  try {
    description = PanelSelfInstallEntry::describeFailure(error);
  } catch (...) {
    description = "unknown 0";
  }
  platform::Logger(logSubsystem, PanelSelfInstallEntry::kLogCategory).error("self-install failed ({})", description);
}

[[noreturn]] void exitWith(int status, const PanelSelfInstallEntry::BeforeExit& beforeExit) {
  if (beforeExit) {
    try {
      beforeExit();
    } catch (...) {
      // The status is what the panel reads; nothing may change it now.
    }
  }
  std::exit(status);
}

}  // namespace

bool PanelSelfInstallEntry::isAsked(int argc, const char* const* argv) {
  for (int index = 1; index < argc; ++index) {
    if (argv[index] != nullptr && PanelHelperSelfInstall::argument == argv[index]) return true;
  }
  return false;
}

void PanelSelfInstallEntry::installSelfIfAsked(const PanelPaths& paths, std::string_view bundleIdentifier, int argc,
                                               const char* const* argv, const BeforeExit& beforeExit) {
  if (!isAsked(argc, argv)) return;
  int status = PanelHelperSelfInstall::failed;
  try {
    const fs::path bundle = currentBundle();
    requireHelperBundle(bundle, bundleIdentifier);
    status = install(paths, bundleIdentifier, bundle);
  } catch (...) {
    logFailure(bundleIdentifier, std::current_exception());
  }
  exitWith(status, beforeExit);
}

void PanelSelfInstallEntry::installSelfIfAsked(const PanelPaths& paths, std::string_view bundleIdentifier, int argc,
                                               const char* const* argv, const fs::path& bundle,
                                               const std::optional<fs::path>& applicationSupportRoot,
                                               const BeforeExit& beforeExit) {
  if (!isAsked(argc, argv)) return;
  int status = PanelHelperSelfInstall::failed;
  try {
    requireHelperBundle(bundle, bundleIdentifier);
    status = install(paths, bundleIdentifier, bundle, applicationSupportRoot);
  } catch (...) {
    logFailure(bundleIdentifier, std::current_exception());
  }
  exitWith(status, beforeExit);
}

void PanelSelfInstallEntry::requireHelperBundle(const fs::path& bundle, std::string_view bundleIdentifier) {
  const std::optional<platform::Bundle> found = platform::Bundle::at(bundle);
  std::error_code error;
  if (!found || !fs::is_regular_file(found->infoPlistFile(), error)) {
    throw PanelHelperBundleError(PanelHelperBundleError::Kind::notABundle, bundle);
  }
  if (found->identifier() != bundleIdentifier) {
    throw PanelHelperBundleError(PanelHelperBundleError::Kind::otherIdentifier, bundle);
  }
}

int PanelSelfInstallEntry::install(const PanelPaths& paths, std::string_view logSubsystem, const fs::path& bundle,
                                   const std::optional<fs::path>& applicationSupportRoot) noexcept {
  const platform::Logger logger(logSubsystem, kLogCategory);
  try {
    PanelHelperSelfInstall::install(bundle, paths, applicationSupportRoot);
    logger.notice(kInstalledMessage);
    return PanelHelperSelfInstall::succeeded;
  } catch (...) {
    logFailure(logSubsystem, std::current_exception());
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

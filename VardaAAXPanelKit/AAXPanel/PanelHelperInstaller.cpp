#include "VardaAAXPanelKit/AAXPanel/PanelHelperInstaller.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "VardaAAXPanelKit/AAXPanel/PanelHelperError.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelDaemonPackaging.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstall.h"

namespace varda::panelkit {

namespace fs = std::filesystem;

namespace {

using Kind = PanelHelperError::Kind;

std::pair<std::string, long> installerErrorDomainAndCode(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PanelHelperError& failure) {
    return {"PanelHelperError", static_cast<long>(failure.kind())};
  } catch (const std::system_error& failure) {  // filesystem_error included
    return {failure.code().category().name(), failure.code().value()};
  } catch (...) {
    return {"unknown", 0};
  }
}

void renameOrThrow(const fs::path& from, const fs::path& to, unsigned int flags) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) != 0) {
    throw fs::filesystem_error("renameat2", from, to, std::error_code(errno, std::generic_category()));
  }
}

}  // namespace

PanelHelperInstaller::PanelHelperInstaller(PanelPaths paths, const PanelDaemonPackaging& metadata,
                                           PanelHelperSignaturePolicy signaturePolicy,
                                           std::optional<fs::path> applicationSupportRoot, std::string logSubsystem)
    : paths_(std::move(paths)),
      validator_(PanelHelperBundleValidator::forHelper(paths_, metadata, std::move(signaturePolicy))),
      applicationSupportRoot_(std::move(applicationSupportRoot)),
      logger_(logSubsystem, kLogCategory) {}

fs::path PanelHelperInstaller::helperInstallURL() const {
  try {
    return applicationSupportRoot_ ? paths_.validatedHelperInstallURL(*applicationSupportRoot_)
                                   : paths_.validatedHelperInstallURL();
  } catch (...) {
    throw PanelHelperError(Kind::pathOutsideContainer);
  }
}

InstalledPanelHelperIdentity PanelHelperInstaller::installedIdentity() const {
  return validator_.validate(helperInstallURL());
}

InstalledPanelHelperIdentity PanelHelperInstaller::install(const fs::path& source, const Shutdown& shutdown) const {
  const InstalledPanelHelperIdentity identity = validator_.validate(source);
  const fs::path location = helperInstallURL();
  try {
    if (validator_.validate(location) == identity) return identity;
  } catch (const PanelHelperError&) {
    // Missing, damaged or foreign: the copy is (re)installed below.
  }

  if (shutdown) {
    try {
      shutdown();
    } catch (...) {
      // The hook cannot fail the install; a helper it did not stop is the launcher's concern.
    }
  }

  const fs::path folder = location.parent_path();
  try {
    PanelHelperSelfInstall::createPrivateFolders(folder);
  } catch (const std::system_error& failure) {
    logger_.error("the helper container could not be created ({})", static_cast<long>(failure.code().value()));
    throw PanelHelperError(Kind::copyFailed);
  }
  const fs::path staged = folder / PanelHelperSelfInstall::stagingName(location.filename().string());
  if (!PanelPaths::contains(folder, staged)) throw PanelHelperError(Kind::pathOutsideContainer);

  std::string_view step = "copy";
  try {
    fs::copy(source, staged, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    step = "validate";
    if (validator_.validate(staged) != identity) throw PanelHelperError(Kind::copyFailed);
    step = PanelHelperBundleValidator::fileType(location) ? "replace" : "move";
    swap(staged, location);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    std::error_code ignored;
    fs::remove_all(staged, ignored);
    PanelHelperError reported(Kind::copyFailed);
    try {
      std::rethrow_exception(failure);
    } catch (const PanelHelperError& helperError) {
      reported = helperError;
    } catch (...) {
    }
    logger_.error("the helper was not replaced: {} (step {}, {})", reported.description(), step, describe(failure));
    throw reported;
  }
  logger_.notice("helper installed, version {}", identity.bundleVersion);
  return identity;
}

void PanelHelperInstaller::swap(const fs::path& staged, const fs::path& location) {
  const auto existing = PanelHelperBundleValidator::fileType(location);
  if (!existing) {
    renameOrThrow(staged, location, RENAME_NOREPLACE);
    return;
  }
  if (*existing != S_IFDIR) throw PanelHelperError(Kind::invalidBundle);
  renameOrThrow(staged, location, RENAME_EXCHANGE);
  // The old bundle now sits under the staging name; a part of it that cannot be removed is left
  // behind and disturbs no later install, each of which uses a new name.
  std::error_code ignored;
  fs::remove_all(staged, ignored);
}

std::string PanelHelperInstaller::describe(const std::exception_ptr& error) {
  const auto [domain, code] = installerErrorDomainAndCode(error);
  std::string text = domain + " " + std::to_string(code);
  try {
    std::rethrow_exception(error);
  } catch (const std::nested_exception& nested) {
    if (const auto cause = nested.nested_ptr()) {
      const auto [causeDomain, causeCode] = installerErrorDomainAndCode(cause);
      text += " / " + causeDomain + " " + std::to_string(causeCode);
    }
  } catch (...) {
  }
  return text;
}

}  // namespace varda::panelkit

// PanelHelperBundleValidator: checks that a folder is the helper app this panel expects and says
// which copy it is.
//
// Every helper bundle the installer and the launcher touch is validated first: the packaged copy
// before it is copied, the staged copy before it replaces the installed one, the installed copy
// before it is started and after the helper installed itself. A bundle passes when it is a real
// folder (not a link) named *.app whose Contents/Info.plist (a binary property list, read through
// the coding layer) names the expected bundle identifier, a readable CFBundleVersion and the
// expected CFBundleExecutable; whose executable lies inside it and is a regular, executable file;
// and whose signature satisfies the policy. The checks run in that order and the first failure
// decides the PanelHelperError (see validate()).
//
// Works on paths only, keeps no state and writes nothing; an immutable value, safe to share between
// threads. The file-system work (reading Info.plist and the whole executable, the signature check)
// blocks the calling thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanel/InstalledPanelHelperIdentity.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperSignaturePolicy.h"

namespace varda::panelkit {

class PanelDaemonPackaging;
class PanelPaths;

class PanelHelperBundleValidator {
 public:
  // Where a bundle's main executable lies. Must be safe to call from any thread.
  using ExecutableLocator = std::function<std::filesystem::path(const std::filesystem::path& bundle)>;

  static constexpr std::string_view kIdentifierKey = "CFBundleIdentifier";
  static constexpr std::string_view kVersionKey = "CFBundleVersion";
  static constexpr std::string_view kExecutableKey = "CFBundleExecutable";
  // Larger Info.plist files are not read (and make the bundle invalid).
  static constexpr std::uintmax_t kMaxInfoPlistBytes = 1024 * 1024;

  PanelHelperBundleValidator(std::string expectedBundleIdentifier, std::string expectedExecutableName,
                             PanelHelperSignaturePolicy signaturePolicy, ExecutableLocator executableURL);
  // The validator the installer and launcher build: the packaging's bundle identifier, the paths'
  // executable name and PanelPaths::daemonExecutableURL.
  static PanelHelperBundleValidator forHelper(const PanelPaths& paths, const PanelDaemonPackaging& metadata,
                                              PanelHelperSignaturePolicy signaturePolicy);

  const std::string& expectedBundleIdentifier() const { return expectedBundleIdentifier_; }
  const std::string& expectedExecutableName() const { return expectedExecutableName_; }
  const PanelHelperSignaturePolicy& signaturePolicy() const { return signaturePolicy_; }
  std::filesystem::path executableURL(const std::filesystem::path& bundle) const { return executableURL_(bundle); }

  // The bundle's identity, or throws PanelHelperError, the first failing check deciding:
  //   cannot be examined (lstat) -> executableMissing; not a folder or extension not exactly "app"
  //   -> invalidBundle; Info.plist unreadable -> invalidBundle; identifier missing, not a text or
  //   empty -> invalidBundle, another one -> bundleIdentifierMismatch; version missing, not a text
  //   or not readable -> invalidBundle; executable entry missing, not a text or another name ->
  //   invalidBundle; executable not strictly inside the bundle -> pathOutsideContainer; executable
  //   cannot be examined -> executableMissing, not a regular file (a link is not) ->
  //   executableNotRegular, not executable for us -> executableNotExecutable; signature refused ->
  //   codeSignatureRejected; executable unreadable -> invalidBundle.
  InstalledPanelHelperIdentity validate(const std::filesystem::path& bundle) const;

  // Returns under development or when the bundle's signature satisfies the release requirement;
  // throws PanelHelperError(codeSignatureRejected) otherwise.
  void validateSignature(const std::filesystem::path& bundle) const;

  // The bundle's Contents/Info.plist top dictionary; PanelHelperError(invalidBundle) when it is
  // missing, a link, unreadable, too large, malformed or not a dictionary.
  static platform::Dictionary infoPlist(const std::filesystem::path& bundle);

  // SHA-256 of the file's bytes (platform::sha256OfFile); PanelHelperError(invalidBundle)
  // when it cannot be opened or read.
  static InstalledPanelHelperIdentity::Digest sha256(const std::filesystem::path& file);

  // The item's file-type bits (mode & S_IFMT) as lstat sees it; nothing when it cannot be examined.
  static std::optional<std::uint16_t> fileType(const std::filesystem::path& location);

  // 1 to 4 dot-separated pieces, each one or more ASCII digits: "7", "1.2", "10.0.3.4".
  static bool isReadableVersion(std::string_view version);

 private:
  std::string expectedBundleIdentifier_;
  std::string expectedExecutableName_;
  PanelHelperSignaturePolicy signaturePolicy_;
  ExecutableLocator executableURL_;
};

}  // namespace varda::panelkit

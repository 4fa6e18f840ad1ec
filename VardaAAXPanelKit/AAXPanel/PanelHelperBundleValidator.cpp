/*
 * Decides whether a folder is the expected helper app and, if so, returns its identifier, version
 * and executable digest. validate() drives the work: it looks at the folder, reads the property
 * list, locates and examines the executable, then checks the signature and hashes the file. The
 * static helpers do the single steps and turn low-level failures into an empty result or a
 * PanelHelperError. The expected names, the signature policy and the locator are set at
 * construction and only read afterwards.
 */
#include "VardaAAXPanelKit/AAXPanel/PanelHelperBundleValidator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/CodeSigning/CodeSignature.h"
#include "Platform/CodeSigning/FileDigest.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperError.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelDaemonPackaging.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

namespace varda::panelkit {

namespace fs = std::filesystem;

namespace {

using Kind = PanelHelperError::Kind;

// The text under `key`, when it is one.
const std::string* stringValue(const platform::Dictionary& info, std::string_view key) {
  // Null means either that the key is absent or that its value is not text, so callers treat both
  // alike. The text belongs to the dictionary, so the pointer must not outlive it.
  const platform::Value* value = info.find(key);
  return value != nullptr ? value->stringIf() : nullptr;
}

}  // namespace

PanelHelperBundleValidator::PanelHelperBundleValidator(std::string expectedBundleIdentifier,
                                                       std::string expectedExecutableName,
                                                       PanelHelperSignaturePolicy signaturePolicy,
                                                       ExecutableLocator executableURL)
    : expectedBundleIdentifier_(std::move(expectedBundleIdentifier)),
      expectedExecutableName_(std::move(expectedExecutableName)),
      signaturePolicy_(std::move(signaturePolicy)),
      executableURL_(std::move(executableURL)) {}

// The lambda captures a copy of the paths, so the validator does not depend on the caller's object
// staying alive.
PanelHelperBundleValidator PanelHelperBundleValidator::forHelper(const PanelPaths& paths,
                                                                 const PanelDaemonPackaging& metadata,
                                                                 PanelHelperSignaturePolicy signaturePolicy) {
  return PanelHelperBundleValidator(metadata.bundleIdentifier(), paths.helperExecutableName(),
                                    std::move(signaturePolicy),
                                    [paths](const fs::path& bundle) { return paths.daemonExecutableURL(bundle); });
}

// The order is part of the contract, since the first failure picks the error. The signature check
// and the hash of the whole executable come last, so a bundle with a wrong name or type is refused
// without that cost.
InstalledPanelHelperIdentity PanelHelperBundleValidator::validate(const fs::path& bundle) const {
  const auto bundleType = fileType(bundle);
  if (!bundleType) throw PanelHelperError(Kind::executableMissing);
  // The type comes from lstat, so a link to a folder has the type S_IFLNK and is refused here.
  if (*bundleType != S_IFDIR) throw PanelHelperError(Kind::invalidBundle);
  if (bundle.extension() != ".app") throw PanelHelperError(Kind::invalidBundle);

  // The identifier and version pointers below point into this dictionary, so it has to live until
  // the return statement has used them.
  const platform::Dictionary info = infoPlist(bundle);
  const std::string* identifier = stringValue(info, kIdentifierKey);
  if (identifier == nullptr || identifier->empty()) throw PanelHelperError(Kind::invalidBundle);
  if (*identifier != expectedBundleIdentifier_) throw PanelHelperError(Kind::bundleIdentifierMismatch);
  const std::string* version = stringValue(info, kVersionKey);
  if (version == nullptr || !isReadableVersion(*version)) throw PanelHelperError(Kind::invalidBundle);
  const std::string* executableName = stringValue(info, kExecutableKey);
  if (executableName == nullptr || *executableName != expectedExecutableName_) {
    throw PanelHelperError(Kind::invalidBundle);
  }

  const fs::path executable = executableURL_(bundle);
  // The locator is supplied by the caller and may return any path, so its result is tested before
  // the file it names is examined.
  if (!PanelPaths::contains(bundle, executable)) throw PanelHelperError(Kind::pathOutsideContainer);
  const auto executableType = fileType(executable);
  if (!executableType) throw PanelHelperError(Kind::executableMissing);
  if (*executableType != S_IFREG) throw PanelHelperError(Kind::executableNotRegular);
  // The type test has to come first: a folder can pass X_OK, which there means permission to
  // search it.
  if (::access(executable.c_str(), X_OK) != 0) throw PanelHelperError(Kind::executableNotExecutable);

  validateSignature(bundle);
  return InstalledPanelHelperIdentity{*identifier, *version, sha256(executable)};
}

// Outside a release policy nothing is checked. The requirement is dereferenced only past that
// test, so a release policy must carry one.
void PanelHelperBundleValidator::validateSignature(const fs::path& bundle) const {
  if (!signaturePolicy_.isRelease()) return;
  try {
    platform::CodeSignature::verify(bundle, *signaturePolicy_.designatedRequirement());
  } catch (...) {
    // Why the signature was refused is not reported: any refusal is the same for the caller.
    throw PanelHelperError(Kind::codeSignatureRejected);
  }
}

platform::Dictionary PanelHelperBundleValidator::infoPlist(const fs::path& bundle) {
  const fs::path file = bundle / "Contents" / "Info.plist";
  struct stat status {};
  // The size limit is applied before the buffer is allocated, so a huge file costs no memory. A
  // file of exactly 1048576 bytes is still read; one byte more is refused.
  if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uintmax_t>(status.st_size) > kMaxInfoPlistBytes) {
    throw PanelHelperError(Kind::invalidBundle);
  }
  std::ifstream in(file, std::ios::binary);
  // The buffer has the size lstat reported. If the file has shrunk since, the read comes up short
  // and the bundle is invalid; bytes added since are not read.
  platform::Data bytes(static_cast<std::size_t>(status.st_size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    throw PanelHelperError(Kind::invalidBundle);
  }
  try {
    platform::Value top = platform::BinaryPropertyList::decode(bytes);
    // Returns a copy, because the dictionary belongs to the local value. A top value of another
    // type falls through to the same error as malformed data.
    if (const platform::Dictionary* dictionary = top.dictionaryIf()) return *dictionary;
  } catch (const std::exception&) {
    // A malformed property list is an invalid bundle; the reason is not kept.
  }
  throw PanelHelperError(Kind::invalidBundle);
}

// The error code is needed for the call but not passed on: every failure becomes invalidBundle.
InstalledPanelHelperIdentity::Digest PanelHelperBundleValidator::sha256(const fs::path& file) {
  std::error_code error;
  const auto digest = platform::sha256OfFile(file, platform::LinkHandling::follow, error);
  if (!digest) throw PanelHelperError(Kind::invalidBundle);
  return *digest;
}

// An empty result covers every lstat failure, not just a missing item. The file-type bits lie
// within the low 16 bits of the mode, so the cast keeps them all.
std::optional<std::uint16_t> PanelHelperBundleValidator::fileType(const fs::path& location) {
  struct stat status {};
  if (::lstat(location.c_str(), &status) != 0) return std::nullopt;
  return static_cast<std::uint16_t>(status.st_mode & S_IFMT);
}

// Walks from dot to dot. For "1.2" the first piece is "1", start moves to 2, and the last piece
// "2" ends the loop with true. An empty text, "1." and "1..2" each produce an empty piece and
// fail.
bool PanelHelperBundleValidator::isReadableVersion(std::string_view version) {
  std::size_t pieces = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = version.find('.', start);
    const std::string_view piece = version.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // The count goes up before it is compared, so the fifth piece of "1.2.3.4.5" makes it 5 and is
    // refused.
    if (piece.empty() || ++pieces > 4) return false;
    for (const char character : piece) {
      if (character < '0' || character > '9') return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace varda::panelkit

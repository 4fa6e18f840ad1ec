/*
 * Creates helper packagings along three routes that share one check. make and decode fill an
 * object through the private constructor and run checkBuildRules before returning it; derived
 * works out the names from an identity and passes them to make. The constructor itself checks
 * nothing, so a new route has to call checkBuildRules as well. The order of the checks decides
 * which breach is reported when several names are wrong.
 */
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelDaemonPackaging.h"

#include <utility>

#include "Platform/Coding/Encoder.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentityDomainValidator.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelRuleDecodingError.h"

namespace varda::panelkit {
namespace {

// A single path component: not "." or "..", no "/", backslash or NUL. Emptiness is checked
// before, as a rule of its own.
void checkComponent(std::string_view field, const std::string& value) {
  if (!PanelIdentityDomainValidator::isFileName(value)) {
    throw PanelBuildMetadataError::invalidFileName(std::string(field), value);
  }
}

}  // namespace

PanelDaemonPackaging::PanelDaemonPackaging(std::string productName, std::string displayName,
                                           std::string bundleIdentifier, std::string executableName,
                                           std::string applicationSupportContainerName,
                                           std::string fallbackSocketFileName)
    : productName_(std::move(productName)),
      displayName_(std::move(displayName)),
      bundleIdentifier_(std::move(bundleIdentifier)),
      executableName_(std::move(executableName)),
      applicationSupportContainerName_(std::move(applicationSupportContainerName)),
      fallbackSocketFileName_(std::move(fallbackSocketFileName)) {}

void PanelDaemonPackaging::checkBuildRules() const {
  // The keys must match those in decode and encode, since decode puts the key from the error into
  // its coding path. The pointers let the loop read the names without copying them.
  const std::pair<const char*, const std::string*> fields[] = {
      {"productName", &productName_},
      {"displayName", &displayName_},
      {"bundleIdentifier", &bundleIdentifier_},
      {"executableName", &executableName_},
      {"applicationSupportContainerName", &applicationSupportContainerName_},
      {"fallbackSocketFileName", &fallbackSocketFileName_},
  };
  // All six names pass the emptiness test before the form of one is looked at. With productName
  // "a/b" and an empty fallbackSocketFileName, the error is empty for the socket name, not
  // invalidFileName for the product.
  for (const auto& [field, value] : fields) {
    if (value->empty()) throw PanelBuildMetadataError::empty(field);
  }
  checkComponent("productName", productName_);
  checkComponent("displayName", displayName_);
  checkComponent("executableName", executableName_);
  checkComponent("applicationSupportContainerName", applicationSupportContainerName_);
  checkComponent("fallbackSocketFileName", fallbackSocketFileName_);
  // Checked last although it is third in field order, so a malformed executableName is reported
  // ahead of a malformed identifier.
  if (!PanelIdentityDomainValidator::isReverseDNSIdentifier(bundleIdentifier_)) {
    throw PanelBuildMetadataError::invalidBundleIdentifier(bundleIdentifier_);
  }
}

PanelDaemonPackaging PanelDaemonPackaging::make(std::string productName, std::string displayName,
                                                std::string bundleIdentifier, std::string executableName,
                                                std::string applicationSupportContainerName,
                                                std::string fallbackSocketFileName) {
  // The object is filled first and checked afterwards; if the check throws, it is destroyed and
  // the caller receives nothing.
  PanelDaemonPackaging packaging(std::move(productName), std::move(displayName), std::move(bundleIdentifier),
                                 std::move(executableName), std::move(applicationSupportContainerName),
                                 std::move(fallbackSocketFileName));
  packaging.checkBuildRules();
  return packaging;
}

PanelDaemonPackaging PanelDaemonPackaging::derived(const PanelIdentity& identity, std::string productName,
                                                   std::optional<std::string> displayName) {
  const std::string& bundleID = identity.bundleID();
  // make would only see the identifier with ".helper" appended, so the identity's own is tested
  // here and the error carries it unaltered.
  if (!PanelIdentityDomainValidator::isReverseDNSIdentifier(bundleID)) {
    throw PanelBuildMetadataError::invalidBundleIdentifier(bundleID);
  }
  // size() counts bytes, not characters: 32 bytes pass and 33 are refused.
  if (bundleID.size() > derivedContainerNameByteLimit) {
    throw PanelBuildMetadataError::derivedValueTooLong("applicationSupportContainerName", bundleID,
                                                       derivedContainerNameByteLimit);
  }
  // The suffix adds 5 bytes, so an identifier of 32 bytes gives a socket name of 37, within the
  // limit of 54.
  std::string fallback = bundleID + std::string(kFallbackSocketSuffix);
  if (fallback.size() > derivedFallbackSocketFileNameByteLimit) {
    throw PanelBuildMetadataError::derivedValueTooLong("fallbackSocketFileName", fallback,
                                                       derivedFallbackSocketFileNameByteLimit);
  }
  // A display name given as "" is kept, not replaced by the default, and make then refuses it.
  // With none given, the full name "Mixer" becomes "Mixer Helper".
  std::string display = displayName ? std::move(*displayName)
                                    : identity.names().full() + std::string(kDefaultDisplayNameSuffix);
  // Copied before the call below, because arguments are evaluated in no fixed order and a copy
  // made inside the call could read productName after it was moved from.
  std::string executable = productName;
  // For com.example.mixer, the helper's identifier is com.example.mixer.helper, the container
  // com.example.mixer and the socket com.example.mixer.sock.
  return make(std::move(productName), std::move(display), bundleID + std::string(kHelperBundleSuffix),
              std::move(executable), bundleID, std::move(fallback));
}

PanelDaemonPackaging PanelDaemonPackaging::decode(const platform::Decoder& decoder) {
  decoder.container();
  // Constructor arguments in parentheses have no fixed evaluation order, so do not rely on which
  // key is reported when several are missing.
  PanelDaemonPackaging packaging(decoder.decode<std::string>("productName"), decoder.decode<std::string>("displayName"),
                                 decoder.decode<std::string>("bundleIdentifier"),
                                 decoder.decode<std::string>("executableName"),
                                 decoder.decode<std::string>("applicationSupportContainerName"),
                                 decoder.decode<std::string>("fallbackSocketFileName"));
  try {
    packaging.checkBuildRules();
  } catch (const PanelBuildMetadataError& breach) {
    // The path is extended with the key of the refused field: a bad identifier in a record at
    // "daemon" is reported at "daemon", then "bundleIdentifier".
    platform::CodingPath path = decoder.codingPath();
    path.emplace_back(breach.field());
    throw PanelRuleDecodingError<PanelBuildMetadataError>(std::move(path), breach.message(), breach);
  }
  return packaging;
}

platform::Value PanelDaemonPackaging::encode() const {
  return platform::KeyedEncoder()
      .encode("productName", productName_)
      .encode("displayName", displayName_)
      .encode("bundleIdentifier", bundleIdentifier_)
      .encode("executableName", executableName_)
      .encode("applicationSupportContainerName", applicationSupportContainerName_)
      .encode("fallbackSocketFileName", fallbackSocketFileName_)
      .value();
}

}  // namespace varda::panelkit

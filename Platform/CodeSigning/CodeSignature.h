// CodeSignature: detached code signatures of bundles, made and checked with Ed25519.
//
// A signed bundle carries, in Contents/_CodeSignature/, a manifest (CodeResources) and the Ed25519
// signature of that manifest's bytes (CodeSignature, 64 bytes). The manifest lists every item of
// the bundle except these two files, sorted by relative path (byte order), one line each:
//     <SHA-256 of the content, lower-case hex> <kind> <relative path>
// where the kind is "file", "executable" (a regular file with an execute bit) or "link" (a
// symbolic link, whose digest is that of its target text; links are never followed). Folders are
// implied by the paths. Nested bundles are covered like any other file, so changing, adding or
// removing anything anywhere in the bundle breaks the signature.
//
// A requirement is the trusted signer's Ed25519 public key as PEM text ("-----BEGIN PUBLIC
// KEY-----"): a bundle satisfies it when the manifest computed from its files now equals the
// stored one and the stored signature verifies over it with that key.
//
// Used by the panel's helper validator under the release signature policy, and by the signing
// tool that signs bundles for tests. Every function works on the calling thread, keeps no state,
// and may run on any number of threads at once; files are read in 64 KiB chunks.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class CodeSignature {
 public:
  CodeSignature() = delete;

  static constexpr std::string_view kSignatureFolder = "Contents/_CodeSignature";
  static constexpr std::string_view kManifestFileName = "CodeResources";
  static constexpr std::string_view kSignatureFileName = "CodeSignature";
  static constexpr std::string_view kManifestHeader = "orvin-code-manifest 1";
  static constexpr std::size_t kSignatureSize = 64;

  struct KeyPair {
    std::string privateKeyPem;  // PKCS#8 PEM
    std::string publicKeyPem;   // SubjectPublicKeyInfo PEM: the requirement text
  };

  // A new random Ed25519 key pair. Throws CodeSigningError(invalidKey) when none can be made.
  static KeyPair generateKeyPair();

  // The public key (requirement text) of a PEM private key. Throws CodeSigningError(invalidKey).
  static std::string publicKeyOf(std::string_view privateKeyPem);

  // The manifest of the bundle folder as it is now. Throws CodeSigningError(unreadable) when the
  // bundle is not a folder, an item cannot be read, is neither a file, a link nor a folder, or has
  // a line break in its name.
  static std::string manifest(const std::filesystem::path& bundle);

  // Writes the manifest and its signature with `privateKeyPem` into the bundle, replacing an
  // earlier signature. Throws CodeSigningError (invalidKey, unreadable, writeFailed).
  static void sign(const std::filesystem::path& bundle, std::string_view privateKeyPem);

  // Returns when the bundle satisfies `requirement`; throws CodeSigningError otherwise:
  // invalidRequirement, unsigned_ (no or malformed signature files), modified, signatureMismatch
  // or unreadable.
  static void verify(const std::filesystem::path& bundle, std::string_view requirement);
};

}  // namespace platform

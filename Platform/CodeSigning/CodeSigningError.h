// CodeSigningError: why a bundle's code signature was refused, or why one could not be made.
//
// Thrown by CodeSignature. The checker of a signature policy only needs to know that the bundle was
// refused; the kind says why, for logs and tests. A plain value.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

class CodeSigningError : public std::runtime_error {
 public:
  enum class Kind {
    invalidRequirement,  // the requirement (trusted public key) is not an Ed25519 public key
    invalidKey,          // the signing key is not an Ed25519 private key
    unsigned_,           // the bundle carries no signature, or an unreadable one
    modified,            // the bundle's files no longer match its signed manifest
    signatureMismatch,   // the signature was not made with the trusted key over this manifest
    unreadable,          // a file of the bundle cannot be read, or is of a kind a bundle may not hold
    writeFailed,         // the signature files cannot be written
  };

  CodeSigningError(Kind kind, std::filesystem::path path, const std::string& detail = {});

  Kind kind() const { return kind_; }
  // The bundle, or the file concerned.
  const std::filesystem::path& path() const { return path_; }

 private:
  Kind kind_;
  std::filesystem::path path_;
};

}  // namespace platform

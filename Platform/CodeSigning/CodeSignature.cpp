/*
 * Signs a bundle with an Ed25519 key and checks it later against the public key. Both directions
 * rest on manifest(), which turns the bundle's contents into one sorted text of digests, kinds and
 * paths. sign() stores that text and its signature in the signature folder. verify() builds the
 * text again, compares it with the stored copy and checks the signature over it. Any change to the
 * manifest's format therefore makes existing signatures fail.
 */
#include "Platform/CodeSigning/CodeSignature.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "Platform/CodeSigning/CodeSigningError.h"
#include "Platform/CodeSigning/FileDigest.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

using Kind = CodeSigningError::Kind;

// A stored manifest larger than this is not read (a bundle of a few thousand files stays far below).
constexpr std::uintmax_t kMaxManifestBytes = 16 * 1024 * 1024;

// These deleters let OpenSSL objects be released on every path, including the throws below.
// unique_ptr does not call them for null, so a failed creation needs no special care.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// Writes two lower-case digits for each byte, high half first: 0xaf becomes "af". The case is part
// of the manifest, which is compared byte for byte.
std::string hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (std::size_t index = 0; index < count; ++index) {
    text += kDigits[bytes[index] >> 4];
    text += kDigits[bytes[index] & 0x0f];
  }
  return text;
}

std::string sha256Hex(const void* bytes, std::size_t count) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes, count, digest, &length, EVP_sha256(), nullptr) != 1) {
    throw CodeSigningError(Kind::unreadable, {}, "SHA-256 unavailable");
  }
  return hex(digest, length);
}

// The digest of a regular file, opened without following a link.
std::string fileDigest(const fs::path& file) {
  std::error_code error;
  const auto digest = sha256OfFile(file, LinkHandling::refuse, error);
  if (!digest) throw CodeSigningError(Kind::unreadable, file, error.message());
  return hex(digest->data(), digest->size());
}

fs::path signatureFolder(const fs::path& bundle) { return bundle / CodeSignature::kSignatureFolder; }

// Matches just the two files that sign() writes. Anything else placed in the signature folder is
// listed in the manifest like other contents.
bool isSignatureFile(const std::string& relative) {
  const std::string folder(CodeSignature::kSignatureFolder);
  return relative == folder + "/" + std::string(CodeSignature::kManifestFileName) ||
         relative == folder + "/" + std::string(CodeSignature::kSignatureFileName);
}

// One manifest line for the item at `item` (examined without following links), or nothing for a
// folder.
std::optional<std::string> manifestLine(const fs::path& item, const std::string& relative) {
  struct stat status {};
  if (::lstat(item.c_str(), &status) != 0) throw CodeSigningError(Kind::unreadable, item);
  if (S_ISDIR(status.st_mode)) return std::nullopt;
  if (S_ISLNK(status.st_mode)) {
    std::error_code error;
    // A link is recorded by the text of its target, not by the file it leads to, so a dangling
    // link can be signed and a redirected one changes the manifest.
    const std::string target = fs::read_symlink(item, error).string();
    if (error) throw CodeSigningError(Kind::unreadable, item, error.message());
    return sha256Hex(target.data(), target.size()) + " link " + relative;
  }
  // Pipes, sockets and devices have no fixed content to digest, so a bundle holding one can be
  // neither signed nor verified.
  if (!S_ISREG(status.st_mode)) throw CodeSigningError(Kind::unreadable, item, "not a file, link or folder");
  // One execute bit for owner, group or others is enough. The rest of the mode is left out, so
  // 0644 and 0600 give the same line, while 0755 gives a different one.
  const bool executable = (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
  return fileDigest(item) + (executable ? " executable " : " file ") + relative;
}

PkeyPtr readPrivateKey(std::string_view pem) {
  const BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  PkeyPtr key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  // The PEM reader accepts other key types too; they are turned away here because the signing
  // calls and the fixed signature size are meant for Ed25519.
  if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) throw CodeSigningError(Kind::invalidKey, {});
  return key;
}

PkeyPtr readPublicKey(std::string_view pem) {
  const BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  PkeyPtr key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  // The same test as for private keys but with another error kind, since the public key reaches
  // verify() as its requirement.
  if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) throw CodeSigningError(Kind::invalidRequirement, {});
  return key;
}

// No cipher is given for the private part, so its PEM text is not encrypted and the caller decides
// how to keep it.
std::string writePem(EVP_PKEY* key, bool privatePart) {
  const BioPtr bio(BIO_new(BIO_s_mem()));
  const bool written = bio && (privatePart ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr,
                                                                      nullptr)
                                           : PEM_write_bio_PUBKEY(bio.get(), key)) == 1;
  if (!written) throw CodeSigningError(Kind::invalidKey, {});
  char* data = nullptr;
  // The data pointer refers to memory owned by the BIO, so the text is copied before the BIO is
  // freed on return.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

// The whole content of a regular file (not a link) of at most `limit` bytes; nothing otherwise.
std::optional<std::string> readSmallFile(const fs::path& file, std::uintmax_t limit) {
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  if (static_cast<std::uintmax_t>(status.st_size) > limit) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string content(static_cast<std::size_t>(status.st_size), '\0');
  // Asks for exactly the size found by lstat; a file that has become shorter fails the read and
  // counts as absent rather than giving a partial text.
  if (!in.read(content.data(), static_cast<std::streamsize>(content.size()))) return std::nullopt;
  return content;
}

void writeFile(const fs::path& file, std::string_view content) {
  std::error_code error;
  // Removing the old entry first means that a link at this name is replaced, not written through.
  // The error is ignored because a failure that matters shows up when the new file is written.
  fs::remove(file, error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  // Tested after close(), because buffered data may reach the disk only then and a full disk would
  // otherwise go unnoticed.
  if (!out) throw CodeSigningError(Kind::writeFailed, file);
}

}  // namespace

CodeSignature::KeyPair CodeSignature::generateKeyPair() {
  const PkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  if (!key) throw CodeSigningError(Kind::invalidKey, {}, "no key could be generated");
  return KeyPair{writePem(key.get(), true), writePem(key.get(), false)};
}

std::string CodeSignature::publicKeyOf(std::string_view privateKeyPem) {
  const PkeyPtr key = readPrivateKey(privateKeyPem);
  return writePem(key.get(), false);
}

// Gives the same text for the same contents wherever the bundle lies, because paths are relative
// to it. Throws on the first item it cannot describe, so a partial manifest is never returned.
std::string CodeSignature::manifest(const fs::path& bundle) {
  struct stat status {};
  if (::lstat(bundle.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    throw CodeSigningError(Kind::unreadable, bundle, "not a folder");
  }
  std::vector<std::pair<std::string, std::string>> lines;  // relative path, line
  std::error_code error;
  // By default the iterator does not enter linked folders, so such a link gets a single link line
  // and the walk stays inside the bundle.
  fs::recursive_directory_iterator items(bundle, error);
  for (; !error && items != fs::recursive_directory_iterator(); items.increment(error)) {
    const std::string relative = items->path().lexically_relative(bundle).generic_string();
    // Entries are separated by line breaks, so a path containing one could read as two entries.
    if (relative.find('\n') != std::string::npos) throw CodeSigningError(Kind::unreadable, items->path(), "line break");
    // These files hold the manifest and its signature; listing them would make the text depend on
    // itself and change as soon as it was stored.
    if (isSignatureFile(relative)) continue;
    if (auto line = manifestLine(items->path(), relative)) lines.emplace_back(relative, std::move(*line));
  }
  // A failed step ends the loop just as the last item does, so the error must be checked before
  // the lines are used.
  if (error) throw CodeSigningError(Kind::unreadable, bundle, error.message());
  // Folders are read in no fixed order, so sorting is what makes two runs agree. Paths compare
  // byte by byte: "a-b" comes before "a/c" because "-" is below "/".
  std::sort(lines.begin(), lines.end());
  std::string text(kManifestHeader);
  text += '\n';
  for (const auto& [relative, line] : lines) text += line + '\n';
  return text;
}

void CodeSignature::sign(const fs::path& bundle, std::string_view privateKeyPem) {
  // The key is read before anything else, so an unusable one fails before the files are hashed or
  // the bundle is touched.
  const PkeyPtr key = readPrivateKey(privateKeyPem);
  const std::string text = manifest(bundle);
  const MdCtxPtr context(EVP_MD_CTX_new());
  std::array<unsigned char, kSignatureSize> signature{};
  std::size_t length = signature.size();
  // Ed25519 does its own hashing, so the digest argument must be null and the whole text goes
  // through one call instead of updates.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), signature.data(), &length, reinterpret_cast<const unsigned char*>(text.data()),
                     text.size()) != 1 ||
      length != kSignatureSize) {
    throw CodeSigningError(Kind::invalidKey, bundle, "signing failed");
  }
  std::error_code error;
  // Creating the folder after the manifest was taken does not make it stale, since folders have no
  // line of their own.
  fs::create_directories(signatureFolder(bundle), error);
  if (error) throw CodeSigningError(Kind::writeFailed, signatureFolder(bundle), error.message());
  // The manifest goes first. If writing stops before the new signature is stored, the bundle has
  // either no signature or the old one, and verify() rejects it unless the manifest is unchanged.
  writeFile(signatureFolder(bundle) / kManifestFileName, text);
  writeFile(signatureFolder(bundle) / kSignatureFileName,
            std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
}

// Returns normally only if every check passes; the error kind tells which one failed. An unusable
// requirement is reported before the bundle is read.
void CodeSignature::verify(const fs::path& bundle, std::string_view requirement) {
  const PkeyPtr key = readPublicKey(requirement);
  const auto signature = readSmallFile(signatureFolder(bundle) / kSignatureFileName, kSignatureSize);
  const auto stored = readSmallFile(signatureFolder(bundle) / kManifestFileName, kMaxManifestBytes);
  // The read limit only rules out a signature that is too long; the size test catches one that is
  // too short.
  if (!signature || signature->size() != kSignatureSize || !stored) throw CodeSigningError(Kind::unsigned_, bundle);
  const std::string current = manifest(bundle);
  // Compared before the signature is checked, so changed contents are reported as modified, and
  // signatureMismatch is left for a manifest that matches but was not signed by this key.
  if (current != *stored) throw CodeSigningError(Kind::modified, bundle);
  const MdCtxPtr context(EVP_MD_CTX_new());
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                       reinterpret_cast<const unsigned char*>(current.data()), current.size()) != 1) {
    throw CodeSigningError(Kind::signatureMismatch, bundle);
  }
}

}  // namespace platform

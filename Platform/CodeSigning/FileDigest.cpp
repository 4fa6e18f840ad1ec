#include "Platform/CodeSigning/FileDigest.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kDigestChunkBytes = 65536;

// The crypto library tears itself down at process exit, in the order exit handlers run: the last
// registered first. A library image's own static objects may still hash while they go (the panel's
// lingering workers join a helper start a closing panel left running, and the start checks the
// helper's files), so the crypto library is set up as a digest sets it up (its configuration and
// digests, which is when it registers its teardown) when this image loads, before any of them is
// made, and its teardown comes after theirs. Set up on the first digest, it went first, and a hash
// still running then crashed in it.
[[maybe_unused]] const bool kCryptoSetUpAtLoad =
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr) == 1;

struct DigestContextRelease {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::optional<Sha256Digest> sha256OfFile(const std::filesystem::path& file, LinkHandling links,
                                         std::error_code& error) {
  error.clear();
  const int flags = O_RDONLY | O_CLOEXEC | (links == LinkHandling::refuse ? O_NOFOLLOW : 0);
  const int fd = ::open(file.c_str(), flags);
  if (fd < 0) {
    error = std::error_code(errno, std::generic_category());
    return std::nullopt;
  }
  const std::unique_ptr<EVP_MD_CTX, DigestContextRelease> context(EVP_MD_CTX_new());
  bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
  std::vector<unsigned char> chunk(kDigestChunkBytes);
  while (ok) {
    const ssize_t count = ::read(fd, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count < 0) error = std::error_code(errno, std::generic_category());
      ok = count == 0;
      break;
    }
    ok = EVP_DigestUpdate(context.get(), chunk.data(), static_cast<std::size_t>(count)) == 1;
  }
  ::close(fd);  // a failure to close changes nothing about what was read
  Sha256Digest digest{};
  unsigned int length = 0;
  if (!ok || EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size()) {
    if (!error) error = std::make_error_code(std::errc::io_error);
    return std::nullopt;
  }
  return digest;
}

}  // namespace platform

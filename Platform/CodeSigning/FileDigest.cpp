#include "Platform/CodeSigning/FileDigest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kDigestChunkBytes = 65536;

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

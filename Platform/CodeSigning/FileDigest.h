// FileDigest: the SHA-256 of a file's bytes, read in chunks (a helper executable or a bundle's
// nested file may be large).
//
// Errors: none thrown; a file that cannot be opened or read, or a digest the crypto library
// refuses, gives nothing, with the reason in `error` (errno's category where the system said why).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

enum class LinkHandling { follow, refuse };

// With LinkHandling::refuse a symbolic link is not opened (ELOOP).
std::optional<Sha256Digest> sha256OfFile(const std::filesystem::path& file, LinkHandling links,
                                         std::error_code& error);

}  // namespace platform

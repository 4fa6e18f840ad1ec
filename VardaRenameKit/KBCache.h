// KBCache: the per-user folder of compiled knowledge-base files, one per JSON digest.
//
// A knowledge base built with a cache folder looks for "kb-<16 hex digits of the JSON's
// SHA-256>-fmt3.bin" there before compiling, and stores what it compiled there afterwards, which
// removes every other "kb-*.bin" of the folder, so the folder normally holds one file. The folder
// is "VardaRenameKit" in the user's cache root: $XDG_CACHE_HOME when it is an absolute path, else
// ~/.cache.
//
// Housekeeping fails silently: a folder that cannot be made, a write, a listing or a removal that
// fails only costs a compile at the next start. Writes are atomic (a private temporary file renamed
// into place), so concurrent readers see the old file or the new one, never a partial one.
//
// Every function is safe to call from any thread; they read the environment, so they must not run
// while another thread changes it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace varda::rename {

class KBCache {
 public:
  KBCache() = delete;

  enum class Outcome {
    hit,       // loaded from a valid cache file
    miss,      // compiled; a cache file was written, or at least attempted
    disabled,  // compiled without a cache folder
  };

  static constexpr std::string_view kFolderName = "VardaRenameKit";

  // The cache folder, created with any missing parents; none when there is no cache root or the
  // folder cannot be made.
  static std::optional<std::filesystem::path> defaultDirectory();

  // `folder`/"kb-" + the first 8 bytes of `sha256` (fewer when it is shorter) as lower-case hex +
  // "-fmt3.bin".
  static std::filesystem::path filePath(std::span<const std::uint8_t> sha256, const std::filesystem::path& folder);

  // Writes `bytes` atomically at `location`, then removes every other "kb-*.bin" in its folder.
  // Reports nothing.
  static void store(std::span<const std::uint8_t> bytes, const std::filesystem::path& location);
};

}  // namespace varda::rename

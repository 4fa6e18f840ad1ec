// GzipArchive: turns a whole former daily log file into the bytes of a one-member gzip file, as
// the logs folder keeps its archives.
//
// The member has the fixed header 1F 8B 08 00 00000000 00 FF (deflate, no flags, no time stamp,
// unknown system), one raw DEFLATE stream of the input, then the input's CRC-32 and its length
// modulo 2^32, both little-endian; `gzip -t` accepts it and `zcat` reads it back. The log file sink
// uses it when it archives a file; tests read archives back with inflate().
//
// Pure functions, safe to call from any number of threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvin2 {

class GzipArchive final {
 public:
  GzipArchive() = delete;

  // The raw DEFLATE stream (no zlib header or trailer) of `input`; empty input gives the two bytes
  // 03 00. Nothing when the compressor fails (out of memory).
  static std::optional<std::string> rawDeflate(std::string_view input);

  // The whole gzip member for `input`, or nothing when deflating fails.
  static std::optional<std::string> gzip(std::string_view input);

  // The CRC-32 of gzip (reflected polynomial 0xEDB88320, register starting at all ones, result
  // complemented).
  static std::uint32_t crc32(std::string_view input);

  // The uncompressed contents of a gzip file of one or more members, or nothing when `archive` is
  // not a complete, intact gzip file (bad header, corrupt stream, CRC or length mismatch) or would
  // expand past `maxBytes`.
  static std::optional<std::string> inflate(std::string_view archive, std::size_t maxBytes);
};

}  // namespace orvin2

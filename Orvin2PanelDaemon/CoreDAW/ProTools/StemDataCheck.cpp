/*
 * Walks a stem's chunks by their claimed lengths and compares the sample-data chunk with the real
 * file size. Whatever it cannot parse ends as `none`, so a fault is reported only on positive
 * evidence.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/StemDataCheck.h"

#include <string_view>

namespace orvin2 {

namespace {

// Bytes 10 27 00 00 (hex) give 10000; the casts come before the shifts so that a high top byte
// does not shift into a signed int's sign bit.
std::uint32_t stemLittleEndian32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t stemBigEndian32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[3]) | static_cast<std::uint32_t>(p[2]) << 8 |
         static_cast<std::uint32_t>(p[1]) << 16 | static_cast<std::uint32_t>(p[0]) << 24;
}

}  // namespace

StemDataFault stemDataFault(std::istream& in, std::uintmax_t size) {
  unsigned char head[12];
  // A file shorter than 12 bytes is left unjudged, not called truncated.
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return StemDataFault::none;
  const std::string_view form(reinterpret_cast<const char*>(head), 4);
  const std::string_view type(reinterpret_cast<const char*>(head) + 8, 4);
  const bool wave = form == "RIFF" && type == "WAVE";
  const bool aiff = form == "FORM" && (type == "AIFF" || type == "AIFC");
  if (!wave && !aiff) return StemDataFault::none;
  const std::string_view dataChunk = wave ? "data" : "SSND";
  // An AIFF sound-data chunk opens with its offset and block size before any sample.
  const std::uint32_t dataHeader = wave ? 0 : 8;
  std::uintmax_t offset = 12;
  for (int chunks = 0; chunks < 64 && offset + 8 <= size; ++chunks) {
    unsigned char chunk[8];
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) return StemDataFault::none;
    // In 64 bits: a length near 4 GiB must end the walk, not wrap onto bytes inside the chunk.
    const std::uintmax_t length = wave ? stemLittleEndian32(chunk + 4) : stemBigEndian32(chunk + 4);
    if (std::string_view(reinterpret_cast<const char*>(chunk), 4) == dataChunk) {
      if (length == 0xFFFFFFFFu) return StemDataFault::none;
      // At offset 36 a length of 1000 needs 36 + 8 + 1000 = 1044 bytes: a 1044-byte file passes, a
      // 1043-byte one is truncated.
      if (offset + 8 + length > size) return StemDataFault::truncated;
      return length <= dataHeader ? StemDataFault::noSamples : StemDataFault::none;
    }
    // A length of 5 advances 8 + 5 + 1 = 14 bytes.
    offset += 8 + length + (length & 1u);
  }
  return StemDataFault::none;
}

}  // namespace orvin2

/*
 * Packs bytes into gzip form and unpacks them under a size limit. gzip sets a fixed header before
 * the output of rawDeflate and closes with the checksum and length of the input, whereas inflate
 * leaves reading and checking the wrapper to zlib. Both directions collect output through a 64 KiB
 * buffer. A zlib failure gives nothing instead of partial output.
 */
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/GzipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>

namespace orvin2 {

namespace {

// The raw-DEFLATE window: negative window bits ask zlib for no header and no trailer.
constexpr int kRawWindowBits = -15;
// Window bits that ask zlib to read a gzip wrapper (and only that).
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;

constexpr std::array<unsigned char, 10> kHeader = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};

// zlib counts in uInt; larger inputs are fed in slices of this size.
constexpr std::size_t kMaxSlice = UINT_MAX;

// Shifting makes the byte order independent of the machine: 0x01020304 is written as 04 03 02 01.
void appendLittleEndian(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

}  // namespace

std::optional<std::string> GzipArchive::rawDeflate(std::string_view input) {
  // Empty input skips zlib for a ready-made stream; the length is given because the second byte is
  // NUL and would otherwise end the text.
  if (input.empty()) return std::string("\x03\x00", 2);
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return std::nullopt;
  }
  std::string out;
  std::array<unsigned char, 64 * 1024> buffer{};
  std::size_t consumed = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    // Refills only once zlib has used up the previous slice, as moving next_in earlier would skip
    // unread bytes.
    if (stream.avail_in == 0 && consumed < input.size()) {
      const std::size_t slice = std::min(kMaxSlice, input.size() - consumed);
      // zlib does not write through next_in; the cast only satisfies its C interface.
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + consumed));
      stream.avail_in = static_cast<uInt>(slice);
      consumed += slice;
    }
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    // `consumed` counts bytes handed to zlib, so Z_FINISH starts with the last slice and is
    // repeated until zlib reports the end of the stream.
    const int flush = consumed == input.size() ? Z_FINISH : Z_NO_FLUSH;
    status = deflate(&stream, flush);
    // avail_out is the space left over: 65000 remaining of 65536 means 536 new bytes.
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
    if (status == Z_BUF_ERROR) status = Z_OK;  // no progress possible this round; feed or drain more
  }
  deflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

std::optional<std::string> GzipArchive::gzip(std::string_view input) {
  auto deflated = rawDeflate(input);
  if (!deflated) return std::nullopt;
  std::string out(reinterpret_cast<const char*>(kHeader.data()), kHeader.size());
  // The extra 8 bytes are the two four-byte numbers appended below, checksum first as gzip
  // requires.
  out.reserve(kHeader.size() + deflated->size() + 8);
  out += *deflated;
  appendLittleEndian(out, crc32(input));
  // The length is kept modulo 2^32, so an input of 4294967301 bytes is recorded as 5.
  appendLittleEndian(out, static_cast<std::uint32_t>(input.size() & 0xFFFFFFFFu));
  return out;
}

std::uint32_t GzipArchive::crc32(std::string_view input) {
  // Asks zlib for its starting value; an empty input returns just that, 0.
  uLong crc = ::crc32(0L, Z_NULL, 0);
  std::size_t done = 0;
  while (done < input.size()) {
    const std::size_t slice = std::min(kMaxSlice, input.size() - done);
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(input.data() + done), static_cast<uInt>(slice));
    done += slice;
  }
  return static_cast<std::uint32_t>(crc);
}

// An empty archive still enters the loop once and gives nothing, since no member reaches its end.
std::optional<std::string> GzipArchive::inflate(std::string_view archive, std::size_t maxBytes) {
  std::string out;
  std::size_t offset = 0;
  std::array<unsigned char, 64 * 1024> buffer{};
  // One stream per member, until the input is used up.
  do {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return std::nullopt;
    const std::size_t slice = std::min(kMaxSlice, archive.size() - offset);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.data() + offset));
    stream.avail_in = static_cast<uInt>(slice);
    int status = Z_OK;
    while (status == Z_OK) {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      status = ::inflate(&stream, Z_NO_FLUSH);
      const std::size_t produced = buffer.size() - stream.avail_out;
      // The limit covers all members together and is tested before appending: with a limit of 100
      // and 60 bytes held, 50 more are refused, while 40 would fit. The error code here just ends
      // the loop.
      if (out.size() + produced > maxBytes) status = Z_MEM_ERROR;
      else out.append(reinterpret_cast<const char*>(buffer.data()), produced);
      // Without new output this status means the input ran out inside a member; it stays an error
      // so that a truncated archive ends the loop.
      if (status == Z_BUF_ERROR && produced != 0) status = Z_OK;
    }
    // Steps over what this member used: of a 500-byte slice with 200 unread, the offset moves by
    // 300, to where the next member must begin.
    offset += slice - stream.avail_in;
    inflateEnd(&stream);
    // Bytes after a member that are not another gzip member make the whole call fail, even though
    // earlier members were read.
    if (status != Z_STREAM_END) return std::nullopt;
  } while (offset < archive.size());
  return out;
}

}  // namespace orvin2

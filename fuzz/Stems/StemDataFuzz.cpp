// Fuzz target of the chunk walk over a client's WAVE or AIFF stem (stemDataFault): any bytes, as a
// file whose size is theirs.
//
// The walk reads through a stream that records where each read starts. Whatever the bytes, it
// must read the form header first and then only chunk headers, each at the end its predecessor
// claims (its length, padded to even, counted without wrapping) and inside the file, at most 64 of
// them; its verdict must be what the last header it read says: "truncated" only for a sample-data
// chunk that claims more than the file holds, "no samples" only for one that holds none, and
// nothing at all for bytes that are neither WAVE nor AIFF.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <streambuf>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/StemDataCheck.h"

namespace {

using orvin2::StemDataFault;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "StemDataFuzz: %s\n", what);
  std::abort();
}

// The input's bytes as a seekable stream that records the position of every read.
class RecordingBuffer final : public std::streambuf {
 public:
  explicit RecordingBuffer(std::string_view bytes) : bytes_(bytes) {}

  std::vector<std::uint64_t> reads;

 protected:
  std::streamsize xsgetn(char* out, std::streamsize count) override {
    reads.push_back(position_);
    std::streamsize copied = 0;
    while (copied < count && position_ < bytes_.size()) out[copied++] = bytes_[position_++];
    return copied;
  }
  int_type underflow() override {
    return position_ < bytes_.size() ? traits_type::to_int_type(bytes_[position_]) : traits_type::eof();
  }
  int_type uflow() override {
    reads.push_back(position_);
    return position_ < bytes_.size() ? traits_type::to_int_type(bytes_[position_++]) : traits_type::eof();
  }
  pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode) override {
    const off_type base = way == std::ios_base::beg ? 0
                          : way == std::ios_base::cur ? static_cast<off_type>(position_)
                                                      : static_cast<off_type>(bytes_.size());
    return seekTo(base + offset);
  }
  pos_type seekpos(pos_type position, std::ios_base::openmode) override { return seekTo(position); }

 private:
  pos_type seekTo(off_type target) {
    if (target < 0 || static_cast<std::uint64_t>(target) > bytes_.size()) return pos_type(off_type(-1));
    position_ = static_cast<std::size_t>(target);
    return pos_type(target);
  }

  std::string_view bytes_;
  std::size_t position_ = 0;
};

std::uint64_t length32(std::string_view bytes, std::uint64_t at, bool littleEndian) {
  std::uint64_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[at + 4 + static_cast<std::uint64_t>(littleEndian ? 3 - i : i)]);
    value = value << 8 | byte;
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RecordingBuffer buffer(bytes);
  std::istream in(&buffer);
  const StemDataFault fault = orvin2::stemDataFault(in, size);

  const bool wave = size >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
  const bool aiff = size >= 12 && bytes.substr(0, 4) == "FORM" && (bytes.substr(8, 4) == "AIFF" || bytes.substr(8, 4) == "AIFC");
  const std::vector<std::uint64_t>& reads = buffer.reads;
  if (reads.empty() || reads.front() != 0) fail("the walk did not start with the form header");
  if (!wave && !aiff) {
    if (fault != StemDataFault::none) fail("a verdict on bytes that are neither WAVE nor AIFF");
    if (reads.size() != 1) fail("a walk past the form header of another container");
    return 0;
  }
  if (reads.size() > 65) fail("a walk over more than 64 chunks");
  std::uint64_t expected = 12;
  for (std::size_t i = 1; i < reads.size(); ++i) {
    if (reads[i] != expected) fail("a chunk header read where no chunk begins");
    if (reads[i] + 8 > size) fail("a chunk header read past the end of the file");
    const std::uint64_t length = length32(bytes, reads[i], wave);
    expected = reads[i] + 8 + length + (length & 1u);
  }
  const std::string_view dataChunk = wave ? "data" : "SSND";
  const bool endsOnData = reads.size() > 1 && bytes.substr(reads.back(), 4) == dataChunk;
  if (!endsOnData) {
    if (fault != StemDataFault::none) fail("a verdict without a sample-data chunk");
    return 0;
  }
  const std::uint64_t length = length32(bytes, reads.back(), wave);
  const bool claimsTooMuch = length != 0xFFFFFFFFu && reads.back() + 8 + length > size;
  const bool holdsNone = length != 0xFFFFFFFFu && !claimsTooMuch && length <= (wave ? 0u : 8u);
  if ((fault == StemDataFault::truncated) != claimsTooMuch) fail("a truncation verdict the data chunk does not claim");
  if ((fault == StemDataFault::noSamples) != holdsNone) fail("an empty-data verdict the data chunk does not claim");
  return 0;
}

// ByteBlob: the immutable bytes of one compiled knowledge base, held in memory or memory-mapped.
//
// A compiled knowledge base is searched in place: the automaton reads its tables straight out of
// these bytes (see CompiledAutomaton), so the bytes must stay put for as long as any knowledge base
// built from them lives. Knowledge bases share one blob through a shared_ptr; copying a knowledge
// base never copies the bytes.
//
// A mapped file is mapped privately and read-only. The cache only ever replaces its files by
// renaming a new file into place, so the mapped file itself is never shortened under us.
//
// Immutable after construction; any number of threads may read it at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace varda::rename {

class ByteBlob {
 public:
  // Takes ownership of bytes made in memory (a fresh compile, a test, a fuzz input).
  static std::shared_ptr<const ByteBlob> fromBytes(std::vector<std::uint8_t> bytes);

  // Maps the regular file at `path`, or reads it when mapping is not possible. Returns null when
  // the file is missing, is not a regular file, is larger than 4 GiB (no compiled file can be) or
  // cannot be read: callers treat all of these as "no cache file". Never throws.
  static std::shared_ptr<const ByteBlob> mapFile(const std::filesystem::path& path);

  ByteBlob(const ByteBlob&) = delete;
  ByteBlob& operator=(const ByteBlob&) = delete;
  ~ByteBlob();

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  bool isMapped() const { return mapped_; }

 private:
  ByteBlob() = default;

  std::vector<std::uint8_t> owned_;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

}  // namespace varda::rename

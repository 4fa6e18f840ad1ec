/*
 * Provides one read-only view over bytes that come either from a vector or from a file mapping.
 * Both factories set data_ and size_, and mapped_ records which kind of storage the destructor
 * must release. mapFile falls back to reading the file into a vector, which then goes through
 * fromBytes.
 */
#include "VardaRenameKit/ByteBlob.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

namespace varda::rename {

namespace {

// Closes a descriptor when the scope ends; the mapping stays valid after close.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  // A copy would close the same descriptor twice.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::shared_ptr<const ByteBlob> ByteBlob::fromBytes(std::vector<std::uint8_t> bytes) {
  std::shared_ptr<ByteBlob> blob(new ByteBlob());
  blob->owned_ = std::move(bytes);
  // Taken from owned_ after the move, so the pointer refers to the storage the blob keeps.
  blob->data_ = blob->owned_.data();
  blob->size_ = blob->owned_.size();
  return blob;
}

std::shared_ptr<const ByteBlob> ByteBlob::mapFile(const std::filesystem::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return nullptr;
  struct stat info {};
  // Asks the open descriptor, not the path, so the checks apply to the very file that gets mapped.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return nullptr;
  const auto length = static_cast<std::uint64_t>(info.st_size);
  if (length > std::numeric_limits<std::uint32_t>::max()) return nullptr;
  // mmap rejects a length of zero, so an empty file becomes an empty blob.
  if (length == 0) return fromBytes({});

  void* address = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (address != MAP_FAILED) {
    std::shared_ptr<ByteBlob> blob(new ByteBlob());
    blob->data_ = static_cast<const std::uint8_t*>(address);
    blob->size_ = static_cast<std::size_t>(length);
    blob->mapped_ = true;
    return blob;
  }
  // Some file systems refuse mappings; a plain read serves the same bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return nullptr;
  return fromBytes(std::move(bytes));
}

ByteBlob::~ByteBlob() {
  // Owned bytes are freed by the vector; only a mapping needs unmapping.
  if (mapped_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

}  // namespace varda::rename

// ProToolsTemplateReadCache: the stored content of the last successful read of each template file,
// so that reading an unchanged template again does not have to close the user's session and drive
// Pro Tools for many seconds.
//
// The template reader owns one, over its materialisation folder ("varda_templates" under the
// support root). One entry per base name (the template file's name without its extension): the
// file "content-v2.json" in the per-base folder, the same folder the template is materialised in.
// The body is the content in its JSON form, with one more key, "sourceStamp": the modification
// time (nanoseconds since the file clock's epoch) and the size in bytes that the template file had
// when it was read. Other files in the folder are neither read nor removed.
//
// An entry answers a lookup only while the template file still has exactly that modification time
// and that size, and only for the file it was read from (the stored source path, standardised,
// equals the template's): a template saved again, or replaced by an older or another copy, or a
// template of the same base name in another folder, is read afresh and its read replaces the entry.
// Entries written without a stamp (by an older version) never answer. Lookups never fail and log
// nothing; a write that fails is logged ("template: couldn't cache the read: ...") and swallowed.
//
// Base names are the caller's to check (ProToolsTemplateReader::isUsableBaseName): this class
// refuses any other base name by answering nothing and writing nothing.
//
// Threads: lookups and writes of different base names may run at once; the reader serialises its
// own reads. A write replaces the file atomically, so a lookup sees the old or the new entry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"
#include "Platform/Paths/FileUrl.h"

namespace orvin2 {

class ProToolsTemplateReadCache {
 public:
  static constexpr std::string_view kFileName = "content-v2.json";
  static constexpr std::string_view kStampKey = "sourceStamp";
  // A cache file larger than this is not a cache file of ours.
  static constexpr std::size_t kMaxFileBytes = std::size_t{32} << 20;

  // What identifies one version of a template file: when it was last modified and how long it is.
  struct SourceStamp {
    std::int64_t modifiedNs = 0;
    std::uintmax_t size = 0;

    friend bool operator==(const SourceStamp&, const SourceStamp&) = default;
  };

  explicit ProToolsTemplateReadCache(std::filesystem::path materializationFolder);

  const std::filesystem::path& materializationFolder() const { return materializationFolder_; }
  // The entry of `base`: the per-base folder plus kFileName.
  std::filesystem::path file(const std::string& base) const;

  // The stamp of the regular file at `path` (a link is followed); nothing when it cannot be read.
  static std::optional<SourceStamp> stamp(const std::filesystem::path& path);

  // The stored content of `base` for the template at `templateUrl`, when the entry is valid for
  // the file as it stands now (see above); nothing otherwise.
  std::optional<ProToolsTemplateContent> cachedContent(const platform::FileUrl& templateUrl,
                                                       const std::string& base) const;

  // Stores `content` as the entry of `base`, stamped with `stampAtRead` (the template file's stamp
  // taken before the read began; without one the entry is written but never answers). Creates the
  // per-base folder with its parents.
  void cache(const ProToolsTemplateContent& content, const std::string& base,
             const std::optional<SourceStamp>& stampAtRead) const noexcept;

  // `url`'s path, made absolute and lexically normal: how two template URLs are compared.
  static std::filesystem::path standardized(const platform::FileUrl& url);

 private:
  std::filesystem::path materializationFolder_;
};

}  // namespace orvin2

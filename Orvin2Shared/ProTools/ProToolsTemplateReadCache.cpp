/*
 * Keeps each template's content as a JSON entry on disk, so that a lookup can answer without a new
 * read. The caller takes stamp() before reading the template and passes it to cache(), which
 * stores it beside the content. cachedContent() stamps the file again and returns the content only
 * when both stamps and both source paths agree. Because the stamp comes before the read, a save
 * made during the read leaves the entry with an outdated stamp, and the next lookup misses. The
 * object itself holds only the folder path.
 */
#include "Orvin2Shared/ProTools/ProToolsTemplateReadCache.h"

#include <chrono>
#include <exception>
#include <system_error>
#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"
#include "Platform/Defaults/AtomicFile.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

// The only base names that stay inside the materialisation folder as one plain folder name.
bool isPlainFolderName(const std::string& base) {
  return !base.empty() && base != "." && base != ".." && base.find('/') == std::string::npos &&
         base.find('\0') == std::string::npos;
}

// The keys and integer types here must match what decodeStamp asks for, or stored entries stop
// answering.
platform::Value encodeStamp(const ProToolsTemplateReadCache::SourceStamp& stamp) {
  platform::Dictionary dictionary;
  dictionary.set("modifiedNs", platform::Value(stamp.modifiedNs));
  dictionary.set("size", platform::Value(static_cast<std::uint64_t>(stamp.size)));
  return platform::Value(std::move(dictionary));
}

// A missing key gives an empty result; an exception from a malformed stamp is left to
// cachedContent, which turns it into a miss.
std::optional<ProToolsTemplateReadCache::SourceStamp> decodeStamp(const platform::Decoder& body) {
  if (!body.contains(ProToolsTemplateReadCache::kStampKey)) return std::nullopt;
  const platform::Decoder stamp = body.nested(ProToolsTemplateReadCache::kStampKey);
  return ProToolsTemplateReadCache::SourceStamp{.modifiedNs = stamp.decode<std::int64_t>("modifiedNs"),
                                                .size = stamp.decode<std::uint64_t>("size")};
}

}  // namespace

ProToolsTemplateReadCache::ProToolsTemplateReadCache(fs::path materializationFolder)
    : materializationFolder_(std::move(materializationFolder)) {}

// Joins without checking, so callers test the base name first: joining an absolute name such as
// "/x" would replace the folder altogether.
fs::path ProToolsTemplateReadCache::file(const std::string& base) const {
  return materializationFolder_ / base / kFileName;
}

std::optional<ProToolsTemplateReadCache::SourceStamp> ProToolsTemplateReadCache::stamp(const fs::path& path) {
  std::error_code error;
  // With an error code this returns false instead of throwing, so a missing file and a folder both
  // end here.
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  const fs::file_time_type modified = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return std::nullopt;
  // The count is only comparable with other stamps from the same file clock; it is not a Unix
  // time.
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch());
  return SourceStamp{.modifiedNs = static_cast<std::int64_t>(sinceEpoch.count()), .size = size};
}

// Works on the text of the path and resolves no links: "/a/./x/../b/" becomes "/a/b". If the
// absolute form cannot be had, the path is used as given.
fs::path ProToolsTemplateReadCache::standardized(const platform::FileUrl& url) {
  std::error_code error;
  fs::path path = fs::absolute(url.path(), error);
  if (error) path = url.path();
  path = path.lexically_normal();
  // "/a/b/" and "/a/b" name the same file.
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
  return path;
}

std::optional<ProToolsTemplateContent> ProToolsTemplateReadCache::cachedContent(const platform::FileUrl& templateUrl,
                                                                                const std::string& base) const {
  if (!isPlainFolderName(base)) return std::nullopt;
  const std::optional<SourceStamp> current = stamp(templateUrl.path());
  // From here `current` holds a value, so an entry without a stamp, which decodes to an empty
  // optional, compares unequal below.
  if (!current) return std::nullopt;
  const std::optional<std::string> text = platform::AtomicFile::read(file(base), kMaxFileBytes);
  if (!text) return std::nullopt;
  try {
    const platform::Value root = platform::JsonCoding::read(*text);
    const platform::Decoder body(root);
    // Only the very version of the file that was read: a newer save, an older copy put in its
    // place or another file of the same length all differ in time or size.
    if (decodeStamp(body) != current) return std::nullopt;
    ProToolsTemplateContent content = ProToolsTemplateContent::decode(body);
    // The stamp alone cannot tell "/a/Song" from a copy at "/b/Song" that kept its time and size,
    // and both share one entry.
    if (standardized(content.sourcePath) != standardized(templateUrl)) return std::nullopt;
    return content;
  } catch (const std::exception&) {
    return std::nullopt;  // not JSON, or not our entry: a miss like any other
  }
}

void ProToolsTemplateReadCache::cache(const ProToolsTemplateContent& content, const std::string& base,
                                      const std::optional<SourceStamp>& stampAtRead) const noexcept {
  // The function is noexcept, so anything escaping this block would end the process.
  try {
    // Thrown only to reach the handler below, so a refused name is logged like a failed write.
    if (!isPlainFolderName(base)) throw std::invalid_argument("the base name '" + base + "' names no folder");
    fs::create_directories(materializationFolder_ / base);
    platform::Value body = content.encode();
    if (stampAtRead) {
      // The pointer leads into `body`, so the stamp becomes part of what is written; a body that
      // is no dictionary is stored without one.
      if (platform::Dictionary* dictionary = body.dictionaryIf()) {
        dictionary->set(std::string(kStampKey), encodeStamp(*stampAtRead));
      }
    }
    platform::AtomicFile::write(file(base), platform::JsonCoding::write(body));
  } catch (const std::exception& error) {
    Log::automation().error("template: couldn't cache the read: {}", error.what());
  }
}

}  // namespace orvin2

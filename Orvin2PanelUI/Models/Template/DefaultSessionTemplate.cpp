#include "Orvin2PanelUI/Models/Template/DefaultSessionTemplate.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <stdexcept>
#include <utility>

#include "Orvin2Shared/ProTools/ProToolsTemplateReadCache.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Paths/FileUrl.h"
#include "Platform/Paths/Paths.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMaterializationFolderName = "varda_templates";

const platform::Logger& generalLog() {
  static const platform::Logger instance("com.varda.Orvin2", "general");
  return instance;
}

fs::path withExtension(std::string_view base, std::string_view extension) {
  return fs::path(std::string(base) + std::string(extension));
}

// Whether two files hold the same bytes; a missing or unreadable file is never the same.
bool sameBytes(const fs::path& a, const fs::path& b) {
  std::error_code error;
  if (!fs::is_regular_file(a, error) || !fs::is_regular_file(b, error)) return false;
  if (fs::file_size(a, error) != fs::file_size(b, error) || error) return false;
  std::ifstream left(a, std::ios::binary);
  std::ifstream right(b, std::ios::binary);
  if (!left || !right) return false;
  return std::equal(std::istreambuf_iterator<char>(left), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(right), std::istreambuf_iterator<char>());
}

fs::path downloadsFolder() {
  if (const char* configured = std::getenv("XDG_DOWNLOAD_DIR"); configured != nullptr && *configured == '/') {
    return configured;
  }
  return platform::Paths::home() / "Downloads";
}

fs::path standardized(const std::string& path) {
  return ProToolsTemplateReadCache::standardized(platform::FileUrl(fs::path(path)));
}

}  // namespace

DefaultSessionTemplate::DefaultSessionTemplate(Location location) : location_(std::move(location)) {}

fs::path DefaultSessionTemplate::shippedTemplate() const {
  return location_.resources / kResourceFolderName / withExtension(kBaseName, kTemplateExtension);
}

fs::path DefaultSessionTemplate::shippedBakedRead() const {
  return location_.resources / kResourceFolderName / withExtension(kBaseName, kBakedReadExtension);
}

fs::path DefaultSessionTemplate::installedTemplate() const {
  return location_.supportRoot / kMaterializationFolderName / kBaseName / withExtension(kBaseName, kTemplateExtension);
}

const std::optional<ProToolsTemplateContent>& DefaultSessionTemplate::content() const {
  std::call_once(installed_, [this] { content_ = install(); });
  return content_;
}

std::optional<ProToolsTemplateContent> DefaultSessionTemplate::bakedRead() const {
  std::error_code error;
  if (location_.resources.empty() || !fs::is_regular_file(shippedTemplate(), error)) return std::nullopt;
  const std::optional<std::string> text = platform::AtomicFile::read(shippedBakedRead(), kMaxBakedReadBytes);
  if (!text) return std::nullopt;
  try {
    const platform::Value root = platform::JsonCoding::read(*text);
    return ProToolsTemplateContent::decode(platform::Decoder(root));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<ProToolsTemplateContent> DefaultSessionTemplate::install() const {
  std::optional<ProToolsTemplateContent> baked = bakedRead();
  if (!baked) {
    generalLog().notice("default template: no baked read in the bundle — falling back to the seed categories");
    return std::nullopt;
  }
  const fs::path installed = installedTemplate();
  ProToolsTemplateContent content = std::move(*baked);
  content.sourcePath = platform::FileUrl(installed);
  content.sessionPath = platform::FileUrl(installed);
  try {
    fs::create_directories(installed.parent_path());
    if (!sameBytes(shippedTemplate(), installed)) {
      std::error_code ignored;  // there may be nothing to remove; the copy reports its own failure
      fs::remove(installed, ignored);
      fs::copy_file(shippedTemplate(), installed);
    }
    // Written every time, stamped with the installed file as it stands, so the reader's entry is
    // current whether or not the template was copied now. A failed write is logged by the cache.
    const auto stamp = ProToolsTemplateReadCache::stamp(installed);
    if (!stamp) throw std::runtime_error("the installed template '" + installed.string() + "' can't be read");
    ProToolsTemplateReadCache(installed.parent_path().parent_path()).cache(content, std::string(kBaseName), stamp);
  } catch (const std::exception& error) {
    generalLog().error("default template: couldn't install — {}", error.what());
  }
  return content;
}

fs::path DefaultSessionTemplate::downloadCopy(const std::optional<fs::path>& folder) const {
  const fs::path shipped = shippedTemplate();
  std::error_code error;
  if (location_.resources.empty() || !fs::is_regular_file(shipped, error)) {
    throw fs::filesystem_error("the default template is not in the bundle", shipped,
                               std::make_error_code(std::errc::no_such_file_or_directory));
  }
  const fs::path destination = folder ? *folder : downloadsFolder();
  fs::create_directories(destination);
  for (int n = 1;; ++n) {
    const std::string base = std::string(kDownloadBaseName) + (n == 1 ? std::string() : " " + std::to_string(n));
    const fs::path copy = destination / withExtension(base, kTemplateExtension);
    std::error_code copyError;
    // Never over an existing file: a taken name moves on to the next number.
    fs::copy_file(shipped, copy, fs::copy_options::none, copyError);
    if (copyError == std::errc::file_exists) continue;
    if (copyError) throw fs::filesystem_error("couldn't copy the default template", shipped, copy, copyError);
    fs::permissions(copy,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    return copy;
  }
}

ImportDefaults DefaultSessionTemplate::migratingLegacyReference(const ImportDefaults& settings) const {
  if (settings.templateName != std::string(kLegacyBaseName)) return settings;
  const fs::path legacy = ProToolsTemplateReadCache::standardized(platform::FileUrl(
      location_.supportRoot / kMaterializationFolderName / kLegacyBaseName /
      withExtension(kLegacyBaseName, kTemplateExtension)));
  const auto reaches = [&](const std::optional<std::string>& path) {
    return path && !path->empty() && standardized(*path) == legacy;
  };
  if (!reaches(settings.templatePath) && !reaches(settings.templateSourcePath)) return settings;
  const std::optional<ProToolsTemplateContent>& current = content();
  if (!current) return settings;
  ImportDefaults migrated = settings;
  migrated.templatePath = current->sessionPath.path().string();
  migrated.templateName = std::string(kBaseName);
  migrated.templateSourcePath = current->sourcePath.path().string();
  return migrated;
}

}  // namespace orvin2

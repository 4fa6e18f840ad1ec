/*
 * Finds an application bundle by its folder and answers questions about its Info.plist and
 * resources. main() resolves the running executable and passes it to containing(), which climbs to
 * the bundle folder and calls at(); at() alone constructs a Bundle, reading the dictionary once.
 * The info accessors then work from that dictionary, while pathForResource() checks the disk at
 * each call.
 */
#include "Platform/Bundle/Bundle.h"

#include <cstdint>
#include <span>
#include <system_error>
#include <utility>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Defaults/AtomicFile.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Whether `part` can stand as a file name or its extension without naming another folder.
bool isPlainPart(std::string_view part) {
  return !part.empty() && part != "." && part != ".." && part.find('/') == std::string_view::npos &&
         part.find('\0') == std::string_view::npos;
}

Dictionary readInfo(const fs::path& file) {
  const std::optional<std::string> contents = AtomicFile::read(file, Bundle::kMaxInfoPlistBytes);
  if (!contents) return {};
  try {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(contents->data());
    Value root = BinaryPropertyList::decode(std::span(bytes, contents->size()));
    // Moves the dictionary out of the decoded tree, which is about to be discarded. A root of
    // another type falls through to the empty result.
    if (Dictionary* dictionary = root.dictionaryIf()) return std::move(*dictionary);
  } catch (const DecodingError&) {
    // A malformed Info.plist describes nothing.
  }
  return {};
}

}  // namespace

Bundle::Bundle(fs::path location, Dictionary info) : location_(std::move(location)), info_(std::move(info)) {}

std::optional<Bundle> Bundle::at(const fs::path& folder) {
  std::error_code error;
  // The error-code form reports a missing or unreadable folder as false instead of throwing.
  if (!fs::is_directory(folder, error)) return std::nullopt;
  return Bundle(folder, readInfo(folder / kContentsFolderName / kInfoPlistFileName));
}

std::optional<Bundle> Bundle::main() {
  std::error_code error;
  const fs::path executable = fs::canonical("/proc/self/exe", error);
  if (error) return std::nullopt;
  return containing(executable);
}

std::optional<Bundle> Bundle::containing(const fs::path& executable) {
  // For "/opt/Demo.app/Contents/MacOS/demo" the three steps give "MacOS", "Contents" and then
  // "/opt/Demo.app". A bare relative name such as "demo" climbs to an empty path, which at()
  // rejects.
  return at(executable.parent_path().parent_path().parent_path());
}

fs::path Bundle::contentsFolder() const { return location_ / kContentsFolderName; }
fs::path Bundle::executableFolder() const { return contentsFolder() / kExecutableFolderName; }
fs::path Bundle::resourcesFolder() const { return contentsFolder() / kResourcesFolderName; }
fs::path Bundle::infoPlistFile() const { return contentsFolder() / kInfoPlistFileName; }

std::optional<std::string> Bundle::infoString(std::string_view key) const {
  const Value* value = info_.find(key);
  if (value == nullptr) return std::nullopt;
  const std::string* text = value->stringIf();
  if (text == nullptr) return std::nullopt;
  return *text;
}

std::optional<std::string> Bundle::identifier() const {
  std::optional<std::string> identifier = infoString(kIdentifierKey);
  // An empty identifier could not tell one bundle from another, so it counts as absent;
  // shortVersion() passes an empty text on.
  if (identifier && identifier->empty()) return std::nullopt;
  return identifier;
}

std::optional<std::string> Bundle::shortVersion() const { return infoString(kShortVersionKey); }

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view extension) const {
  // Checked before the path is joined: a name starting with "/" would replace the resources folder
  // and ".." would leave it. Dots inside a part are accepted, so "table" with "tar.gz" gives
  // "table.tar.gz".
  if (!isPlainPart(name)) return std::nullopt;
  std::string fileName(name);
  if (!extension.empty()) {
    if (!isPlainPart(extension)) return std::nullopt;
    fileName += '.';
    fileName += extension;
  }
  const fs::path candidate = resourcesFolder() / fileName;
  std::error_code error;
  if (!fs::is_regular_file(candidate, error)) return std::nullopt;
  return candidate;
}

Data Bundle::encodeInfoPlist(const Dictionary& info) { return BinaryPropertyList::encode(Value(info)); }

}  // namespace platform

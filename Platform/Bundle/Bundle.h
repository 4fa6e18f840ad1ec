// Bundle: an application bundle on disk, and the one the running executable belongs to.
//
// A bundle is a folder laid out as
//     <name>.app/Contents/Info.plist          the description (identifier, name, version, ...)
//     <name>.app/Contents/MacOS/<executable>   the program
//     <name>.app/Contents/Resources/           files the program reads (Secrets.plist, models, ...)
// Info.plist is a binary property list whose top object is a dictionary; the build writes it with
// a tool of its own from Bundle::encodeInfoPlist. The helper uses this type to find its resources
// (configuration table, sound model), to read its own identifier and version, and to recognise
// copies of itself that an earlier build installed under another name.
//
// The running executable's bundle (main()) is the folder three levels above the executable
// (/proc/self/exe, links resolved), whatever its layout: an executable outside a bundle gets a
// bundle whose Info.plist and resources are simply absent.
//
// Info.plist is read when a Bundle is made (at most kMaxInfoPlistBytes, decoded as untrusted input)
// and kept; an absent, oversized or malformed file, or one whose top object is not a dictionary,
// reads as an empty dictionary. A Bundle is a plain value: copyable, safe to read from several
// threads, and never touches the disk after it is made except in pathForResource.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Value.h"

namespace platform {

class Bundle {
 public:
  static constexpr std::string_view kContentsFolderName = "Contents";
  static constexpr std::string_view kExecutableFolderName = "MacOS";
  static constexpr std::string_view kResourcesFolderName = "Resources";
  static constexpr std::string_view kInfoPlistFileName = "Info.plist";
  // Info.plist keys this system reads.
  static constexpr std::string_view kIdentifierKey = "CFBundleIdentifier";
  static constexpr std::string_view kNameKey = "CFBundleName";
  static constexpr std::string_view kExecutableKey = "CFBundleExecutable";
  static constexpr std::string_view kShortVersionKey = "CFBundleShortVersionString";
  static constexpr std::string_view kVersionKey = "CFBundleVersion";
  // Larger Info.plist files are not read.
  static constexpr std::size_t kMaxInfoPlistBytes = 1024 * 1024;

  // The bundle at `folder` when it is a folder (a link to one is followed); nothing otherwise.
  // Never throws except for running out of memory.
  static std::optional<Bundle> at(const std::filesystem::path& folder);

  // The running executable's bundle; nothing when the executable's path cannot be read.
  static std::optional<Bundle> main();

  // The bundle that holds `executable` (three levels above it), read as at() does.
  static std::optional<Bundle> containing(const std::filesystem::path& executable);

  // The bundle folder, as given (main(): the resolved path).
  const std::filesystem::path& location() const { return location_; }
  std::filesystem::path contentsFolder() const;
  std::filesystem::path executableFolder() const;
  std::filesystem::path resourcesFolder() const;
  std::filesystem::path infoPlistFile() const;

  // Info.plist's top dictionary (empty when the file is absent or unreadable).
  const Dictionary& infoDictionary() const { return info_; }
  // The text value under `key`; nothing when absent or not a text.
  std::optional<std::string> infoString(std::string_view key) const;
  // CFBundleIdentifier; nothing when absent, not a text or empty.
  std::optional<std::string> identifier() const;
  // CFBundleShortVersionString; nothing when absent or not a text.
  std::optional<std::string> shortVersion() const;

  // Resources/<name>.<extension> (Resources/<name> for an empty extension) when it exists as a
  // regular file (a link to one counts); nothing otherwise, also for a name or extension that is
  // not a plain file-name part (empty name, "/", NUL, "." or "..").
  std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view extension) const;

  // The Info.plist bytes holding `info`, as the build writes them. Throws what
  // BinaryPropertyList::encode throws.
  static Data encodeInfoPlist(const Dictionary& info);

 private:
  Bundle(std::filesystem::path location, Dictionary info);

  std::filesystem::path location_;
  Dictionary info_;
};

}  // namespace platform

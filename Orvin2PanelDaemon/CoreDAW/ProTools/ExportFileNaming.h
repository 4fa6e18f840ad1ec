// ExportFileNaming: the names of the export run's bounced files.
//
// A bounced file's name is built from the export's base name, the unit's name (the print, the
// track, or both), the export's suffix text and the format's suffix, styled as the export asks:
//
//   free( style( [baseFileName "_"] unitName [fileSuffixes] ["_" formatSuffix] ) )
//
// and then made free in the folders the bounce writes to and delivers to: a name that some entry
// of those folders begins with (a plain, case-sensitive prefix test on the entry's whole name,
// extension included) is numbered "_1", "_2", ... until no entry begins with it. So Mix.wav and
// Mix_10.wav make Mix taken and Mix_1 taken, and the free name is Mix_2.
//
// Every name given out is one safe path component, whatever the user typed as print, track or
// base name: "/" and NUL become "_", a name made only of dots and blanks (".", "..", "") has its
// dots and blanks replaced so it can never mean this or the parent folder, the dots a name begins
// with become "_" so that no delivery is a hidden file, and a name is at most
// kMaxNameBytes bytes of UTF-8, so that with the number free() may add (kNumberReserveBytes) and
// the extension the workstation adds (".wav", ".aiff", ".L.aiff": kExtensionReserveBytes) the file
// name stays within the file system's 255 bytes. A long name is shortened in its leading part
// (base and unit name), on a character boundary, keeping the suffixes whole, so that the formats of
// one print stay told apart. Everything else is kept as typed.
//
// Pure functions except freeFileName, which lists folders (through an injectable listing); none
// fails; any thread may call them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Export/Print.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

class ExportFileNaming final {
 public:
  ExportFileNaming() = delete;

  // The file system's limit on one name, in bytes.
  static constexpr std::size_t kMaxComponentBytes = 255;
  // Room kept for what the workstation appends: a channel mark and the extension (".L.aiff").
  static constexpr std::size_t kExtensionReserveBytes = 16;
  // Room kept for the number freeFileName may append ("_" and up to seven digits).
  static constexpr std::size_t kNumberReserveBytes = 8;
  // The longest name fileName and safeName give out.
  static constexpr std::size_t kMaxNameBytes = kMaxComponentBytes - kExtensionReserveBytes - kNumberReserveBytes;

  // The entry names of one folder (one level, every entry), or nothing when it cannot be listed.
  using FolderListing = std::function<std::optional<std::vector<std::string>>(const std::filesystem::path&)>;
  // The local file system's listing.
  static std::optional<std::vector<std::string>> listFolder(const std::filesystem::path& folder);

  // The pieces of one bounce's name.
  struct Parts {
    // The export's base name; nothing is added for an empty one.
    std::string baseFileName;
    // unitName() of the bounce unit.
    std::string unitName;
    // The export's suffix text, appended as it stands (no separator is added).
    std::string fileSuffixes;
    // The format's suffix ("48k_24bit"); "_" and the suffix are appended when it is not empty.
    std::string formatSuffix;
    NamingStyle namingStyle = NamingStyle::none;
  };

  // The unit's name: without a track the print's effective name; with a track, the track's name
  // when the print is unnamed or named like the track, else the effective name, "_" and the
  // track's name.
  static std::string unitName(const Print& print, const varda::protools::Track* track);

  // The styled, safe name of the Parts (before freeFileName): at most kMaxNameBytes, shortened
  // in the base and unit name when longer, the suffix texts kept.
  static std::string fileName(const Parts& parts);

  // `name` as one safe path component of at most kMaxNameBytes (see the type comment); when it
  // must be shortened, its last `keepTailBytes` bytes are kept (cut back to a character boundary)
  // and the part before them is shortened.
  static std::string safeName(std::string_view name, std::size_t keepTailBytes = 0);

  // A name no entry of `folders` begins with: safeName(base) itself when free, else with "_" and the
  // smallest n from 1 that makes it free. The folders are listed once per call, in order; one that
  // cannot be listed counts as empty.
  static std::string freeFileName(std::string_view base, const std::vector<std::filesystem::path>& folders,
                                  const FolderListing& listing = listFolder);
};

}  // namespace orvin2

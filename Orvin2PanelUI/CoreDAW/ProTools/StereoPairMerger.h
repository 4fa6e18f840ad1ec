// StereoPairMerger: writes the left and the right half of a stereo source, two mono files, as one
// new audio file, and tells the side of a half from its name.
//
// The panel's session intake collapses two mono tracks of a stereo source into one stereo lane
// (ProToolsStereoCombine); the lane's clips then play the files this merger writes. The same side
// rule serves the panel for dropped files.
//
// Each merge writes a new file into a fresh folder of its own (named by a new UUID) under the merge
// folder "Orvin2-StereoMerge" of the user's cache folder (Platform/Paths), so merges never clash
// and never overwrite a file. The cache folder lives on the home folder's disk: merged sessions
// can be large, and the runtime folder is often a small memory-backed file system. A merge that
// fails once its folder exists removes that folder, with whatever it had written, before the error
// reaches the caller, so no partial file is left behind. The file is named after the pair's lane name, which comes from
// track names: it is made into one plain file name first (see mergedFileName), so no name can put
// the file anywhere but in its own folder.
//
// Dropped files are paired by name (detectPairs): "Piano_L.wav" and "Piano_R.wav" in one folder
// become one source to merge, standing where the earlier of the two stood.
//
// Audio is streamed in blocks of kBlockFrames: a merge holds three buffers of that many frames (one
// per input, one for the output) whatever the files' lengths, and writes in the left file's
// container and sample encoding; integer samples pass unchanged. Every function is stateless; any
// number of merges may run at once on different threads.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvin2 {

class StereoPairMerger final {
 public:
  StereoPairMerger() = delete;

  enum class MergeMode {
    interleave,  // left and right as the two channels of one file
    average,     // one channel holding the mean of both sides
  };

  enum class SideKind { left, right };

  struct SideSuffix {
    SideKind side = SideKind::left;
    // The name less its two-character side suffix, in the case it was written in; may be empty.
    std::string stem;

    friend bool operator==(const SideSuffix&, const SideSuffix&) = default;
  };

  // One entry of a list of files to load: a file taken as it is, or the two mono halves of a stereo
  // source to be merged into one file named after `baseName`.
  struct Single {
    std::filesystem::path file;
    friend bool operator==(const Single&, const Single&) = default;
  };
  struct StereoPair {
    std::filesystem::path left;
    std::filesystem::path right;
    std::string baseName;
    friend bool operator==(const StereoPair&, const StereoPair&) = default;
  };
  using ImportSource = std::variant<Single, StereoPair>;

  // Frames moved per block; each of a merge's buffers holds this many.
  static constexpr std::size_t kBlockFrames = 65536;

  // The folder under the cache folder that holds every merge's folder.
  static constexpr std::string_view kMergeFolderName = "Orvin2-StereoMerge";
  // The extension of a merged file whose left file has none (or one that cannot be kept).
  static constexpr std::string_view kDefaultExtension = "wav";

  // Merges `left` and `right` into a new file in a new UUID-named folder under `mergeRoot` (by
  // default defaultMergeRoot()), named mergedFileName(baseName, left), and returns its path. The
  // new file has the left file's format with 2 channels (interleave) or 1 (average) and the
  // longer of the two lengths, the shorter side padded with silence (which is logged).
  // Throws StereoMergeError: invalid state when the files are not both mono ("StereoPairMerger
  // '<base>': expected two mono files, got 2ch + 1ch"), their rates differ ("... sample rates
  // differ (48000.0 vs 44100.0)") or both are empty ("... empty or invalid input"); automation
  // failed, "StereoPairMerger '<base>': " and the reason, when a file cannot be read, made or
  // written.
  static std::filesystem::path run(const std::filesystem::path& left, const std::filesystem::path& right,
                                   std::string_view baseName, MergeMode mode,
                                   const std::optional<std::filesystem::path>& mergeRoot = std::nullopt);

  // Writes `file`, a mono half, as a new two-channel file with `file` on `side` and silence on the
  // other side, in the same place and under the same name rule as run(). A clip that only one half
  // of a collapsed pair has thus plays on its own side of the stereo lane. Throws as run() does,
  // with "expected a mono file, got 2ch" for a file that is not mono.
  static std::filesystem::path runOneSided(const std::filesystem::path& file, SideKind side,
                                           std::string_view baseName,
                                           const std::optional<std::filesystem::path>& mergeRoot = std::nullopt);

  // The side and stem of a file or track name: the lower-cased name ends in "." or "_" followed by
  // "l" (left) or "r" (right), the separators tried in that order. Nothing for a name of fewer
  // than two characters or without such an ending ("Vox L", "Vox-L", "Vox.Left").
  static std::optional<SideSuffix> sideSuffix(std::string_view name);

  // The sources for `files`, in order: two files of one folder whose stems name the two sides of one
  // root (sideSuffix; the root compared exactly, the separator and extension free) become one
  // StereoPair at the place of the earlier of the two, its base name the left file's root; every
  // other file is a Single. When two files claim the same side of a root, the earlier pairs and the
  // later stays single. A file whose root would be empty ("_L.wav") never pairs. Never fails.
  static std::vector<ImportSource> detectPairs(const std::vector<std::filesystem::path>& files);

  // The merged file's name: `baseName` made into one plain, visible file name, then "." and the
  // extension of `sourceFile` ("wav" when it has none). Every "/", NUL and other control character
  // becomes "_", so do leading dots ("..", ".hidden"); an empty name becomes "Stereo"; a name too
  // long for the file system is cut, on a character boundary, so the whole name fits in 255 bytes.
  static std::string mergedFileName(std::string_view baseName, const std::filesystem::path& sourceFile);

  // "Orvin2-StereoMerge" in the user's cache folder. Throws PathError as Paths::cache().
  static std::filesystem::path defaultMergeRoot();

 private:
  static std::filesystem::path mergePair(const std::filesystem::path& left, const std::filesystem::path& right,
                                         std::string_view baseName, MergeMode mode,
                                         const std::optional<std::filesystem::path>& mergeRoot);
  static std::filesystem::path mergeOneSide(const std::filesystem::path& file, SideKind side, std::string_view baseName,
                                            const std::optional<std::filesystem::path>& mergeRoot);
};

}  // namespace orvin2

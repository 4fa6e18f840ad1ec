// The preset recall's menu path: where a preset's file lies below the Track Presets folder, and the
// titles that lead to it in the "Recall Track Preset" menu. File system only; nothing here drives
// the workstation.
#include <algorithm>
#include <cstddef>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackPresetRecall.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsTrackPresetLocations.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

// Applied to files and folders alike, so a hidden folder is not searched either.
bool isHiddenName(const std::string& name) { return !name.empty() && name.front() == '.'; }

bool isPresetExtension(const fs::path& file) {
  std::string extension = file.extension().string();
  if (extension.empty()) return false;
  // extension() keeps the leading dot, so it is dropped and ASCII capitals are lowered;
  // kPresetExtension must therefore be lower case and without a dot to match.
  extension.erase(0, 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return extension == ProToolsTrackPresetRecall::kPresetExtension;
}

// One search through a preset tree, depth first, each folder's entries by name.
class PresetSearch {
 public:
  explicit PresetSearch(std::string_view name) : name_(name) {}

  std::optional<fs::path> run(const fs::path& folder) {
    std::error_code error;
    // With the error code, a missing or unreadable folder gives an empty answer instead of an
    // exception.
    if (!fs::is_directory(folder, error)) return std::nullopt;
    std::optional<fs::path> found = walk(folder, 0);
    // Giving up unwinds every level with an empty result, so a search that logs this has found
    // nothing.
    if (gaveUp_) {
      Log::automation().error("trackPreset: gave up looking for '{}' under '{}' after {} entries — the folder tree "
                              "is too large or too deep",
                              name_, folder.string(), visited_);
    }
    return found;
  }

 private:
  // The first match wins. If both "Drums/Lead" and "Lead" exist in the folder, the one in Drums is
  // found, because "Drums" sorts ahead of the file and is searched to its end first.
  std::optional<fs::path> walk(const fs::path& folder, int depth) {
    // The start folder is depth 0. A folder one level beyond the limit ends the whole search, not
    // just its own branch.
    if (depth > ProToolsTrackPresetRecall::kMaxSearchDepth) {
      gaveUp_ = true;
      return std::nullopt;
    }
    for (const fs::directory_entry& entry : entriesOf(folder)) {
      // The count runs across the whole tree and includes hidden entries and files of other types.
      if (++visited_ > ProToolsTrackPresetRecall::kMaxSearchEntries) {
        gaveUp_ = true;
        return std::nullopt;
      }
      const fs::path& path = entry.path();
      if (isHiddenName(path.filename().string())) continue;
      std::error_code error;
      // Linked folders are not entered, so a link back to a parent can't make the walk circle. A
      // linked file can still match below.
      if (entry.is_symlink(error) ? false : entry.is_directory(error)) {
        if (std::optional<fs::path> found = walk(path, depth + 1)) return found;
        if (gaveUp_) return std::nullopt;
        continue;
      }
      // This is_directory follows links, so a link to a folder is passed over even when its name
      // looks like a preset.
      if (!isPresetExtension(path) || entry.is_directory(error)) continue;
      if (platform::Normalization::canonicallyEqual(path.stem().string(), name_)) return path;
    }
    return std::nullopt;
  }

  // The folder's entries sorted by name; none when it cannot be read.
  static std::vector<fs::directory_entry> entriesOf(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) entries.push_back(*it);
    // Directory iteration has no set order; sorting makes the choice between presets of the same
    // name repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    return entries;
  }

  std::string name_;
  std::size_t visited_ = 0;
  bool gaveUp_ = false;
};

// The path's components without the empty or "." ones a trailing slash or a "." leaves.
std::vector<std::string> componentsOf(const fs::path& path) {
  std::vector<std::string> components;
  // Normalising is purely textual and never touches the disk. "/a/b/" and "/a/./b" both become
  // "/", "a", "b".
  for (const fs::path& part : path.lexically_normal()) {
    const std::string text = part.string();
    if (!text.empty() && text != ".") components.push_back(text);
  }
  return components;
}

}  // namespace

ProToolsTrackPresetRecall::ProToolsTrackPresetRecall(Dependencies dependencies) : deps_(std::move(dependencies)) {}

fs::path ProToolsTrackPresetRecall::menuRoot() { return ProToolsTrackPresetLocations::menuRoot(); }

fs::path ProToolsTrackPresetRecall::defaultUserFolder() { return ProToolsTrackPresetLocations::defaultUserFolder(); }

std::optional<fs::path> ProToolsTrackPresetRecall::presetFile(std::string_view name, const fs::path& folder) {
  if (name.empty() || folder.empty()) return std::nullopt;
  return PresetSearch(name).run(folder);
}

// With root "/P/Presets", the file "/P/Presets/Drums/Kick.x" gives "Drums", "Kick"; a file
// directly in the root gives its stem alone. Comparing whole components keeps "/P/Presets 2" from
// passing as lying below the root.
std::optional<std::vector<std::string>> ProToolsTrackPresetRecall::menuComponents(const fs::path& file,
                                                                                 const fs::path& root) {
  const std::vector<std::string> rootParts = componentsOf(root);
  const std::vector<std::string> parentParts = componentsOf(file.parent_path());
  // The size test has to come first, since std::equal reads as many parent parts as the root has.
  if (rootParts.empty() || parentParts.size() < rootParts.size() ||
      !std::equal(rootParts.begin(), rootParts.end(), parentParts.begin())) {
    return std::nullopt;
  }
  std::vector<std::string> path(parentParts.begin() + static_cast<std::ptrdiff_t>(rootParts.size()), parentParts.end());
  path.push_back(file.stem().string());
  return path;
}

// The result holds at least one title in every case, and walkAndCommit relies on this: it commits
// whatever the last title highlighted.
std::vector<std::string> ProToolsTrackPresetRecall::menuPath(std::string_view preset) const {
  const std::vector<std::string> alone{std::string(preset)};
  if (std::optional<fs::path> file = presetFile(preset, deps_.searchFolder)) {
    // A preset found outside the menu root is tried by its bare name; the menu root is not
    // searched as well.
    return menuComponents(*file, deps_.menuRoot).value_or(alone);
  }
  // Compared by components, so the same folder spelled with a trailing slash is not searched
  // twice.
  if (componentsOf(deps_.searchFolder) != componentsOf(deps_.menuRoot)) {
    if (std::optional<fs::path> file = presetFile(preset, deps_.menuRoot)) {
      return menuComponents(*file, deps_.menuRoot).value_or(alone);
    }
  }
  Log::automation().notice("trackPreset: '{}' not found under '{}' or the menu tree — trying the menu root", preset,
                           deps_.searchFolder.string());
  return alone;
}

}  // namespace orvin2

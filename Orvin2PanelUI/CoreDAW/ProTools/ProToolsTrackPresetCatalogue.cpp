/*
 * Collects preset files in a recursive walk and turns their paths into a sorted list without
 * repeated names. The folder overload of presets() is a scan() without a limit, and scan() hands
 * the paths it gathered to the file-list overload, even when the walk was cut short. That last
 * step works on paths alone: it derives each sub-folder, sorts, and only then drops repeats, since
 * the sort decides which repeat survives. No state outlives a call.
 */
#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTrackPresetCatalogue.h"

#include <algorithm>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "Orvin2Shared/ProTools/ProToolsTrackPresetLocations.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/LocalizedOrder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;

bool hasPresetExtension(const fs::path& path) {
  const std::string extension = path.extension().string();
  if (extension.size() != ProToolsTrackPresetCatalogue::kPresetExtension.size() + 1) return false;
  for (std::size_t i = 0; i < ProToolsTrackPresetCatalogue::kPresetExtension.size(); ++i) {
    char c = extension[i + 1];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ProToolsTrackPresetCatalogue::kPresetExtension[i]) return false;
  }
  return true;
}

bool isHidden(const fs::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name.front() == '.';
}

// The components of the absolute, lexically normal form of `path`, without empty trailing ones.
std::vector<std::string> componentsOf(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) absolute = path;
  std::vector<std::string> components;
  for (const fs::path& component : absolute.lexically_normal()) {
    // A path ending in a separator yields an empty last component. Dropping it makes "/P/" and
    // "/P" give the same list, which the prefix test in presets() relies on.
    if (!component.empty()) components.push_back(component.string());
  }
  return components;
}

}  // namespace

fs::path ProToolsTrackPresetCatalogue::searchFolder(const std::optional<std::string>& customPath) {
  if (customPath) return fs::path(*customPath);
  return ProToolsTrackPresetLocations::defaultUserFolder();
}

std::vector<ProToolsTrackPreset> ProToolsTrackPresetCatalogue::presets(const fs::path& folder) {
  // A default stop token can never have a stop requested and the count cannot exceed the largest
  // size, so this walk is not cut short and its `complete` flag can be ignored.
  return scan(folder, std::numeric_limits<std::size_t>::max(), {}).presets;
}

ProToolsTrackPresetCatalogue::Scan ProToolsTrackPresetCatalogue::scan(const fs::path& folder, std::size_t entryLimit,
                                                                      std::stop_token stop) {
  std::vector<fs::path> files;
  bool complete = true;
  if (!folder.empty()) {
    std::error_code error;
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, error);
    std::size_t met = 0;
    // An entry that cannot be read ends the walk with what was found so far.
    for (const fs::recursive_directory_iterator end; !error && entries != end; entries.increment(error)) {
      // Hidden entries count too. With a limit of 3, a folder of exactly 3 entries is still
      // complete; meeting a fourth ends the walk before that entry is looked at.
      if (++met > entryLimit || stop.stop_requested()) {
        complete = false;
        break;
      }
      const fs::path& path = entries->path();
      if (isHidden(path)) {
        // Skipping the entry alone would still let the next increment descend into a hidden
        // folder.
        entries.disable_recursion_pending();
        continue;
      }
      if (hasPresetExtension(path)) files.push_back(path);
    }
  }
  return Scan{presets(files, folder), complete};
}

std::vector<ProToolsTrackPreset> ProToolsTrackPresetCatalogue::presets(const std::vector<fs::path>& files,
                                                                       const fs::path& searchedFolder) {
  const std::vector<std::string> root = componentsOf(searchedFolder);
  std::vector<ProToolsTrackPreset> listed;
  listed.reserve(files.size());
  for (const fs::path& file : files) {
    std::vector<std::string> folder = componentsOf(file);
    if (!folder.empty()) folder.pop_back();
    ProToolsTrackPreset preset{file.filename().stem().string(), std::nullopt};
    // The size test must come first, as it keeps std::equal from reading past the end of `folder`.
    // Comparing whole components keeps "/P2" from counting as inside "/P". For the root "/P", the
    // file "/P/Drums/Acoustic/Kick.ptxp" leaves "Drums" and "Acoustic", joined as
    // "Drums/Acoustic".
    if (folder.size() > root.size() && std::equal(root.begin(), root.end(), folder.begin())) {
      std::string relative;
      for (std::size_t i = root.size(); i < folder.size(); ++i) {
        if (!relative.empty()) relative += '/';
        relative += folder[i];
      }
      preset.folder = std::move(relative);
    }
    listed.push_back(std::move(preset));
  }

  const platform::LocalizedOrder& order = platform::LocalizedOrder::shared();
  std::stable_sort(listed.begin(), listed.end(), [&](const ProToolsTrackPreset& a, const ProToolsTrackPreset& b) {
    const auto byFolder = order.compare(a.folder.value_or(""), b.folder.value_or(""));
    if (byFolder != 0) return byFolder < 0;
    return order.less(a.name, b.name);
  });

  std::vector<ProToolsTrackPreset> result;
  std::set<std::string> seen;
  for (ProToolsTrackPreset& preset : listed) {
    // The lowercased name serves only as the key, so the surviving preset keeps its own spelling.
    // A "Kick" directly in the searched folder comes before a "kick" in "Drums" and is the one
    // kept.
    if (seen.insert(platform::CaseMapping::lowercased(preset.name)).second) result.push_back(std::move(preset));
  }
  return result;
}

}  // namespace orvin2

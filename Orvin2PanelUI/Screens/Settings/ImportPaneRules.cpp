/*
 * Derives the texts, warnings and offered actions of the import pane from values passed in,
 * keeping no state. The mode functions map an ImportMode to a text or a destination kind, the
 * category functions read the settings' category list and template fields, and the folder
 * functions work on a custom preset path. The recall check compares paths purely as text, so it
 * neither touches the disk nor follows symbolic links.
 */
#include "Orvin2PanelUI/Screens/Settings/ImportPaneRules.h"

#include <algorithm>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTrackPresetCatalogue.h"

namespace orvin2 {

// With no default case, the compiler can warn when a new mode lacks a text; a value outside the
// enumerators falls through to an empty footnote.
std::string_view ImportPaneRules::modeFootnote(ImportMode mode) {
  switch (mode) {
    case ImportMode::routing:
      return "Tracks are routed to each category's output — new ones are created there, organized ones are re-routed "
             "in place.";
    case ImportMode::trackPreset:
      return "Each track receives its category’s Track Preset, clips untouched.";
    case ImportMode::matchTemplate:
      return "Each track copies its category’s reference audio track in the current session.";
  }
  return {};
}

bool ImportPaneRules::showsMissingSourceWarning(const ImportDefaults& defaults, bool isDefaultTemplate) {
  // Only the presence of a template name counts here, so a name that is set but empty still
  // passes. Without a template the warning stays hidden even if there are no reference tracks.
  return defaults.mode == ImportMode::matchTemplate && (isDefaultTemplate || defaults.templateName.has_value()) &&
         defaults.templateAudioTracks().empty();
}

ImportDestinationKind ImportPaneRules::destinationKind(ImportMode mode) {
  switch (mode) {
    case ImportMode::trackPreset:
      return ImportDestinationKind::trackPreset;
    case ImportMode::matchTemplate:
      return ImportDestinationKind::templateTrack;
    case ImportMode::routing:
      break;
  }
  return ImportDestinationKind::output;
}

// The order of the checks decides: a running read hides both actions, then an attached template
// wins over restoring defaults, whatever canResetCategories says.
ImportPaneRules::CategoriesAction ImportPaneRules::categoriesAction(const ImportDefaults& defaults,
                                                                    bool isDefaultTemplate, bool canResetCategories,
                                                                    bool loaderReading) {
  if (loaderReading) return CategoriesAction::none;
  if (isDefaultTemplate || defaults.templateName) return CategoriesAction::rebuildFromSession;
  if (!canResetCategories) return CategoriesAction::none;
  // A source path without a template name also blocks the restore; an empty path counts the same
  // as none.
  if (defaults.templateSourcePath && !defaults.templateSourcePath->empty()) return CategoriesAction::none;
  return CategoriesAction::restoreDefaults;
}

bool ImportPaneRules::allStripSilence(const ImportDefaults& defaults) {
  return std::all_of(defaults.categories.begin(), defaults.categories.end(),
                     [](const ImportCategoryDefault& category) { return category.stripSilence; });
}

std::size_t ImportPaneRules::presetRouteCount(const ImportDefaults& defaults) {
  return static_cast<std::size_t>(std::count_if(defaults.categories.begin(), defaults.categories.end(),
                                                [](const ImportCategoryDefault& c) { return !c.route.empty(); }));
}

// A pane 400 wide gives 340; one 50 wide would give -10 and gets 1 instead.
double ImportPaneRules::footerWidth(double paneWidth) { return std::max(paneWidth - 60, 1.0); }

std::filesystem::path ImportPaneRules::shownPresetFolder(const std::optional<std::string>& customPath) {
  return ProToolsTrackPresetCatalogue::searchFolder(customPath);
}

std::string ImportPaneRules::presetFolderLabel(const std::optional<std::string>& customPath) {
  // Trailing slashes must go first, because the filename of "/a/Presets/" is empty. Stripping
  // stops at one character, so "/" survives, has no filename and is returned as itself.
  std::string folder = shownPresetFolder(customPath).string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string name = std::filesystem::path(folder).filename().string();
  return name.empty() ? folder : name;
}

std::optional<std::string> ImportPaneRules::presetsFoundNote(std::size_t count) {
  if (count == 0) return std::nullopt;
  return std::to_string(count) + " Track Preset" + (count == 1 ? "" : "s") + " found.";
}

// Walks both paths component by component; the folder is inside when the root runs out first. For
// the root "/D/Presets/", "/D/Presets/Mix" gives false and "/D/Presets Backup" gives true at the
// third component.
bool ImportPaneRules::needsRecallWarning(const std::optional<std::string>& customPath,
                                         const std::filesystem::path& menuRoot) {
  if (!customPath) return false;
  // Normalising resolves "." and ".." first, so "/D/Presets/../Other" is compared as "/D/Other".
  const std::filesystem::path folder = std::filesystem::path(*customPath).lexically_normal();
  const std::filesystem::path root = menuRoot.lexically_normal();
  auto f = folder.begin();
  for (auto r = root.begin(); r != root.end(); ++r) {
    if (r->empty()) continue;  // a trailing separator
    while (f != folder.end() && f->empty()) ++f;
    // A folder that ends before the root does is a parent of it, and so counts as outside.
    if (f == folder.end() || *f != *r) return true;
    ++f;
  }
  // An empty root never enters the loop; without this a custom folder would pass as inside it.
  return root.empty();
}

}  // namespace orvin2

// ImportPaneRules: what the Import & Organize settings pane shows for the current import settings:
// the mode footnote, the missing reference warning, which of "Rebuild categories from current
// session" and "Restore default categories" is offered, the all-categories strip-silence switch,
// the destination kind the category table edits, and the Track Presets folder section's texts.
//
// The pane's view model calls them on every change; pure functions, any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Models/Settings/Enums/ImportDestinationKind.h"
#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"

namespace orvin2 {

class ImportPaneRules final {
 public:
  ImportPaneRules() = delete;

  static constexpr std::string_view kMissingSourceWarning =
      "Match template needs reference audio tracks in the current session.";
  static constexpr std::string_view kNoPresetsWarning =
      "No Track Presets (.ptxp) found in this folder. Save one in Pro Tools (right-click a track header ▸ Save "
      "Track Preset…) or pick the folder they are in.";
  static constexpr std::string_view kRecallWarning =
      "Pro Tools’ Recall menu only shows presets under ~/Documents/Pro Tools/Track Presets — presets in this "
      "folder may not be recallable.";

  static std::string_view modeFootnote(ImportMode mode);
  static bool showsMissingSourceWarning(const ImportDefaults& defaults, bool isDefaultTemplate);
  static ImportDestinationKind destinationKind(ImportMode mode);

  // The button under the category table.
  enum class CategoriesAction { none, rebuildFromSession, restoreDefaults };
  // `canResetCategories`: the settings differ from the factory ones; `loaderReading`: a template read
  // runs (neither button is offered then).
  static CategoriesAction categoriesAction(const ImportDefaults& defaults, bool isDefaultTemplate,
                                           bool canResetCategories, bool loaderReading);

  // On when every category strips silence; an empty table reads on.
  static bool allStripSilence(const ImportDefaults& defaults);
  // Categories that name a route.
  static std::size_t presetRouteCount(const ImportDefaults& defaults);
  // The width the pane's footers are laid out at: 60 points less than the pane, at least 1.
  static double footerWidth(double paneWidth);

  // ---- Track Presets folder ----

  // The folder searched: the custom one, or Pro Tools' own.
  static std::filesystem::path shownPresetFolder(const std::optional<std::string>& customPath);
  // The folder button's label: the shown folder's last component, as a file browser names it. A
  // trailing separator names the folder before it, and the root ("/") names itself.
  static std::string presetFolderLabel(const std::optional<std::string>& customPath);
  // "N Track Preset(s) found."; none for no preset (the no-presets warning shows instead).
  static std::optional<std::string> presetsFoundNote(std::size_t count);
  // Whether a custom folder lies outside `menuRoot`, where Pro Tools' recall menu does not look.
  // Compared by whole path components, so ".../Track Presets Backup" is outside ".../Track Presets".
  static bool needsRecallWarning(const std::optional<std::string>& customPath, const std::filesystem::path& menuRoot);
};

}  // namespace orvin2

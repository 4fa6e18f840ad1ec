// ProToolsExportSessionViewModel: the print settings draft: seeding, format rows, the bounce folder
// and the per-print overrides summary.
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionService.h"
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

namespace orvin2 {

// Holds the settings draft that exports are built from and passes its changes through setSettings,
// which ignores an equal draft and otherwise emits settingsChanged and refreshes derived state.
// Seeding fills the draft from the stored defaults and then fits it to the session, while the
// format methods edit a copy and hand it back. The mix source is held in both settings_ and
// mixSource_, so a change to one must reach the other.
void ProToolsExportSessionViewModel::setSettings(const SettingsDraft& settings) {
  if (settings_ == settings) return;
  const bool sourceChanged = !(settings_.mixSource == settings.mixSource);
  settings_ = settings;
  if (sourceChanged) mixSource_.mixSource = settings_.mixSource;
  emit settingsChanged();
  refreshDerived();
}

void ProToolsExportSessionViewModel::seedSettingsFromDefaults() {
  if (!deps_ || !deps_->settings) return;
  const auto defaults = deps_->settings->defaultExportData();
  const auto folder = deps_->defaultDestinationFolder ? deps_->defaultDestinationFolder() : std::nullopt;
  setSettings(settingsDraft(defaults, folder));
  auto state = mixSource_;
  state.mixSource = settings_.mixSource;
  state.isUserChosen = isExplicitStoredRoute(defaults.routeOutput);
  state.isSessionDefault = false;
  publishMixSource(state);
  // Runs after the publish because it starts from mixSource_, including the flags just set.
  reconcileDefaultMixSourceWithSession();
  applySessionFormatValues();
  // Taken last, so the snapshot includes what applySessionFormatValues changed.
  formatsAsSeeded_ = settings_.formats;
}

void ProToolsExportSessionViewModel::addFormat() {
  auto next = settings_;
  next.formats.push_back(MultipleAudioFormat{});
  setSettings(next);
}

void ProToolsExportSessionViewModel::removeFormat(int index) {
  // With two formats, 0 and 1 are valid, while -1 and 2 change nothing.
  if (index < 0 || index >= static_cast<int>(settings_.formats.size())) return;
  auto next = settings_;
  next.formats.erase(next.formats.begin() + index);
  setSettings(next);
}

std::optional<std::filesystem::path> ProToolsExportSessionViewModel::sessionBounceDirectory() const {
  if (!deps_ || !deps_->sessionManager) return std::nullopt;
  const auto session = deps_->sessionManager->currentSession();
  // A session without a path has no bounce folder to derive.
  if (!session || !session->path) return std::nullopt;
  return orvin2::sessionBounceDirectory(*session->path);
}

std::string ProToolsExportSessionViewModel::overridesSummary() const {
  return orvin2::overridesSummary(prints_, selectedPrintIDs_);
}

}  // namespace orvin2

/*
 * Turns the navigation's two requests into the sheet the root shows, keeps the toast's two
 * messages, and passes the normalising settings on to the editor. Opening and dismissing a sheet
 * only set navigation flags; the navigation's signals lead to followWorkspaceFlag() and
 * followSettingsFlag(), which compare with the stored state and emit on a difference. Writes to
 * the settings arrive through the observer and end in applyNormalizeSetting().
 */
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheets.h"

#include <QMetaObject>
#include <QPointer>

#include <utility>

#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"

namespace orvin2 {

// The starting state is read from the navigation directly, since its signals report later changes
// only. With both requests raised, only the workspace shows.
PanelSheets::PanelSheets(PanelNavigation& navigation, Services services, QObject* parent)
    : QObject(parent),
      navigation_(navigation),
      services_(std::move(services)),
      showsSettingsSheet_(navigation.isPresentingSettings() && !navigation.isPresentingImportWizard()),
      showsWorkspaceSheet_(navigation.isPresentingImportWizard()) {
  connect(&navigation_, &PanelNavigation::isPresentingImportWizardChanged, this, &PanelSheets::followWorkspaceFlag);
  connect(&navigation_, &PanelNavigation::isPresentingSettingsChanged, this, &PanelSheets::followSettingsFlag);
  if (services_.settings != nullptr) {
    // Writers run on any thread; the targets are set on this object's.
    settingsWrites_ = services_.settings->observe([self = QPointer<PanelSheets>(this)](const std::string&) {
      QMetaObject::invokeMethod(
          self,
          [self] {
            if (self != nullptr) self->applyNormalizeSetting();
          },
          Qt::QueuedConnection);
    });
  }
}

PanelSheets::NormalizeTargets PanelSheets::NormalizeTargets::of(const AudioNormalize& normalize) {
  if (!normalize.isEnabled) return {};
  // A target of -14 with scalesWaveform off gives {-14, none}: a playback target but no waveform
  // one.
  const double target = normalize.targetDBFS;
  return {target, normalize.scalesWaveform ? std::optional<double>(target) : std::nullopt};
}

void PanelSheets::applyNormalizeSetting() {
  if (!services_.audioNormalize || !services_.setNormalizeTargets) return;
  services_.setNormalizeTargets(NormalizeTargets::of(services_.audioNormalize()));
}

bool PanelSheets::showsSettingsSheet() const { return showsSettingsSheet_; }

bool PanelSheets::showsWorkspaceSheet() const { return showsWorkspaceSheet_; }

QString PanelSheets::toastMessage() const {
  // With both messages set the commit one shows; clearing it alone brings up the print shortcut's.
  const std::optional<std::string>& shown = commitMessage_ ? commitMessage_ : printShortcutMessage_;
  return QString::fromStdString(shown.value_or(std::string()));
}

void PanelSheets::setCommitMessage(std::optional<std::string> message) {
  if (commitMessage_ == message) return;
  commitMessage_ = std::move(message);
  emit toastMessageChanged();
}

void PanelSheets::setPrintShortcutMessage(std::optional<std::string> message) {
  if (printShortcutMessage_ == message) return;
  printShortcutMessage_ = std::move(message);
  emit toastMessageChanged();
}

void PanelSheets::openWorkspace() { navigation_.setPresentingImportWizard(true); }

void PanelSheets::dismissWorkspace() { navigation_.setPresentingImportWizard(false); }

void PanelSheets::dismissSettings() { navigation_.setPresentingSettings(false); }

void PanelSheets::dismissToast() {
  if (!commitMessage_ && !printShortcutMessage_) return;
  commitMessage_.reset();
  printShortcutMessage_.reset();
  emit toastMessageChanged();
}

void PanelSheets::followWorkspaceFlag() {
  const bool shows = navigation_.isPresentingImportWizard();
  if (shows != showsWorkspaceSheet_) {
    // Stored before the services run, so a nested call finds the state up to date and does not
    // stop the engine twice.
    showsWorkspaceSheet_ = shows;
    if (!shows) {
      // However the workspace went away, nothing of it keeps playing or reading routes.
      if (services_.stopEngine) services_.stopEngine();
      if (services_.cancelRouteDiscovery) services_.cancelRouteDiscovery();
    }
    emit showsWorkspaceSheetChanged();
  }
  // Comes after the workspace's signal: with a settings request waiting, the workspace is reported
  // closed before the settings sheet is reported shown.
  followSettingsFlag();
}

void PanelSheets::followSettingsFlag() {
  const bool shows = navigation_.isPresentingSettings() && !navigation_.isPresentingImportWizard();
  if (shows == showsSettingsSheet_) return;
  showsSettingsSheet_ = shows;
  emit showsSettingsSheetChanged();
}

}  // namespace orvin2

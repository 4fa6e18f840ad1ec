// PanelSheets: what the panel's root view lays over its column: which sheet window is up (the
// settings or the import workspace), and the toast at the bottom.
//
// The two sheets never show together from the root: while the workspace is up it presents the
// settings itself (PanelWorkflowSheet), so a settings request raised meanwhile shows from the root
// once the workspace closes. Closing the workspace, by its own controls or by the system, keeps the
// screen (the column then shows the reopener); whenever it goes away the editor stops playing and a
// running route discovery is cancelled. The editor's loudness targets follow the normalising of the
// import settings: at once when the root asks, and after every write to the panel's settings,
// whoever writes them (another panel of the process included). The toast shows the workspace's or
// the export screen's message before a print shortcut's; dismissing it clears both.
//
// One per root view, over the panel graph's navigation. The action slots may be empty while the
// models behind them are not built yet. GUI thread only; each signal is emitted on a change only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "Orvin2PanelUI/Models/Settings/AudioNormalize.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

class PanelNavigation;

class PanelSheets final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool showsSettingsSheet READ showsSettingsSheet NOTIFY showsSettingsSheetChanged)
  Q_PROPERTY(bool showsWorkspaceSheet READ showsWorkspaceSheet NOTIFY showsWorkspaceSheetChanged)
  Q_PROPERTY(QString toastMessage READ toastMessage NOTIFY toastMessageChanged)
  Q_PROPERTY(bool showsToast READ showsToast NOTIFY toastMessageChanged)

 public:
  // The editor's loudness targets in dBFS; none: not normalised.
  struct NormalizeTargets {
    std::optional<double> playbackDBFS;
    std::optional<double> waveformScaleDBFS;

    // Both targets when normalising scales the waveform, only playback when it does not, none when
    // normalising is off.
    static NormalizeTargets of(const AudioNormalize& normalize);
    friend bool operator==(const NormalizeTargets&, const NormalizeTargets&) = default;
  };

  struct Services {
    std::function<void()> stopEngine;
    std::function<void()> cancelRouteDiscovery;
    // The import settings' normalising, and where its targets go.
    std::function<AudioNormalize()> audioNormalize;
    std::function<void(NormalizeTargets)> setNormalizeTargets;
    // The settings whose writes re-apply the normalising; none: only applyNormalizeSetting() does.
    // Must outlive the sheets.
    platform::Defaults* settings = nullptr;
  };

  PanelSheets(PanelNavigation& navigation, Services services, QObject* parent = nullptr);

  bool showsSettingsSheet() const;
  bool showsWorkspaceSheet() const;
  QString toastMessage() const;
  bool showsToast() const { return commitMessage_.has_value() || printShortcutMessage_.has_value(); }

  // The workspace's or export screen's outcome; none clears it.
  void setCommitMessage(std::optional<std::string> message);
  // A print shortcut's outcome; none clears it.
  void setPrintShortcutMessage(std::optional<std::string> message);
  const std::optional<std::string>& commitMessage() const { return commitMessage_; }

  // Brings the editor's targets in line with the import settings.
  Q_INVOKABLE void applyNormalizeSetting();

  // "Open Workspace": raises the workspace sheet again over the screen in force.
  Q_INVOKABLE void openWorkspace();
  // The workspace window was closed by the system (or its close control): the screen stays.
  Q_INVOKABLE void dismissWorkspace();
  Q_INVOKABLE void dismissSettings();
  Q_INVOKABLE void dismissToast();

 signals:
  void showsSettingsSheetChanged();
  void showsWorkspaceSheetChanged();
  void toastMessageChanged();

 private:
  void followWorkspaceFlag();
  void followSettingsFlag();

  PanelNavigation& navigation_;
  Services services_;
  bool showsSettingsSheet_;
  bool showsWorkspaceSheet_;
  std::optional<std::string> commitMessage_;
  std::optional<std::string> printShortcutMessage_;
  // Last member: cancelled first, so no write is followed once the rest goes.
  platform::Defaults::Observation settingsWrites_;
};

}  // namespace orvin2

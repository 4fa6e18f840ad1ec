// ImportSessionSettingsScreen: what the import's session settings screen
// (ProToolsImportSessionView.qml) does while it is shown, besides laying out its cards. It keeps the
// import model in step with the session open in Pro Tools, the stored import settings and the
// editor (its tracks and tempo); it runs the reads the placement card needs, each keyed by what it
// depends on (a new key replaces the read of the old one); it asks for a session when there is
// neither a live session nor a template; it re-reads the session's routes on request; and it gives
// the screen the values the notices, the destination card and the routing list show.
//
// The panel graph makes one over its import model and hands it its collaborators as functions
// (tests give fakes); the host calls the notice slots (sessionChanged, settingsChanged, tempoChanged,
// tracksChanged) when those sources change. The view calls appear() when the screen comes on screen
// and disappear() when it goes, which cancels the route and placement reads. GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTrackPreset.h"
#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2Shared/Models/Import/StereoContentRules.h"
#include "OrvinEditorEngine/Models/Tempo.h"
#include "OrvinEditorEngine/Models/Track.h"

namespace varda::protools {
class PTSLClient;
}

namespace orvin2 {

class DAWRouteDiscovery;
class ImportRoutingRowsModel;
class ProToolsImportSessionViewModel;

class ImportSessionSettingsScreen : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* viewModel READ viewModelObject CONSTANT)
  Q_PROPERTY(QObject* rows READ rowsObject CONSTANT)
  Q_PROPERTY(bool isShowingNoSourceAlert READ isShowingNoSourceAlert NOTIFY noSourceAlertChanged)
  Q_PROPERTY(QString rescanNotice READ rescanNotice NOTIFY rescanNoticeChanged)
  Q_PROPERTY(bool hasSession READ hasSession NOTIFY sessionShown)
  Q_PROPERTY(QString sessionName READ sessionName NOTIFY sessionShown)
  // {"text", "warns"}, or empty when every file has the session's rate (or no session is open).
  Q_PROPERTY(QVariantMap sampleRateNotice READ sampleRateNotice NOTIFY shownChanged)
  Q_PROPERTY(bool templateIsSet READ templateIsSet NOTIFY shownChanged)
  // [{"name", "color"}] offered by a row's "Change Category", coloured by the naming style.
  Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY shownChanged)
  Q_PROPERTY(QString templateTrackSummary READ templateTrackSummary NOTIFY shownChanged)
  Q_PROPERTY(QString routingStatus READ routingStatus NOTIFY shownChanged)
  Q_PROPERTY(bool routingStatusDone READ routingStatusDone NOTIFY shownChanged)
  Q_PROPERTY(QString prefillFallbackMessage READ prefillFallbackMessage NOTIFY shownChanged)
  Q_PROPERTY(int trackCount READ trackCount NOTIFY shownChanged)
  // The routes come from the template and Pro Tools is not read: the refresh button is disabled.
  Q_PROPERTY(bool routesComeFromTemplate READ routesComeFromTemplate NOTIFY shownChanged)
  Q_PROPERTY(QString refreshHelp READ refreshHelp NOTIFY shownChanged)

 public:
  static constexpr std::string_view kNoSourceTitle = "Open a Pro Tools session";
  static constexpr std::string_view kNoSourceMessage =
      "Open a session in Pro Tools or load a template in Settings before importing.";

  // The session open in Pro Tools, as the screen needs it.
  struct SessionFacts {
    std::string name;
    std::optional<std::filesystem::path> path;
    std::int64_t sampleRate = 0;
    std::int64_t bitDepth = 0;
  };

  struct Dependencies {
    ProToolsImportSessionViewModel& model;
    // The stored import settings. Read (decoded) once, then again only after settingsChanged() or
    // appear(): a refresh of the rows and notices costs no decode.
    std::function<ImportDefaults()> importDefaults;
    // The session open in Pro Tools; none while there is none.
    std::function<std::optional<SessionFacts>()> currentSession;
    std::function<std::vector<orvin::editor::Track>()> editorTracks;
    std::function<orvin::editor::Tempo()> editorTempo;
    // Gives an editor track a category (the editor applies it to its own selection as it sees fit).
    std::function<void(const platform::Uuid& track, const orvin::editor::TrackCategory& category)> setTrackCategory;
    // The track presets under the settings' folder (absent: the default folder); the catalogue
    // reads the disk, so the screen calls it on a worker thread, never on the GUI thread.
    std::function<std::vector<ProToolsTrackPreset>(const std::optional<std::string>& folder)> trackPresets;
    // The stereo verdict and conversion recorded for an audio file.
    std::function<std::pair<FakeToMono, StereoContentAction>(const std::filesystem::path& file)> stereoFacts;
    std::shared_ptr<DAWRouteDiscovery> routeDiscovery;
    std::shared_ptr<varda::protools::PTSLClient> ptsl;
    // Launches Pro Tools when needed and brings it forward; never fails.
    std::function<void()> openProTools;
    // Leaves the screen for the dashboard.
    std::function<void()> leaveWithoutSource;
    // A row's route picker opened, or a row picked a route (not "None"): the walkthrough counts it
    // on a step that waits for route picks.
    std::function<void()> routingInteraction;
  };

  explicit ImportSessionSettingsScreen(Dependencies dependencies, QObject* parent = nullptr);
  ~ImportSessionSettingsScreen() override;

  // The screen came on screen: adopts the settings, the session and the tempo, reads the routes,
  // prefills them, prunes the selection, and runs the keyed reads with their current keys.
  Q_INVOKABLE void appear();
  // The screen went away: the route and placement reads end.
  Q_INVOKABLE void disappear();
  // The no-source dialog's buttons; either closes it.
  Q_INVOKABLE void openProTools();
  Q_INVOKABLE void cancelNoSource();
  // The refresh button: re-reads the session's routes; a new catalogue replaces the prefilled routes.
  Q_INVOKABLE void refreshRoutes();
  // A row picked a route (a route map, or null), clicked (0 replace, 1 toggle, 2 range), picked a
  // template track or preset, or a category: on the whole selection when the row is in a selection
  // of several, else on that row.
  Q_INVOKABLE void pickRoute(const QString& trackID, const QVariant& route);
  // A row's route picker opened.
  Q_INVOKABLE void routePickerOpened();
  Q_INVOKABLE void clickRow(const QString& trackID, int kind);
  Q_INVOKABLE void pickTemplateName(const QString& trackID, const QString& name);
  Q_INVOKABLE void changeCategory(const QString& trackID, const QVariantMap& category);
  // The row to bring back into view after the layout flipped (empty when none).
  Q_INVOKABLE QString rowToKeepInView() const;
  // Where the row of that track stands in the list; -1 when it is not there.
  Q_INVOKABLE int rowIndex(const QString& trackID) const;

  // Change notices from the host.
  void sessionChanged();
  void settingsChanged();
  void tempoChanged();
  void tracksChanged();

  ProToolsImportSessionViewModel& model() const { return model_; }
  QObject* viewModelObject() const;
  QObject* rowsObject() const;
  bool isShowingNoSourceAlert() const { return isShowingNoSourceAlert_; }
  QString rescanNotice() const { return rescanNotice_; }
  bool hasSession() const { return currentSession().has_value(); }
  QString sessionName() const;
  QVariantMap sampleRateNotice() const;
  bool templateIsSet() const;
  QVariantList categoryOptions() const;
  QString templateTrackSummary() const;
  QString routingStatus() const;
  bool routingStatusDone() const;
  QString prefillFallbackMessage() const;
  int trackCount() const;
  bool routesComeFromTemplate() const;
  QString refreshHelp() const;

 signals:
  void noSourceAlertChanged();
  void rescanNoticeChanged();
  void shownChanged();
  // Re-announces the session for the views (its name and presence).
  void sessionShown();

 private:
  std::optional<SessionFacts> currentSession() const;
  // The stored import settings as last read (see Dependencies::importDefaults).
  const ImportDefaults& defaults() const;
  std::vector<orvin::editor::Track> tracks() const;
  void applyRoutePrefill();
  void reloadTrackPresets(const ImportDefaults& stored);
  void adoptTemplate(const ImportDefaults& stored);
  void syncSettings();
  void runSourceRead();
  void runImportTypeRead();
  // Notes `session` as the one the model's reads are of; true when it differs from the one noted
  // before (another session, or none).
  bool noteSession(const std::optional<SessionFacts>& session);
  void runAnchorRead(bool force);
  std::optional<std::string> anchorKey() const;
  void setRescanNotice(const QString& notice);
  void setNoSourceAlert(bool shown);
  // The targets of a row's action: the selection when it holds this row and another, else the row.
  std::set<platform::Uuid> targetsOf(const QString& trackID) const;

  ProToolsImportSessionViewModel& model_;
  Dependencies dependencies_;
  std::unique_ptr<ImportRoutingRowsModel> rows_;
  bool shown_ = false;
  bool isShowingNoSourceAlert_ = false;
  QString rescanNotice_;
  std::optional<std::string> lastAnchorKey_;
  // The stored import settings as last read; dropped by settingsChanged() and appear().
  mutable std::optional<ImportDefaults> storedDefaults_;
  // The session (file path, else name) the model's reads are of; none before any and without one.
  std::optional<std::string> readSessionKey_;
  // Bumped by every listing of the track presets: only the newest listing's answer is shown.
  std::uint64_t presetListing_ = 0;
};

}  // namespace orvin2

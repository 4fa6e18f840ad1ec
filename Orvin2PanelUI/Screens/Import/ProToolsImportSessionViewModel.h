// ProToolsImportSessionViewModel: the model behind the import and organize screens. It holds every
// choice about how the editor's material lands in the session open in Pro Tools: where it is
// placed in time (session start, the Pro Tools selection, a marker, a typed spot position) and in
// the track list (top, bottom, inside its routing folder, below a chosen track), which Settings
// template shapes it, and per track the output route, template track or track preset; on commit it
// turns all of that into one import job body.
//
// The panel graph makes one and keeps it for its life; the navigator resets it when the panel
// enters the import or organize screen from another screen, and the queue screens restore the
// placement into it when a queued import is reopened. The rules live in the Qt-free files beside it
// (SpotPosition, ImportRouteRules, ImportPayloadBuilding, ImportRunRules); this object holds the
// state, runs the reads and publishes what changed. Its operations are spread over one source file
// per concern (the model and its reset, destination, placement, template, routes, routing selection,
// prefill, payload).
//
// GUI thread only. Reads from Pro Tools (markers, selection, tracks) and from the helper (routes)
// block, so they run on worker threads (QtConcurrent::run) and the coroutines here await them.
// Each kind of read is keyed: a new read of the same kind, or cancelPlacementReads() /
// cancelRouteDiscovery(), cancels the one in flight through its std::stop_source, and after every
// await the coroutine re-checks that the model still exists and that its generation or key is
// still current before it stores anything.
//
// Every Q_PROPERTY announces itself only when its value changed. Enumerations cross to QML as
// their declaration index (ImportationType, PlaceTracksType, ImportMode, ImportAudioMode,
// TemplateSource, ImportDestinationKind); routes as maps {name, type ("out", "bus", "folder" or
// ""), mappedOutput, label (the scrubbed name)}; editor track ids as upper-case UUID texts.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTrackPreset.h"
#include "Orvin2PanelUI/CoreProtocols/SessionTemplateCatalog.h"
#include "Orvin2PanelUI/Models/Import/PlacementAnchor.h"
#include "Orvin2PanelUI/Models/Settings/Enums/ImportDestinationKind.h"
#include "Orvin2PanelUI/Models/Settings/Enums/ImportSource.h"
#include "Orvin2PanelUI/PanelCore/WorkspaceModelControl.h"
#include "Orvin2PanelUI/Screens/Import/ImportPayloadBuilding.h"
#include "Orvin2PanelUI/Screens/Import/ImportRouteRules.h"
#include "Orvin2PanelUI/Screens/Import/ImportScreenTypes.h"
#include "Orvin2PanelUI/Screens/Import/SpotPosition.h"
#include "Orvin2Shared/Models/Export/MarkerOption.h"
#include "Orvin2Shared/Models/Import/ImportDestination.h"
#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"
#include "OrvinEditorEngine/Models/Tempo.h"

namespace platform {
class Defaults;
}

namespace varda::protools {
class PTSLClient;
}

namespace orvin2 {

class DAWRouteDiscovery;
struct RoutingCatalogue;

class ProToolsImportSessionViewModel : public QObject, public WorkspaceModelControl {
  Q_OBJECT
  // Route catalogue.
  Q_PROPERTY(QVariantList availableRoutes READ availableRoutesList NOTIFY availableRoutesChanged)
  Q_PROPERTY(QVariantMap discoveredFolders READ discoveredFoldersMap NOTIFY discoveredFoldersChanged)
  Q_PROPERTY(QVariantList plannedSessionRoutes READ plannedSessionRoutesList NOTIFY plannedSessionRoutesChanged)
  Q_PROPERTY(bool isDiscoveringRoutes READ isDiscoveringRoutes NOTIFY isDiscoveringRoutesChanged)
  Q_PROPERTY(QVariantList routeDestinations READ routeDestinationsList NOTIFY routeDestinationsChanged)
  // Placement in time and in the track list.
  Q_PROPERTY(int importType READ importTypeIndex WRITE setImportTypeIndex NOTIFY importTypeChanged)
  Q_PROPERTY(QString timelineSelection READ timelineSelectionText NOTIFY timelineSelectionChanged)
  Q_PROPERTY(bool didTimelineSelectionReadFail READ didTimelineSelectionReadFail NOTIFY didTimelineSelectionReadFailChanged)
  Q_PROPERTY(int placeTracksType READ placeTracksTypeIndex WRITE setPlaceTracksTypeIndex NOTIFY placeTracksTypeChanged)
  Q_PROPERTY(QVariantList placeTracksOptions READ placeTracksOptionsList NOTIFY placeTracksOptionsChanged)
  Q_PROPERTY(QVariantList markers READ markersList NOTIFY markersChanged)
  // The selected marker's number; -1 for none.
  Q_PROPERTY(int selectedMarkerNumber READ selectedMarkerNumber WRITE setSelectedMarkerNumber NOTIFY selectedMarkerChanged)
  Q_PROPERTY(QString spotPosition READ spotPositionText WRITE setSpotPositionText NOTIFY spotPositionChanged)
  Q_PROPERTY(QString sessionFileName READ sessionFileNameText WRITE setSessionFileNameText NOTIFY sessionFileNameChanged)
  Q_PROPERTY(QVariantList sessionPlacementAnchors READ placementAnchorsList NOTIFY sessionPlacementAnchorsChanged)
  Q_PROPERTY(bool isLoadingPlacementAnchors READ isLoadingPlacementAnchors NOTIFY isLoadingPlacementAnchorsChanged)
  Q_PROPERTY(QString placementAnchorError READ placementAnchorErrorText NOTIFY placementAnchorErrorChanged)
  // The selected anchor's name; empty for none. Writing a name picks the first anchor of that name.
  Q_PROPERTY(QString selectedPlacementAnchor READ selectedPlacementAnchorName WRITE selectPlacementAnchorNamed NOTIFY selectedPlacementAnchorChanged)
  Q_PROPERTY(bool isPlacementIncomplete READ isPlacementIncomplete NOTIFY isPlacementIncompleteChanged)
  Q_PROPERTY(QString restoredPositionWithoutMarker READ restoredPositionWithoutMarkerText NOTIFY restoredPositionWithoutMarkerChanged)
  // Template and mode.
  Q_PROPERTY(bool moveIntoMatchingFolders READ moveIntoMatchingFolders WRITE setMoveIntoMatchingFolders NOTIFY moveIntoMatchingFoldersChanged)
  Q_PROPERTY(int templateSource READ templateSourceIndex WRITE setTemplateSourceIndex NOTIFY templateSourceChanged)
  Q_PROPERTY(QString settingsTemplatePath READ settingsTemplatePathText NOTIFY settingsTemplateURLChanged)
  Q_PROPERTY(QString settingsTemplateName READ settingsTemplateNameText NOTIFY settingsTemplateNameChanged)
  Q_PROPERTY(QVariantList templateTracks READ templateTracksList NOTIFY templateTracksChanged)
  Q_PROPERTY(QVariantList trackPresets READ trackPresetsList NOTIFY trackPresetsChanged)
  Q_PROPERTY(QVariantList offerableTemplateTracks READ offerableTemplateTracksList NOTIFY offerableTemplateTracksChanged)
  Q_PROPERTY(int placementMode READ placementModeIndex NOTIFY placementModeChanged)
  Q_PROPERTY(int destinationKind READ destinationKindIndex NOTIFY placementModeChanged)
  Q_PROPERTY(bool importsTemplateTracks READ importsTemplateTracks WRITE setImportsTemplateTracks NOTIFY importsTemplateTracksChanged)
  // The session templates installed in Pro Tools, group by group: [{name, templates: [text]}].
  Q_PROPERTY(QVariantList installedTemplateGroups READ installedTemplateGroupsList NOTIFY installedTemplateGroupsChanged)
  Q_PROPERTY(int templateTrackChoiceCount READ templateTrackChoiceCount NOTIFY templateTrackByTrackChanged)
  // Session, import-audio mode and editor tempo as last adopted.
  Q_PROPERTY(int importAudioMode READ importAudioModeIndex NOTIFY importAudioModeChanged)
  Q_PROPERTY(double editorTempoBPM READ editorTempoBPM NOTIFY editorTempoChanged)
  Q_PROPERTY(int editorBeatsPerBar READ editorBeatsPerBar NOTIFY editorTempoChanged)
  Q_PROPERTY(int editorNoteValue READ editorNoteValue NOTIFY editorTempoChanged)
  // -1 before the first adoption and after a reset; else ImportSource::Kind.
  Q_PROPERTY(int sourceKind READ sourceKindIndex NOTIFY sourceChanged)
  Q_PROPERTY(QString sourceName READ sourceNameText NOTIFY sourceChanged)
  // Routes per track, the routing selection and the prefill report.
  Q_PROPERTY(int selectedRouteCount READ selectedRouteCount NOTIFY selectedRoutesChanged)
  Q_PROPERTY(QStringList routingSelection READ routingSelectionList NOTIFY routingSelectionChanged)
  Q_PROPERTY(QVariantList fellBackRoutes READ fellBackRoutesList NOTIFY prefillReportChanged)
  Q_PROPERTY(QStringList unmatchedCategories READ unmatchedCategoriesList NOTIFY prefillReportChanged)

 public:
  static constexpr std::string_view kImportsTemplateTracksKey = "panel.import.importsTemplateTracks";
  static constexpr std::string_view kCompanyName = "Varda!";
  static constexpr std::string_view kApplicationName = "Orvin";
  static constexpr std::string_view kAnchorReadFailure =
      "Couldn\u2019t read this session\u2019s tracks from Pro Tools \u2014 try again, or pick another placement.";

  // How a routing row was clicked: select it alone, add or remove it, extend from the anchor.
  enum class RoutingClickKind { replace, toggle, range };
  Q_ENUM(RoutingClickKind)

  // The result of one anchor read.
  struct PlacementAnchorOutcome {
    std::optional<std::vector<PlacementAnchor>> loaded;
    std::string failure;
    static PlacementAnchorOutcome loadedAnchors(std::vector<PlacementAnchor> anchors) { return {std::move(anchors), {}}; }
    static PlacementAnchorOutcome failed(std::string message) { return {std::nullopt, std::move(message)}; }
  };

  // `standardDefaults` is the process's standard domain, where the template-tracks flag lives; with
  // none the flag starts false and is not stored.
  explicit ProToolsImportSessionViewModel(std::shared_ptr<platform::Defaults> standardDefaults,
                                          QObject* parent = nullptr);
  ~ProToolsImportSessionViewModel() override;

  // --- The model, reset and adoption ---
  Q_INVOKABLE void resetForNewSession() override;
  // Pro Tools opened another session: what was read from the old one (its route catalogue, the
  // routes prefilled from it, its markers with their start times and the chosen marker, its
  // timeline selection, its placement anchors) is dropped and every read of it cancelled, so
  // nothing of it reaches a job. The user's own choices stay: the placement kinds ("Below a Track"
  // then waits for a track of the new session), and the routes the user picked, each shown as
  // missing (isRouteMissing) once the new session's routes are read without it.
  void forgetSessionReads();
  void adoptImportSource(const std::optional<std::string>& liveSessionName);
  void adoptImportAudioMode(ImportAudioMode mode);
  void adoptEditorTempo(const orvin::editor::Tempo& tempo);
  const std::optional<ImportSource>& source() const { return source_; }
  const std::optional<std::string>& liveSessionName() const { return liveSessionName_; }
  ImportAudioMode importAudioMode() const { return importAudioMode_; }
  const orvin::editor::Tempo& editorTempo() const { return editorTempo_; }
  SpotTempo spotTempo() const;
  ImportDestinationKind destinationKind() const { return orvin2::destinationKind(placementMode_); }
  bool hasSeededDestination() const { return hasSeededDestination_; }

  // --- Destination ---
  DestinationType destinationSession() const { return DestinationType::currentSession; }
  std::optional<ImportDestination> destination(bool hasCurrentSession) const;
  std::string destinationSummary(bool hasCurrentSession) const;
  std::vector<ProToolsTemplateContent::TemplateTrack> openSessionRows() const;
  Q_INVOKABLE QString destinationSummaryText(bool hasCurrentSession) const;

  // --- Placement in time and in the track list ---
  ImportationType importType() const { return importType_; }
  void setImportType(ImportationType type);
  PlaceTracksType placeTracksType() const { return placeTracksType_; }
  void setPlaceTracksType(PlaceTracksType type);
  const std::optional<std::string>& timelineSelection() const { return timelineSelection_; }
  const std::vector<MarkerOption>& markers() const { return markers_; }
  const std::optional<MarkerOption>& selectedMarker() const { return selectedMarker_; }
  void setSelectedMarker(const std::optional<MarkerOption>& marker);
  const std::map<std::int64_t, std::string>& markerStartTimes() const { return markerStartTimes_; }
  const std::string& spotPosition() const { return spotPosition_; }
  void setSpotPosition(const std::string& text);
  const std::string& sessionFileName() const { return sessionFileName_; }
  void setSessionFileName(const std::string& name);
  const std::vector<PlacementAnchor>& sessionPlacementAnchors() const { return sessionPlacementAnchors_; }
  const std::optional<PlacementAnchor>& selectedPlacementAnchor() const { return selectedPlacementAnchor_; }
  void setSelectedPlacementAnchor(const std::optional<PlacementAnchor>& anchor);
  const std::optional<std::string>& placementAnchorError() const { return placementAnchorError_; }
  const std::optional<std::string>& placementAnchorSessionKey() const { return placementAnchorSessionKey_; }
  const std::optional<std::string>& pendingPlacementAnchorName() const { return pendingPlacementAnchorName_; }

  bool isPlacementIncomplete() const;
  std::optional<std::string> restoredPositionWithoutMarker() const;
  std::optional<std::string> resolvedMarkerStartTime() const;
  std::optional<std::string> resolvedSpotPosition() const;
  void setMarkers(std::vector<MarkerOption> markers, std::map<std::int64_t, std::string> startTimes);
  // `selection` is (start, stop); none for no selection.
  void setTimelineSelection(const std::optional<std::pair<std::string, std::string>>& selection, bool readFailed);
  // Drops the anchors read; without `keepsPlacementKind`, "Below a Track" becomes "Top of Session".
  void forgetPlacementAnchors(bool keepsPlacementKind = false);
  bool beginPlacementAnchorRead(const std::string& key, bool force);
  void setPlacementAnchors(const PlacementAnchorOutcome& outcome, const std::string& key);
  Q_INVOKABLE void restorePlacementAnchor(const QString& name);
  void restorePlacementAnchor(const std::optional<std::string>& name);
  Q_INVOKABLE void repairPlaceTracksSelection();
  static std::vector<PlaceTracksType> placeTracksOptions(ImportMode mode, bool movesIntoFolders, bool canPlaceBelowATrack);

  // The session key anchors are read for: the session file's canonical path, else its name; none
  // without a session.
  static std::optional<std::string> placementAnchorKey(const std::optional<std::string>& sessionName,
                                                       const std::optional<std::filesystem::path>& sessionPath);
  // The three reads of the session settings screen over the scripting client, each registering as
  // "Varda!"/"Orvin" and closing afterwards. A new read of a kind cancels the one of that kind in
  // flight. Results land only while they still apply (import type, session key).
  QCoro::Task<void> loadMarkers(std::shared_ptr<varda::protools::PTSLClient> ptsl);
  QCoro::Task<void> loadTimelineSelection(std::shared_ptr<varda::protools::PTSLClient> ptsl);
  QCoro::Task<void> loadPlacementAnchors(std::shared_ptr<varda::protools::PTSLClient> ptsl,
                                         std::optional<std::string> sessionKey, bool force);
  // Cancels the three reads (the screen went away). A cancelled anchor read for the current key
  // ends its loading state, so "Below a Track" can be read again.
  void cancelPlacementReads();

  // --- Session template adoption ---
  void adoptSettingsTemplate(const std::optional<std::string>& sourcePath, const std::optional<std::string>& name,
                             ImportMode mode, const std::vector<RouteOutput>& routes,
                             const std::vector<ProToolsTemplateContent::TemplateTrack>& tracks,
                             const std::vector<ImportCategoryDefault>& categories);
  TemplateSource templateSource() const { return templateSource_; }
  void setTemplateSource(TemplateSource source);
  const std::optional<std::filesystem::path>& settingsTemplateURL() const { return settingsTemplateURL_; }
  const std::optional<std::string>& settingsTemplateName() const { return settingsTemplateName_; }
  const std::vector<ProToolsTemplateContent::TemplateTrack>& templateTracks() const { return templateTracks_; }
  const std::vector<ProToolsTrackPreset>& trackPresets() const { return trackPresets_; }
  const std::optional<std::string>& trackPresetsFolderPath() const { return trackPresetsFolderPath_; }
  void setTrackPresets(std::vector<ProToolsTrackPreset> presets, std::optional<std::string> folderPath);
  const std::map<platform::Uuid, std::string>& templateTrackByTrack() const { return templateTrackByTrack_; }
  void setTemplateTrack(const platform::Uuid& trackID, const std::string& name);
  Q_INVOKABLE void setTemplateTrackFor(const QString& trackID, const QString& name);
  ImportMode placementMode() const { return placementMode_; }
  const std::vector<ImportCategoryDefault>& templateCategories() const { return templateCategories_; }
  const RouteFolders& templateFolders() const { return templateFolders_; }
  bool importsTemplateTracks() const { return importsTemplateTracks_; }
  void setImportsTemplateTracks(bool imports);
  std::vector<ProToolsTemplateContent::TemplateTrack> offerableTemplateTracks() const;
  std::string templateTrack(const orvin::editor::Track& track) const;
  Q_INVOKABLE void assignTemplateTrackToSelection(const QString& name);
  std::size_t unansweredTrackCount(const std::vector<orvin::editor::Track>& tracks) const;
  std::optional<std::string> usableTemplateName() const;
  bool destinationWillHoldTemplateStructure() const;
  bool templatePopulatesDestination() const;
  bool templateIsTheWholeCatalogue() const;
  // The catalogue of the session templates installed in Pro Tools, which every adoption of the
  // Settings template (each load of templates) lists again, so that templates added or removed on
  // disk show on the next load; none (the default): nothing is listed. The catalogue outlives the
  // model.
  void setSessionTemplateCatalog(const SessionTemplateCatalog* catalog) { sessionTemplates_ = catalog; }
  const SessionTemplateCatalog* sessionTemplateCatalog() const { return sessionTemplates_; }
  const std::vector<SessionTemplateGroup>& installedTemplateGroups() const { return installedTemplateGroups_; }

  // --- Route catalogue ---
  const std::vector<RouteOutput>& availableRoutes() const { return availableRoutes_; }
  const RouteFolders& discoveredFolders() const { return discoveredFolders_; }
  const std::vector<RouteOutput>& plannedSessionRoutes() const { return plannedSessionRoutes_; }
  bool isDiscoveringRoutes() const { return isDiscoveringRoutes_; }
  std::uint64_t discoveryGeneration() const { return discoveryGeneration_; }
  // Starts a background read of the catalogue when one is needed; false when it started nothing
  // (already known, a read under way, or the loaded template is the whole catalogue).
  bool loadRoutes(std::shared_ptr<DAWRouteDiscovery> discovery);
  // Reads the catalogue again; true when a non-empty list of outputs and buses replaced the old one.
  QCoro::Task<bool> rescanRoutes(std::shared_ptr<DAWRouteDiscovery> discovery);
  Q_INVOKABLE void cancelRouteDiscovery();
  std::vector<RouteOutput> effectiveRoutes() const;
  std::vector<RouteOutput> offeredRoutes() const;
  RouteFolders offerableFolders() const;
  std::vector<RouteOutput> routeDestinations() const;

  // --- Routing selection and manual routes ---
  const std::map<platform::Uuid, RouteOutput>& selectedRoutes() const { return selectedRoutes_; }
  // One track's route, chosen by hand; none clears it.
  void setSelectedRoute(const platform::Uuid& trackID, const std::optional<RouteOutput>& route);
  Q_INVOKABLE void setRouteFor(const QString& trackID, const QVariantMap& route);
  Q_INVOKABLE QVariantMap routeFor(const QString& trackID) const;
  const std::set<platform::Uuid>& routingSelection() const { return routingSelection_; }
  const std::optional<platform::Uuid>& routingAnchor() const { return routingAnchor_; }
  bool moveIntoMatchingFolders() const { return moveIntoMatchingFolders_; }
  void setMoveIntoMatchingFolders(bool moves);
  void handleRoutingClick(const platform::Uuid& id, RoutingClickKind kind, const std::vector<platform::Uuid>& order);
  Q_INVOKABLE void handleRoutingClick(const QString& id, int kind, const QStringList& order);
  Q_INVOKABLE bool isRowSelected(const QString& id) const;
  // Replaces the routing selection in one change (the toolbar's Select All and Deselect All).
  void setRoutingSelection(std::set<platform::Uuid> selection) { publishRoutingSelection(std::move(selection)); }
  // Forgets the row a shift-click range extends from.
  void clearRoutingAnchor() { routingAnchor_.reset(); }
  void pruneRoutingSelection(const std::set<platform::Uuid>& validIDs);
  std::optional<platform::Uuid> rowToKeepInView(const std::vector<platform::Uuid>& order) const;
  void assignRouteToSelection(const std::optional<RouteOutput>& route);
  Q_INVOKABLE void assignRouteToSelection(const QVariantMap& route);
  void forgetDestinations(const std::set<platform::Uuid>& ids);

  // --- Category route prefill ---
  const RoutePrefillReport& prefillReport() const { return prefillReport_; }
  void applyRoutePrefill(const std::vector<orvin::editor::Track>& tracks, const std::vector<ImportCategoryDefault>& categories);
  void discardPrefilledRoutes();
  void dropManualRoutesTheDestinationCannotHonour();
  std::optional<RouteFallback> routeFallback(const platform::Uuid& trackID) const;
  // The track's route is not among the routes read from the open session (none while they are
  // being read or none were read).
  bool isRouteMissing(const platform::Uuid& trackID) const;
  Q_INVOKABLE QVariantMap routeFallbackFor(const QString& trackID) const;

  // --- Import payload ---
  struct PayloadArguments {
    std::vector<orvin::editor::Track> tracks;
    bool isOrganize = false;
    bool hasCurrentSession = false;
    std::optional<std::string> sessionPath;
    ImportDefaults defaults;
    std::optional<double> sessionTempoBPM;
    std::optional<SessionMeter> sessionMeter;
    std::vector<std::string> tracksToDelete;
    std::vector<StereoTrackPair> stereoPairs;
    std::map<std::filesystem::path, FakeToMono> stereoVerdicts;
    std::map<std::filesystem::path, std::filesystem::path> stereoOriginals;
    std::map<std::filesystem::path, StereoContentAction> stereoActions;
    std::map<std::filesystem::path, AudioClassification> classifications;
  };
  // None exactly when an import has no session to go into; reads only.
  std::optional<ImportJobPayload> makeImportPayload(PayloadArguments arguments) const;

  // --- QML faces of the fields above ---
  static QVariantMap routeMap(const RouteOutput& route);
  static std::optional<RouteOutput> routeFromMap(const QVariantMap& map);
  QVariantList availableRoutesList() const;
  QVariantMap discoveredFoldersMap() const;
  QVariantList plannedSessionRoutesList() const;
  QVariantList routeDestinationsList() const;
  int importTypeIndex() const { return static_cast<int>(importType_); }
  void setImportTypeIndex(int index);
  QString timelineSelectionText() const;
  bool didTimelineSelectionReadFail() const { return didTimelineSelectionReadFail_; }
  int placeTracksTypeIndex() const { return static_cast<int>(placeTracksType_); }
  void setPlaceTracksTypeIndex(int index);
  QVariantList placeTracksOptionsList() const;
  QVariantList markersList() const;
  int selectedMarkerNumber() const;
  void setSelectedMarkerNumber(int number);
  QString spotPositionText() const { return QString::fromStdString(spotPosition_); }
  void setSpotPositionText(const QString& text) { setSpotPosition(text.toStdString()); }
  QString sessionFileNameText() const { return QString::fromStdString(sessionFileName_); }
  void setSessionFileNameText(const QString& text) { setSessionFileName(text.toStdString()); }
  QVariantList placementAnchorsList() const;
  bool isLoadingPlacementAnchors() const { return isLoadingPlacementAnchors_; }
  QString placementAnchorErrorText() const { return QString::fromStdString(placementAnchorError_.value_or("")); }
  QString selectedPlacementAnchorName() const;
  void selectPlacementAnchorNamed(const QString& name);
  QString restoredPositionWithoutMarkerText() const;
  int templateSourceIndex() const { return static_cast<int>(templateSource_); }
  void setTemplateSourceIndex(int index);
  QString settingsTemplatePathText() const;
  QString settingsTemplateNameText() const { return QString::fromStdString(settingsTemplateName_.value_or("")); }
  QVariantList templateTracksList() const;
  QVariantList trackPresetsList() const;
  QVariantList offerableTemplateTracksList() const;
  QVariantList installedTemplateGroupsList() const;
  int placementModeIndex() const { return static_cast<int>(placementMode_); }
  int destinationKindIndex() const { return static_cast<int>(destinationKind()); }
  int templateTrackChoiceCount() const { return static_cast<int>(templateTrackByTrack_.size()); }
  int importAudioModeIndex() const { return static_cast<int>(importAudioMode_); }
  double editorTempoBPM() const { return editorTempo_.bpm(); }
  int editorBeatsPerBar() const { return static_cast<int>(editorTempo_.signature().beats()); }
  int editorNoteValue() const { return static_cast<int>(editorTempo_.signature().noteValue()); }
  int sourceKindIndex() const { return source_ ? static_cast<int>(source_->kind()) : -1; }
  QString sourceNameText() const { return source_ ? QString::fromStdString(source_->name()) : QString(); }
  int selectedRouteCount() const { return static_cast<int>(selectedRoutes_.size()); }
  QStringList routingSelectionList() const;
  QVariantList fellBackRoutesList() const;
  QStringList unmatchedCategoriesList() const;
  // The spot text in the other format at the editor's tempo (0: minutes and seconds, 1: bars and beats).
  Q_INVOKABLE QString convertedSpotPosition(const QString& text, int format) const;

 signals:
  void availableRoutesChanged();
  void discoveredFoldersChanged();
  void plannedSessionRoutesChanged();
  void isDiscoveringRoutesChanged();
  void routeDestinationsChanged();
  void importTypeChanged();
  void timelineSelectionChanged();
  void didTimelineSelectionReadFailChanged();
  void placeTracksTypeChanged();
  void placeTracksOptionsChanged();
  void markersChanged();
  void selectedMarkerChanged();
  void spotPositionChanged();
  void sessionFileNameChanged();
  void sessionPlacementAnchorsChanged();
  void isLoadingPlacementAnchorsChanged();
  void placementAnchorErrorChanged();
  void selectedPlacementAnchorChanged();
  void isPlacementIncompleteChanged();
  void restoredPositionWithoutMarkerChanged();
  void moveIntoMatchingFoldersChanged();
  void templateSourceChanged();
  void settingsTemplateURLChanged();
  void settingsTemplateNameChanged();
  void templateTracksChanged();
  void trackPresetsChanged();
  void offerableTemplateTracksChanged();
  void templateTrackByTrackChanged();
  void placementModeChanged();
  void templateCategoriesChanged();
  void importsTemplateTracksChanged();
  void installedTemplateGroupsChanged();
  void importAudioModeChanged();
  void editorTempoChanged();
  void sourceChanged();
  void selectedRoutesChanged();
  void routingSelectionChanged();
  void prefillReportChanged();

 private:
  // Assigns and announces only on change.
  template <class T>
  bool assign(T& field, T value, void (ProToolsImportSessionViewModel::*signal)()) {
    if (field == value) return false;
    field = std::move(value);
    emit(this->*signal)();
    return true;
  }
  // Re-announces the derived values whose inputs may have changed, each only when it changed.
  void refreshDerived();
  void publishAvailableRoutes(std::vector<RouteOutput> routes);
  void publishDiscoveredFolders(RouteFolders folders);
  void publishDiscovering(bool discovering);
  void publishLoadingAnchors(bool loading);
  void publishSelectedRoutes(std::map<platform::Uuid, RouteOutput> routes);
  void publishRoutingSelection(std::set<platform::Uuid> selection);
  void publishPrefillReport(RoutePrefillReport report);
  void logCatalogue(const char* prefix, const RoutingCatalogue& catalogue, bool rescan) const;

  struct PrefillAuthority {
    bool seeded = true;
    DestinationType destination = DestinationType::currentSession;
    bool holdsTemplate = false;
    int readability = 0;
    friend bool operator==(const PrefillAuthority&, const PrefillAuthority&) = default;
  };
  PrefillAuthority currentPrefillAuthority() const;

  std::shared_ptr<platform::Defaults> standardDefaults_;

  std::vector<RouteOutput> availableRoutes_;
  RouteFolders discoveredFolders_;
  RouteFolders templateFolders_;
  std::vector<RouteOutput> plannedSessionRoutes_;
  bool isDiscoveringRoutes_ = false;
  ImportationType importType_ = ImportationType::sessionStart;
  std::optional<std::string> timelineSelection_;
  bool didTimelineSelectionReadFail_ = false;
  PlaceTracksType placeTracksType_ = PlaceTracksType::inRoutingFolder;
  std::vector<MarkerOption> markers_;
  std::optional<MarkerOption> selectedMarker_;
  std::string spotPosition_;
  std::map<std::int64_t, std::string> markerStartTimes_;
  std::string sessionFileName_;
  std::vector<PlacementAnchor> sessionPlacementAnchors_;
  bool isLoadingPlacementAnchors_ = false;
  std::optional<std::string> placementAnchorError_;
  std::optional<PlacementAnchor> selectedPlacementAnchor_;
  std::optional<std::string> placementAnchorSessionKey_;
  std::optional<std::string> pendingPlacementAnchorName_;
  bool moveIntoMatchingFolders_ = true;
  TemplateSource templateSource_ = TemplateSource::installed;
  bool hasSeededTemplateSource_ = false;
  std::optional<std::filesystem::path> settingsTemplateURL_;
  std::optional<std::string> settingsTemplateName_;
  std::vector<ProToolsTemplateContent::TemplateTrack> templateTracks_;
  std::vector<ProToolsTrackPreset> trackPresets_;
  std::optional<std::string> trackPresetsFolderPath_;
  std::map<platform::Uuid, std::string> templateTrackByTrack_;
  ImportMode placementMode_ = ImportMode::routing;
  std::vector<ImportCategoryDefault> templateCategories_;
  ImportAudioMode importAudioMode_ = ImportAudioMode::copyAndConvert;
  orvin::editor::Tempo editorTempo_{120.0, orvin::editor::TimeSignature(4, 4)};
  std::optional<ImportSource> source_;
  std::optional<std::string> liveSessionName_;
  bool hasSeededDestination_ = true;
  std::map<platform::Uuid, RouteOutput> selectedRoutes_;
  RoutePrefillReport prefillReport_;
  std::optional<RoutePrefillReport> loggedPrefillSummary_;
  std::optional<PrefillAuthority> lastPrefillAuthority_;
  std::set<platform::Uuid> routingSelection_;
  std::optional<platform::Uuid> routingAnchor_;
  std::optional<std::stop_source> discoveryStop_;
  std::uint64_t discoveryGeneration_ = 0;
  bool importsTemplateTracks_ = false;
  const SessionTemplateCatalog* sessionTemplates_ = nullptr;
  std::vector<SessionTemplateGroup> installedTemplateGroups_;

  // The keyed Pro Tools reads in flight, one per kind.
  std::stop_source markerStop_;
  std::stop_source selectionStop_;
  std::stop_source anchorStop_;
  std::uint64_t anchorReadGeneration_ = 0;

  // Last announced derived values.
  bool lastPlacementIncomplete_ = false;
  std::optional<std::string> lastRestoredPosition_;
  std::vector<PlaceTracksType> lastPlaceTracksOptions_;
  std::vector<RouteOutput> lastRouteDestinations_;
  std::vector<ProToolsTemplateContent::TemplateTrack> lastOfferableTemplateTracks_;
};

}  // namespace orvin2

// ProToolsExportSessionViewModel: the model behind the export screen. It holds the session open in
// Pro Tools and the one whose tracks and markers it loaded, the route catalogue, the prints list
// (this session's own prints, the saved favourites, the automatic favourites of the shipped
// template) with its selection, the print editor's draft and the print settings draft; it checks
// mix sources against the session and turns the selected prints into one export job.
//
// The panel graph makes one and keeps it across visits to the export screen; each time the screen
// appears it attaches the collaborators (Dependencies) and loads the session.
//
// A session's own (custom) prints are kept with that session: the print library stores them under
// the session's file as they change, and a load brings back the ones stored for the session it
// reads (after the prints already in memory, by identity), cut down to the session's tracks. A
// session whose file Pro Tools does not name keeps its prints in memory only. The rules live in the
// Qt-free files beside it (TrackOutline, DraftCategoryOffers, FavoritePrints, ...); this object
// holds the state, runs the reads and publishes what changed. Its operations are spread over one
// source file per concern (loading, session tracks, routes, print list, favourites, selection,
// draft, edits, shortcut prints, category offers, track picking, settings, jobs, warnings).
//
// GUI thread only. Reads from Pro Tools, the helper and the session manager block, so they run
// through QtConcurrent::run and the coroutines here await them; other operations may run in
// between. Three guards keep reads apart: the load generation (only the newest load publishes),
// isRefreshingTracks and routesLoading. No operation throws or reports an error to its caller except
// sessionArrangement(); failed reads count as empty answers and are logged to the "general" category.
// Every Q_PROPERTY announces itself only when its value changed.
#pragma once

#include <chrono>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Screens/Export/DraftCategoryOffers.h"
#include "Orvin2PanelUI/Screens/Export/ExportCommitSink.h"
#include "Orvin2PanelUI/Screens/Export/ExportJobBuilding.h"
#include "Orvin2PanelUI/Screens/Export/FavoritePrints.h"
#include "Orvin2PanelUI/Screens/Export/MixSourceWarnings.h"
#include "Orvin2PanelUI/Screens/Export/MixSources.h"
#include "Orvin2PanelUI/Screens/Export/PrintDraftStore.h"
#include "Orvin2PanelUI/Screens/Export/PrintRemoval.h"
#include "Orvin2PanelUI/Screens/Export/SelectionPrint.h"
#include "Orvin2PanelUI/Screens/Export/SessionTrackRules.h"
#include "Orvin2PanelUI/Screens/Export/SettingsDraft.h"
#include "Orvin2PanelUI/Screens/Export/TrackOutline.h"
#include "Orvin2PanelUI/PanelCore/ExportModelControl.h"
#include "Orvin2PanelUI/Models/Export/PrintImportPlan.h"
#include "Orvin2Shared/Models/Export/MarkerOption.h"
#include "VardaProToolsKit/Models/SessionInfo.h"
#include "VardaProToolsKit/Models/SessionTrackImport.h"

namespace varda::protools {
class PTSLClient;
}

namespace orvin2 {

class DAWRouteDiscovery;
class ExportSessionService;
class PreviewWindowOps;
class PrintLibraryManaging;
class SettingsManaging;
class TrackNamingService;

class ProToolsExportSessionViewModel : public QObject, public ExportModelControl {
  Q_OBJECT
  Q_PROPERTY(int phase READ phaseValue NOTIFY phaseChanged)
  Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY phaseChanged)
  Q_PROPERTY(QString sessionChangeNotice READ sessionChangeNoticeText NOTIFY sessionChangeNoticeChanged)
  Q_PROPERTY(QString printDisabledReason READ printDisabledReasonText NOTIFY printDisabledReasonChanged)
  Q_PROPERTY(QStringList mixSourceWarnings READ mixSourceWarningTexts NOTIFY mixSourceWarningsChanged)
  Q_PROPERTY(QString overridesSummary READ overridesSummaryText NOTIFY overridesSummaryChanged)
  Q_PROPERTY(int printCount READ printCount NOTIFY printsChanged)
  Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
  Q_PROPERTY(bool routesLoading READ routesLoading NOTIFY routesLoadingChanged)
  Q_PROPERTY(bool isReadingSession READ isReadingSession NOTIFY isReadingSessionChanged)
  Q_PROPERTY(bool isEditorPresented READ isEditorPresented WRITE setEditorPresented NOTIFY isEditorPresentedChanged)
  Q_PROPERTY(bool isFavoritesExpanded READ isFavoritesExpanded WRITE setFavoritesExpanded NOTIFY isFavoritesExpandedChanged)
  Q_PROPERTY(bool isCustomExpanded READ isCustomExpanded WRITE setCustomExpanded NOTIFY isCustomExpandedChanged)
  Q_PROPERTY(bool isMixSourceUserChosen READ isMixSourceUserChosen NOTIFY mixSourceChanged)
  Q_PROPERTY(int trackVisibility READ trackVisibilityValue WRITE setTrackVisibilityValue NOTIFY trackVisibilityChanged)
  Q_PROPERTY(int draftSelectedTrackCount READ draftSelectedTrackCount NOTIFY draftPickChanged)
  Q_PROPERTY(QObject* draftStore READ draftStoreObject CONSTANT)
  // The summary of the last print import while it has one; empty otherwise.
  Q_PROPERTY(QString printImportSummary READ printImportSummaryText NOTIFY printImportReportChanged)

 public:
  enum class Phase { idle, loadingSession, ready, failed };
  Q_ENUM(Phase)

  static constexpr std::string_view kNotConfiguredMessage = "Export isn\u2019t configured.";
  static constexpr std::string_view kCompanyName = "Varda!";
  static constexpr std::string_view kApplicationName = "Orvin";

  // The collaborators, handed over whole by the export screen each time it appears.
  struct Dependencies {
    std::shared_ptr<ExportSessionService> sessionManager;
    std::shared_ptr<SettingsManaging> settings;
    std::shared_ptr<PrintLibraryManaging> printLibrary;
    ExportCommitSink commit;
    std::shared_ptr<DAWRouteDiscovery> routeDiscovery;
    std::shared_ptr<varda::protools::PTSLClient> ptsl;
    std::shared_ptr<const TrackNamingService> naming;
    // The stored default destination folder, read when a settings draft is built.
    std::function<std::optional<std::filesystem::path>()> defaultDestinationFolder;
    // Pro Tools' windows as the print preview reads them (its Main Counter); the panel has none.
    std::shared_ptr<PreviewWindowOps> windowOps;
  };

  explicit ProToolsExportSessionViewModel(QObject* parent = nullptr);
  ~ProToolsExportSessionViewModel() override;

  // --- Loading (state, dependencies, the session open in Pro Tools) ---
  // Stores the collaborators, mirrors the session manager's current session into openSession
  // (consecutive equal sessions published once), replacing any earlier mirror.
  void attach(Dependencies dependencies);
  // The whole load of the export session; never fails. Only the newest load publishes.
  QCoro::Task<void> loadSession();
  Q_INVOKABLE void reload();
  Phase phase() const { return phase_; }
  // The load, a track refresh or a route read is running: what Print would send is not known yet.
  bool isReadingSession() const { return phase_ == Phase::loadingSession || routesLoading_ || isRefreshingTracks_; }
  // The session's markers are being read: the load and a track refresh both read them.
  bool isLoadingMarkers() const { return phase_ == Phase::loadingSession || isRefreshingTracks_; }
  const std::optional<varda::protools::SessionInfo>& loadedSession() const { return loadedSession_; }
  const std::optional<varda::protools::SessionInfo>& openSession() const { return openSession_; }
  // The attached scripting client; none before attach (the print preview talks to Pro Tools
  // through it).
  std::shared_ptr<varda::protools::PTSLClient> ptslClient() const { return deps_ ? deps_->ptsl : nullptr; }
  // The attached window operations; none before attach and in the panel.
  std::shared_ptr<PreviewWindowOps> windowOps() const { return deps_ ? deps_->windowOps : nullptr; }
  std::optional<std::string> sessionChangeNotice() const;
  void applySessionFormatValues();

  // --- Session tracks, markers and folders ---
  const std::vector<varda::protools::Track>& sessionTracks() const { return sessionTracks_; }
  std::vector<varda::protools::Track> activeSessionTracks() const;
  const std::vector<MarkerOption>& markers() const { return markers_; }
  const std::map<std::int64_t, std::string>& markerStartTimes() const { return markerStartTimes_; }
  bool isRefreshingTracks() const { return isRefreshingTracks_; }
  QCoro::Task<void> refreshSessionTracks();
  QCoro::Task<void> setFoldersOpen(std::vector<std::string> names, bool open);
  QCoro::Task<std::vector<varda::protools::SessionTrackImport>> sessionArrangement();

  // --- Routes and mix sources ---
  QCoro::Task<void> loadRoutes();
  QCoro::Task<void> discoverRouteCatalogue();
  const std::vector<RouteOutput>& routes() const { return routes_; }
  const FolderInputs& folderInputs() const { return folderInputs_; }
  const TrackOutputs& trackOutputs() const { return trackOutputs_; }
  const TrackIOByName& trackIO() const { return trackIO_; }
  bool routesLoading() const { return routesLoading_; }
  bool canValidateMixSources() const { return !routes_.empty() && !routesLoading_; }
  const std::vector<RouteOutput>& offerableRoutes() const { return offerableRoutes_; }
  std::optional<RouteOutput> draftFollowedMixSource() const;
  bool isMixSourceUserChosen() const { return mixSource_.isUserChosen; }
  const MixSourceState& mixSourceState() const { return mixSource_; }
  void setProjectMixSource(const std::optional<RouteOutput>& source);
  void setMixSource(const std::optional<RouteOutput>& source, const platform::Uuid& printID);
  void reconcileDefaultMixSourceWithSession();

  // --- Print list ---
  const std::vector<Print>& prints() const { return prints_; }
  const std::vector<Print>& sessionPrints() const { return sessionPrints_; }
  const std::vector<Print>& categoryPrints() const { return categoryPrints_; }
  std::vector<Print> favoritePrints() const;
  std::vector<Print> customPrints() const;
  std::vector<platform::Uuid> printDisplayOrder() const;
  // Entering the export workflow: empties the in-memory session prints (shortcut prints stay); what
  // the library keeps for each session stays there, and the next load brings it back.
  void clearSessionPrints() override;
  // The session-change banner's Reload: forgets the custom prints of the session the list shows,
  // in memory and in the library (shortcut prints stay).
  void discardSessionPrints();
  void rereadPrints() override;
  void clearPrintSelection() override;

  // --- Favourites ---
  void toggleFavorite(const platform::Uuid& id);
  const HandPickedTracks& favoriteSessionTracks() const { return favoriteSessionTracks_; }
  bool isFavoritesExpanded() const { return isFavoritesExpanded_; }
  void setFavoritesExpanded(bool expanded);
  bool isCustomExpanded() const { return isCustomExpanded_; }
  void setCustomExpanded(bool expanded);

  // --- Print import ---
  // The report of the last import of prints from elsewhere; the prints list shows its summary and
  // sets it back to none when the user has read it.
  const std::optional<PrintImportPlan::Report>& printImportReport() const { return printImportReport_; }
  void setPrintImportReport(std::optional<PrintImportPlan::Report> report);
  Q_INVOKABLE void clearPrintImportReport() { setPrintImportReport(std::nullopt); }

  // --- Selection and removal ---
  const PrintIDSet& selectedPrintIDs() const { return selectedPrintIDs_; }
  const std::optional<platform::Uuid>& printsAnchor() const { return printsAnchor_; }
  void handlePrintClick(const platform::Uuid& id, bool isRange);
  void removePrints(const PrintIDSet& ids);
  void replaceInBuckets(const Print& old, const Print& changed);
  void retireRenamedTemplateMix(const Print& old);

  // --- Print draft ---
  void beginCreate();
  void beginEdit(const Print& print);
  const PrintDraft& draft() const { return draftStore_->draft(); }
  PrintDraftStore& draftStore() const { return *draftStore_; }
  const EditorMode& editorMode() const { return editorMode_; }
  const std::optional<platform::Uuid>& lastCreatedPrintID() const { return lastCreatedPrintID_; }
  bool isEditorPresented() const { return isEditorPresented_; }
  void setEditorPresented(bool presented);
  bool draftOffersFavorite() const;
  void commitDraft();
  void addDraftFormatOverride();
  void removeDraftFormatOverride(int index);

  // --- Rename, mode and individual tracks ---
  void renamePrint(const platform::Uuid& id, const std::string& name);
  void toggleMode(const platform::Uuid& id);
  void toggleIndividualTracks(const platform::Uuid& id);

  // --- Prints from the Pro Tools selection ---
  using AskName = std::function<QCoro::Task<std::optional<std::string>>()>;
  QCoro::Task<ShortcutPrintOutcome> createPrintFromSelection(std::shared_ptr<varda::protools::PTSLClient> ptsl,
                                                             bool individualTracks, bool solo, bool wholeMix,
                                                             AskName askName);
  QCoro::Task<std::optional<varda::protools::TimelineRange>> readTimelineSelection();
  struct PreviewIsolation {
    std::vector<std::string> names;
    bool useSolo = false;
  };
  std::optional<PreviewIsolation> previewIsolation(const Print& print) const;
  std::optional<std::vector<std::string>> heardTrackNames(const Print& print) const;

  // --- Draft category offers ---
  // The export categories of the settings that the draft can tick.
  std::vector<ExportCategory> liveCategories() const;
  CategoryContext categoryContext() const;
  DraftCategoryOffer draftCategoryOffer(const ExportCategory& category) const;
  void toggleDraftCategory(const std::string& id);
  void addDraftCategories(const std::vector<std::string>& ids);
  void removeDraftCategories(const std::vector<std::string>& ids);
  std::optional<std::vector<ExportCategory>> draftFolderCategories() const;

  // --- Draft track outline and picking ---
  TrackVisibility trackVisibility() const { return trackVisibility_; }
  void setTrackVisibility(TrackVisibility visibility);
  const std::vector<TrackOutlineRow>& draftTrackOutline() const { return draftTrackOutline_; }
  std::vector<varda::protools::Track> draftTracks() const;
  std::vector<varda::protools::Track> draftTrackChoices() const;
  int draftSelectedTrackCount() const;
  void handleDraftTrackClick(const std::string& name, bool isRange,
                             const std::optional<std::vector<std::string>>& order = std::nullopt);
  void selectDraftTracks(const std::vector<std::string>& names);
  void deselectDraftTracks(const std::vector<std::string>& names);
  const std::optional<std::string>& draftAnchor() const { return draftAnchor_; }
  std::set<std::string> sessionRowNames() const;

  // --- Print settings draft ---
  const SettingsDraft& settings() const { return settings_; }
  void setSettings(const SettingsDraft& settings);
  void seedSettingsFromDefaults() override;
  void addFormat();
  void removeFormat(int index);
  std::optional<std::filesystem::path> sessionBounceDirectory() const;
  std::string overridesSummary() const;

  // --- Export job ---
  std::optional<ExportData> buildExportData() const;
  std::optional<ExportJob> makeExportJob() const;
  // Hands the job to the sink's runNow; false (and nothing sent) while Print is disabled.
  bool printSelection();
  void processAll();
  void restore(const ExportData& data);

  // --- Warnings ---
  std::optional<std::string> printabilityWarning(const Print& print) const;
  std::optional<std::string> mixSourceWarning(const Print& print) const;
  // What one print's warnings read (the others' prints left out), for building many rows at once.
  WarningInputs printWarningInputs() const { return warningInputs(false); }
  std::optional<std::string> projectMixSourceWarning() const;
  std::vector<std::string> mixSourceWarnings() const;
  std::optional<std::string> printDisabledReason() const;

  // Property readers.
  int phaseValue() const { return static_cast<int>(phase_); }
  QString failureMessage() const { return QString::fromStdString(failureMessage_); }
  QString sessionChangeNoticeText() const { return QString::fromStdString(sessionChangeNotice().value_or("")); }
  QString printDisabledReasonText() const { return QString::fromStdString(printDisabledReason().value_or("")); }
  QStringList mixSourceWarningTexts() const;
  QString overridesSummaryText() const { return QString::fromStdString(overridesSummary()); }
  int printCount() const { return static_cast<int>(prints_.size()); }
  int selectedCount() const { return static_cast<int>(selectedPrintIDs_.size()); }
  int trackVisibilityValue() const { return static_cast<int>(trackVisibility_); }
  void setTrackVisibilityValue(int value);
  QObject* draftStoreObject() const { return draftStore_; }
  QString printImportSummaryText() const;

 signals:
  void phaseChanged();
  void loadedSessionChanged();
  void openSessionChanged();
  void sessionChangeNoticeChanged();
  void printDisabledReasonChanged();
  void mixSourceWarningsChanged();
  void overridesSummaryChanged();
  void printsChanged();
  void selectionChanged();
  void sessionTracksChanged();
  void markersChanged();
  void routesChanged();
  void routesLoadingChanged();
  void isReadingSessionChanged();
  void mixSourceChanged();
  void settingsChanged();
  void isEditorPresentedChanged();
  void isFavoritesExpandedChanged();
  void isCustomExpandedChanged();
  void editorModeChanged();
  void lastCreatedPrintIDChanged();
  void trackVisibilityChanged();
  void draftTrackOutlineChanged();
  void draftPickChanged();
  void printImportReportChanged();

 private:
  // How long a step of a load took, as the log says it: whole seconds and tenths ("1.2s").
  static std::string elapsedText(std::chrono::steady_clock::duration duration);

  // Publishing: each assigns a field and announces it only when it changed, then refreshes what
  // is derived from it.
  void publishPhase(Phase phase, std::string message = {});
  void publishLoadedSession(std::optional<varda::protools::SessionInfo> session);
  void publishOpenSession(std::optional<varda::protools::SessionInfo> session);
  void publishSessionTracks(std::vector<varda::protools::Track> tracks);
  void publishMarkers(const std::vector<varda::protools::PTSLMemoryLocation>& locations);
  void publishPrints(std::vector<Print> prints);
  void publishSelection(PrintIDSet selection);
  void publishRoutes(std::vector<RouteOutput> routes);
  void publishRoutesLoading(bool loading);
  void publishMixSource(MixSourceState state);
  void publishEditorMode(EditorMode mode);
  void publishLastCreatedPrintID(std::optional<platform::Uuid> id);
  void rebuildDraftTrackOutline();
  void refreshDerived();

  void rebuildPrints();
  // After a load has published the session it read: when that is another session than the one the
  // session prints belong to, takes the prints the library keeps for it; when it is the same one and
  // another panel has changed what the library keeps since, takes that.
  void adoptStoredSessionPrints();
  // Writes the session prints to the library under their session's file (nothing without one),
  // when they differ from what this model last read or wrote there: another panel on the same
  // session keeps what it wrote until this one changes something.
  void storeSessionPrints();
  bool isSameLoad(const QPointer<ProToolsExportSessionViewModel>& self, std::uint64_t generation) const;
  // `withPrints` false leaves the list of prints out: one print's warnings read nothing of the
  // others, and the prints list asks for them once per row.
  WarningInputs warningInputs(bool withPrints = true) const;
  ExportCategorySourceMode categorySourceMode() const;
  std::set<std::string> liveCategoryIDs() const;
  TrackLabeler trackLabeler() const;
  void transportFavorites();
  void forgetStaleDismissals();
  void planAutomaticFavorites();
  void applyOpenSessionMirror();

  // Load state and session.
  Phase phase_ = Phase::idle;
  std::string failureMessage_;
  std::optional<varda::protools::SessionInfo> loadedSession_;
  std::optional<varda::protools::SessionInfo> openSession_;
  std::shared_ptr<void> openSessionSubscription_;
  std::uint64_t loadGeneration_ = 0;
  std::optional<Dependencies> deps_;
  // Stopped when the model goes: a session refresh or arrangement read still running on a worker
  // then ends at its next check.
  std::stop_source sessionReadStop_;

  // Prints and selection.
  std::vector<Print> prints_;
  PrintIDSet selectedPrintIDs_;
  std::vector<Print> sessionPrints_;
  // The session file whose prints sessionPrints_ holds, and under which they are stored; none while
  // they belong to no stored session yet (after entering the workflow, say, until the next load).
  std::optional<std::string> sessionPrintsFile_;
  // The session prints as this model last read them from the library or wrote them there.
  std::vector<Print> sessionPrintsAsStored_;
  std::vector<Print> categoryPrints_;
  HandPickedTracks favoriteSessionTracks_;
  std::optional<platform::Uuid> printsAnchor_;
  bool isFavoritesExpanded_ = true;
  bool isCustomExpanded_ = true;
  std::optional<PrintImportPlan::Report> printImportReport_;

  // Session tracks and markers.
  std::vector<varda::protools::Track> sessionTracks_;
  TrackVisibility trackVisibility_ = TrackVisibility::active;
  std::vector<TrackOutlineRow> draftTrackOutline_;
  std::vector<MarkerOption> markers_;
  std::map<std::int64_t, std::string> markerStartTimes_;

  // Routes and mix sources.
  std::vector<RouteOutput> routes_;
  // The active routes in the menus' order, sorted once per catalogue: every menu title reads them.
  std::vector<RouteOutput> offerableRoutes_;
  FolderInputs folderInputs_;
  TrackOutputs trackOutputs_;
  TrackIOByName trackIO_;
  bool routesLoading_ = false;
  // Last announced isReadingSession.
  bool lastReadingSession_ = false;
  MixSourceState mixSource_;
  // The session the route catalogue was read from; a load for another session reads it again.
  std::optional<varda::protools::SessionInfo> routesSession_;

  // Print settings.
  SettingsDraft settings_;
  std::optional<std::vector<MultipleAudioFormat>> formatsAsSeeded_;

  // Print editor.
  bool isEditorPresented_ = false;
  std::optional<platform::Uuid> lastCreatedPrintID_;
  EditorMode editorMode_;
  PrintDraftStore* draftStore_;
  std::optional<std::string> draftAnchor_;
  bool isRefreshingTracks_ = false;

  // Derived values last announced.
  std::optional<std::string> lastNotice_;
  std::optional<std::string> lastDisabledReason_;
  std::vector<std::string> lastWarnings_;
  std::string lastOverridesSummary_;
};

}  // namespace orvin2

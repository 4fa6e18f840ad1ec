// ProToolsExportSessionViewModel: state, dependencies, publication and the load of the export
// session.
#include "Orvin2PanelUI/Screens/Export/ProToolsExportSessionViewModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <chrono>

#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"
#include "Orvin2PanelUI/Screens/Export/ExportSessionService.h"
#include "Orvin2PanelUI/Screens/Export/PrintLibraryManaging.h"
#include "Orvin2PanelUI/Screens/Export/SessionTrackRules.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Platform/Text/Joined.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

using varda::protools::SessionInfo;

namespace {

// What the scripting connection read of the session; empty when it could not connect.
struct SessionRead {
  std::vector<varda::protools::Track> tracks;
  std::vector<varda::protools::PTSLMemoryLocation> locations;
};

// Runs on a worker thread. A failed connection returns at once, without close(). After a
// connection each read swallows its own failure, so losing the tracks still leaves the markers,
// and the connection is closed afterwards. The caller cannot tell a failed read from an empty
// session, which is why loadSession() treats an empty track list with care.
SessionRead readSessionOverScripting(varda::protools::PTSLClient& ptsl, const TrackLabeler& label) {
  SessionRead read;
  try {
    ptsl.connect(std::string(ProToolsExportSessionViewModel::kCompanyName),
                 std::string(ProToolsExportSessionViewModel::kApplicationName));
  } catch (...) {
    return read;
  }
  try {
    read.tracks = ptsl.getTrackList();
  } catch (...) {
  }
  read.tracks = relabeledTracks(std::move(read.tracks), label);
  try {
    read.locations = ptsl.getMemoryLocations();
  } catch (...) {
  }
  ptsl.close();
  return read;
}

// The print's own source wins over the inherited one, and `fallback` is returned verbatim when it
// has neither. Used for log lines, hence the scrubbed names.
std::string scrubbedSourceOr(const Print& print, std::string_view fallback) {
  if (print.routeOutput) return RouteOutput::scrubbedName(print.routeOutput->name);
  if (print.inheritedSource) return RouteOutput::scrubbedName(print.inheritedSource->name);
  return std::string(fallback);
}

}  // namespace

// Cuts to tenths and does not round: 1290 ms gives "1.2s" and 90 ms gives "0.0s".
std::string ProToolsExportSessionViewModel::elapsedText(std::chrono::steady_clock::duration duration) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
  return std::to_string(ms / 1000) + "." + std::to_string((ms % 1000) / 100) + "s";
}

ProToolsExportSessionViewModel::ProToolsExportSessionViewModel(QObject* parent)
    : QObject(parent), draftStore_(new PrintDraftStore(this)) {
  connect(draftStore_, &PrintDraftStore::draftChanged, this, &ProToolsExportSessionViewModel::draftPickChanged);
  // Both values are recorded before anything is published, so the first refreshDerived() announces
  // them only if they have changed since construction.
  lastOverridesSummary_ = overridesSummary();
  lastDisabledReason_ = printDisabledReason();
}

// A session refresh may still be running on a worker; the stop token it was given tells it to end
// early. The destructor does not wait for it.
ProToolsExportSessionViewModel::~ProToolsExportSessionViewModel() { sessionReadStop_.request_stop(); }

void ProToolsExportSessionViewModel::attach(Dependencies dependencies) {
  deps_ = std::move(dependencies);
  // The old subscription goes before a new one is made, so after a second attach() the previous
  // manager no longer drives this model.
  openSessionSubscription_.reset();
  publishOpenSession(deps_->sessionManager ? deps_->sessionManager->currentSession() : std::nullopt);
  if (!deps_->sessionManager) return;
  QPointer<ProToolsExportSessionViewModel> self(this);
  // Publications arrive on any thread; the mirror is applied on the application's (GUI) thread,
  // where the model lives, and only while the model does.
  openSessionSubscription_ = deps_->sessionManager->observeCurrentSession([self] {
    // Posted to the application object because the model may be gone by the time a publication
    // arrives. `self` is tested inside the posted call, on the thread where the model lives.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
      if (self) self->applyOpenSessionMirror();
    }, Qt::QueuedConnection);
  });
}

void ProToolsExportSessionViewModel::applyOpenSessionMirror() {
  if (!deps_ || !deps_->sessionManager) return;
  // Reads the manager's session when the call runs and carries no value along, so several queued
  // calls all end on the newest one.
  publishOpenSession(deps_->sessionManager->currentSession());
}

void ProToolsExportSessionViewModel::reload() {
  // `self` is a parameter and not a capture: parameters are copied into the coroutine's frame,
  // while captures would die with this temporary lambda at the first suspension. The returned task
  // is dropped, and the load runs on without it.
  [](QPointer<ProToolsExportSessionViewModel> self) -> QCoro::Task<void> {
    if (!self) co_return;
    QCoro::Task<void> loading = self->loadSession();
    co_await loading;
  }(this);
}

// Each load takes its own number from loadGeneration_, so once a newer load has begun, an older
// one finds a mismatch after its next wait and stops before publishing stale results.
bool ProToolsExportSessionViewModel::isSameLoad(const QPointer<ProToolsExportSessionViewModel>& self,
                                                std::uint64_t generation) const {
  return self && self->loadGeneration_ == generation;
}

// Loads in stages: library and provisional prints first, then the session refresh, the tracks and
// markers, the routes, and last the final plan. Every co_await lets other code run on this thread,
// a second load included, so each is followed by an isSameLoad() check before any state is
// touched. A new stage that waits needs the same check.
QCoro::Task<void> ProToolsExportSessionViewModel::loadSession() {
  if (!deps_) {
    publishPhase(Phase::failed, std::string(kNotConfiguredMessage));
    co_return;
  }
  const auto generation = ++loadGeneration_;
  QPointer<ProToolsExportSessionViewModel> self(this);
  publishPhase(Phase::loadingSession);
  // A copy, so the steps that use `deps` keep to the set this load began with, even if attach()
  // replaces deps_ during a wait.
  const auto deps = *deps_;

  if (deps.settings && deps.settings->consumeShippedFavoritesRestore() && deps.printLibrary) {
    std::set<std::string> names;
    std::set<std::string> keys;
    for (const auto& mix : defaultTemplateMixes()) {
      names.insert(mix.name);
      keys.insert(mix.dismissalKey());
    }
    deps.printLibrary->restoreShippedFavorites(names, keys);
    // Emptied so that the next block plans the prints again, now with the restored library.
    categoryPrints_.clear();
  }
  const bool usesDefaultTemplate =
      deps.settings && deps.settings->importDefaults().templateName == std::string(kDefaultTemplateName);
  // A provisional plan, made only when no category prints exist, so the list has entries while the
  // session is still being read. planAutomaticFavorites() replaces it at the end of the load.
  if (categoryPrints_.empty() && usesDefaultTemplate && deps.printLibrary) {
    categoryPrints_ = defaultTemplatePrintPlan(liveCategories(), deps.printLibrary->dismissedCategoryIDs(), true).prints;
  }
  if (deps.printLibrary) {
    // The reload comes first because transportFavorites() may write the favourites back, and must
    // work from what the library holds now.
    deps.printLibrary->reload();
    transportFavorites();
  }
  rebuildPrints();

  const auto refreshStarted = std::chrono::steady_clock::now();
  auto sessionManager = deps.sessionManager;
  // (Named, not temporaries of the co_await expressions: g++ 12 destroys such temporaries twice.)
  if (sessionManager) {
    // The refresh runs on a worker, and awaiting its future suspends this coroutine instead of
    // blocking the thread. The lambda holds its own copy of the manager and a stop token that the
    // destructor triggers.
    QFuture<void> refreshing = QtConcurrent::run(&panelWorkers(), 
        [sessionManager, stop = sessionReadStop_.get_token()] { sessionManager->refreshSession(stop); });
    co_await refreshing;
  }
  if (!isSameLoad(self, generation)) co_return;

  const auto tracksStarted = std::chrono::steady_clock::now();
  publishLoadedSession(sessionManager ? sessionManager->currentSession() : std::nullopt);
  adoptStoredSessionPrints();
  // Formats still equal to the seeded ones have not been edited, so they take the session's sample
  // rate and bit depth. Edited formats are left alone. The marker is cleared either way, so this
  // happens once per seeding.
  if (formatsAsSeeded_) {
    const auto seeded = *formatsAsSeeded_;
    formatsAsSeeded_.reset();
    if (settings_.formats == seeded) applySessionFormatValues();
  }
  // Stays empty without a scripting client, and then empty tracks and markers are published.
  SessionRead read;
  if (auto ptsl = deps.ptsl) {
    QFuture<SessionRead> reading =
        QtConcurrent::run(&panelWorkers(),
                          [ptsl, label = trackLabeler()] { return readSessionOverScripting(*ptsl, label); });
    read = co_await reading;
  }
  if (!isSameLoad(self, generation)) co_return;
  publishSessionTracks(droppingInactive(read.tracks));
  publishMarkers(read.locations);
  // An empty list may mean the connection or the read failed, and pruning against it would strip
  // the prints of all their tracks. The test looks at the tracks as read, before inactive ones are
  // dropped, so a session with only inactive tracks still prunes.
  if (!read.tracks.empty()) {
    // Prints kept from an earlier visit lose the tracks the session no longer has.
    std::set<std::string> names;
    for (const auto& track : sessionTracks_) names.insert(track.name);
    sessionPrints_ = prunedToSession(sessionPrints_, names);
  }

  const auto routesStarted = std::chrono::steady_clock::now();
  QCoro::Task<void> routing = loadRoutes();
  co_await routing;
  if (!isSameLoad(self, generation)) co_return;
  const auto routesDone = std::chrono::steady_clock::now();
  Log::general().notice("Export load timing: session refresh {}, PTSL tracks + markers {}, routes {}",
                        elapsedText(tracksStarted - refreshStarted), elapsedText(routesStarted - tracksStarted),
                        elapsedText(routesDone - routesStarted));

  // Order matters here: the plan reads the dismissals, so stale ones go first; the rebuild follows
  // the new plan; and the phase turns ready last, so listeners to it find the finished prints.
  forgetStaleDismissals();
  planAutomaticFavorites();
  rebuildPrints();
  publishPhase(Phase::ready);
}

// Rewrites the library's favourites into a form that does not depend on one session. Needs a print
// library, which loadSession() checks before calling.
void ProToolsExportSessionViewModel::transportFavorites() {
  const auto categories = liveCategories();
  // With no categories there is nothing to match a favourite against, so the library is left
  // untouched.
  if (categories.empty()) return;
  auto& library = *deps_->printLibrary;
  const auto favorites = library.favorites();
  auto transported = orvin2::transportableFavorites(favorites, categories);
  // Nothing to convert, so no write and no copy of the file.
  if (transported.kept == favorites) return;
  // A favourite that cannot take a session-independent form is gone for good once the library is
  // written, so keep the file as it was and say which ones go.
  if (!transported.dropped.empty()) library.keepCopyBeforeDroppingFavorites();
  for (const auto& dropped : transported.dropped) {
    Log::general().notice("Favourite print '{}' dropped from the library: it names no export category and no folder "
                          "of a current one",
                          dropped.effectiveName());
  }
  library.replaceFavorites(transported.kept);
}

void ProToolsExportSessionViewModel::forgetStaleDismissals() {
  if (!deps_->printLibrary) return;
  auto& library = *deps_->printLibrary;
  const auto ids = liveCategoryIDs();
  for (const auto& dismissed : library.dismissedCategoryIDs()) {
    // Template mix keys share this set with category ids but never appear among the live
    // categories, so without the prefix test they would be dropped and the dismissed mixes would
    // come back.
    if (ids.contains(dismissed) || dismissed.starts_with(kTemplateMixKeyPrefix)) continue;
    library.removeDismissedCategoryID(dismissed);
    library.persist();
  }
}

// Replaces the category prints with a plan made from the live categories, less what the user
// dismissed, then logs the outcome. With another template loaded the plan has no prints, only a
// note giving the reason.
void ProToolsExportSessionViewModel::planAutomaticFavorites() {
  const auto& deps = *deps_;
  CategoryPrintPlan plan;
  if (deps.settings && deps.settings->importDefaults().templateName == std::string(kDefaultTemplateName)) {
    const auto dismissed = deps.printLibrary ? deps.printLibrary->dismissedCategoryIDs() : std::set<std::string>{};
    plan = defaultTemplatePrintPlan(liveCategories(), dismissed, false);
  } else {
    plan.notes.push_back("no automatic favourites: the loaded template is not " + std::string(kDefaultTemplateName));
  }
  // The old prints are passed in with the new so that a print planned again can keep its identity;
  // the selection holds prints by id.
  categoryPrints_ = keepingIdentities(std::move(plan.prints), categoryPrints_);

  std::vector<std::string> entries;
  for (const auto& print : categoryPrints_) {
    // A print "Drums" with four tracks and no source is logged as "Drums=4→inherit".
    entries.push_back(print.name + "=" + std::to_string(print.tracks.size()) + "\u2192" + scrubbedSourceOr(print, "inherit"));
  }
  Log::general().notice("Automatic favourites: {} minted over {} tracks [{}]", categoryPrints_.size(),
                        sessionTracks_.size(), platform::joined(entries, ", "));
  for (const auto& note : plan.notes) {
    Log::general().debug("Export match \u2014 {}", note);
    // Matches the planner's wording, so rewording those notes there would leave them at debug
    // level only. A matching note is logged at both levels.
    if (note.find("no print") != std::string::npos || note.find("NO SOURCE") != std::string::npos) {
      Log::general().notice("Export categories \u2014 {}", note);
    }
  }
  for (const auto& print : categoryPrints_) {
    const auto required = scrubbedSourceOr(print, "<none>");
    const auto effective = print.routeOutput || print.inheritedSource ? required
                           : settings_.mixSource ? RouteOutput::scrubbedName(settings_.mixSource->name)
                                                 : std::string("<Pro Tools default>");
    Log::general().notice("Export category print '{}': required={} effective={}", print.name, required, effective);
  }
}

std::optional<std::string> ProToolsExportSessionViewModel::sessionChangeNotice() const {
  // Depends on the phase, the loaded session and the open session, so whoever changes one of them
  // must call refreshDerived() for the notice to be announced.
  return orvin2::sessionChangeNotice(phase_ == Phase::ready, loadedSession_, openSession_);
}

void ProToolsExportSessionViewModel::applySessionFormatValues() {
  if (!deps_ || !deps_->sessionManager) return;
  // Asks the manager for its current session and leaves the formats as they are when none is open.
  const auto session = deps_->sessionManager->currentSession();
  if (!session) return;
  auto next = settings_;
  next.formats = formatsRealigned(next.formats, session->sampleRate, session->bitDepth);
  setSettings(next);
}

// --- Publication ---

void ProToolsExportSessionViewModel::publishPhase(Phase phase, std::string message) {
  // The publishers share this shape: an equal value returns without a signal, the fields are set
  // before the signal so slots read the new state, and refreshDerived() follows where derived
  // values may depend on the change. The message counts here too, so a second failure with another
  // text is announced.
  if (phase_ == phase && failureMessage_ == message) return;
  phase_ = phase;
  failureMessage_ = std::move(message);
  emit phaseChanged();
  refreshDerived();
}

void ProToolsExportSessionViewModel::publishLoadedSession(std::optional<SessionInfo> session) {
  if (loadedSession_ == session) return;
  loadedSession_ = std::move(session);
  emit loadedSessionChanged();
  refreshDerived();
}

void ProToolsExportSessionViewModel::publishOpenSession(std::optional<SessionInfo> session) {
  if (openSession_ == session) return;
  openSession_ = std::move(session);
  emit openSessionChanged();
  refreshDerived();
}

void ProToolsExportSessionViewModel::publishSessionTracks(std::vector<varda::protools::Track> tracks) {
  if (sessionTracks_ != tracks) {
    sessionTracks_ = std::move(tracks);
    emit sessionTracksChanged();
  }
  // The outline and the derived values are brought up to date even when the tracks are equal and
  // no signal goes out.
  rebuildDraftTrackOutline();
  refreshDerived();
}

void ProToolsExportSessionViewModel::publishMarkers(const std::vector<varda::protools::PTSLMemoryLocation>& locations) {
  // The start times go with the markers, so every read of the session (a load as well as a
  // refresh) leaves both of the same session.
  markerStartTimes_ = markerTimes(locations);
  // The comparison covers the options only; the start times above are already replaced when it
  // returns early.
  auto markers = markerOptions(locations);
  if (markers_ == markers) return;
  markers_ = std::move(markers);
  emit markersChanged();
}

void ProToolsExportSessionViewModel::publishPrints(std::vector<Print> prints) {
  if (prints_ == prints) return;
  prints_ = std::move(prints);
  emit printsChanged();
  refreshDerived();
}

void ProToolsExportSessionViewModel::publishSelection(PrintIDSet selection) {
  if (selectedPrintIDs_ == selection) return;
  selectedPrintIDs_ = std::move(selection);
  emit selectionChanged();
  refreshDerived();
}

void ProToolsExportSessionViewModel::publishRoutes(std::vector<RouteOutput> routes) {
  if (routes_ == routes) return;
  routes_ = std::move(routes);
  // Derived before the signal, so a slot on routesChanged finds both lists in step.
  offerableRoutes_ = orvin2::offerableRoutes(routes_);
  emit routesChanged();
  refreshDerived();
}

void ProToolsExportSessionViewModel::publishRoutesLoading(bool loading) {
  if (routesLoading_ == loading) return;
  routesLoading_ = loading;
  emit routesLoadingChanged();
  refreshDerived();
}

// The mix source lives both in the settings and in mixSource_, and this keeps the two together.
// setSettings() is called even for an equal state, which brings the settings back in line if their
// copy differs.
void ProToolsExportSessionViewModel::publishMixSource(MixSourceState state) {
  auto next = settings_;
  next.mixSource = state.mixSource;
  // Compared before the move below, after which `state` no longer holds its value.
  const bool changed = !(mixSource_ == state);
  mixSource_ = std::move(state);
  setSettings(next);
  if (changed) {
    emit mixSourceChanged();
    refreshDerived();
  }
}

void ProToolsExportSessionViewModel::publishEditorMode(EditorMode mode) {
  if (editorMode_ == mode) return;
  editorMode_ = std::move(mode);
  emit editorModeChanged();
}

void ProToolsExportSessionViewModel::publishLastCreatedPrintID(std::optional<platform::Uuid> id) {
  if (lastCreatedPrintID_ == id) return;
  lastCreatedPrintID_ = id;
  emit lastCreatedPrintIDChanged();
}

// Recomputes each derived value and signals only those that differ from the last one announced.
// The stored value is updated before its signal, so a slot that leads back here does not announce
// the same change twice. Any new input to a derived value needs a call to this after it changes.
void ProToolsExportSessionViewModel::refreshDerived() {
  if (const bool reading = isReadingSession(); reading != lastReadingSession_) {
    lastReadingSession_ = reading;
    emit isReadingSessionChanged();
  }
  if (auto notice = sessionChangeNotice(); notice != lastNotice_) {
    lastNotice_ = std::move(notice);
    emit sessionChangeNoticeChanged();
  }
  if (auto reason = printDisabledReason(); reason != lastDisabledReason_) {
    lastDisabledReason_ = std::move(reason);
    emit printDisabledReasonChanged();
  }
  if (auto warnings = mixSourceWarnings(); warnings != lastWarnings_) {
    lastWarnings_ = std::move(warnings);
    emit mixSourceWarningsChanged();
  }
  if (auto summary = overridesSummary(); summary != lastOverridesSummary_) {
    lastOverridesSummary_ = std::move(summary);
    emit overridesSummaryChanged();
  }
}

std::vector<ExportCategory> ProToolsExportSessionViewModel::liveCategories() const {
  // Without settings the result is empty, which also makes transportFavorites() do nothing.
  if (!deps_ || !deps_->settings) return {};
  return deps_->settings->exportCategories();
}

ExportCategorySourceMode ProToolsExportSessionViewModel::categorySourceMode() const {
  // Routing is the mode assumed until settings are attached.
  if (!deps_ || !deps_->settings) return ExportCategorySourceMode::routing;
  return deps_->settings->exportCategorySourceMode();
}

std::set<std::string> ProToolsExportSessionViewModel::liveCategoryIDs() const {
  std::set<std::string> ids;
  for (const auto& category : liveCategories()) ids.insert(category.id);
  return ids;
}

QStringList ProToolsExportSessionViewModel::mixSourceWarningTexts() const {
  QStringList texts;
  // The warnings refreshDerived() keeps; it announces mixSourceWarningsChanged when they change.
  for (const auto& warning : lastWarnings_) texts.push_back(QString::fromStdString(warning));
  return texts;
}

}  // namespace orvin2

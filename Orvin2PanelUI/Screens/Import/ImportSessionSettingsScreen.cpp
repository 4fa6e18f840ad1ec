/*
 * Keeps the import's session settings in step with the open session, the stored defaults and the
 * editor's tracks, and turns the view model's state into routing rows and notices. appear() brings
 * everything up to date in a fixed order; after that the owner's change calls and the model's
 * signals refresh single parts, and while the screen is hidden they do little more than note what
 * changed. User picks go to the model, whose signals lead back to tracksChanged(), which rebuilds
 * the rows. Slow reads run as coroutines that check whether their target still exists.
 */
#include "Orvin2PanelUI/Screens/Import/ImportSessionSettingsScreen.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <set>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTrackPresetCatalogue.h"
#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/Screens/Import/ImportRoutingRowsModel.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2PanelUI/Screens/Import/RoutingListTexts.h"
#include "Orvin2PanelUI/Screens/Import/SessionSettingsNotices.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ImportConversion.h"
#include "OrvinEditorEngine/Models/TrackModel.h"

namespace orvin2 {

namespace {

// The switch has no default label, so a compiler can point out a newly added mode; a value outside
// the cases falls through to default_.
SessionSettingsNotices::Operation operationOf(ImportAudioMode mode) {
  switch (mode) {
    case ImportAudioMode::copyAndConvert: return SessionSettingsNotices::Operation::convert;
    case ImportAudioMode::copy: return SessionSettingsNotices::Operation::copy;
    case ImportAudioMode::addWithoutCopying: return SessionSettingsNotices::Operation::add;
  }
  return SessionSettingsNotices::Operation::default_;
}

// The format of each file loaded in the editor, each distinct file once at its first clip: its clip's
// rate counted as the notice counts it, with the session's bit depth, since only rates can differ
// here.
using LoadedFormats = std::vector<std::optional<ImportConversion::AudioFormat>>;
LoadedFormats loadedFileFormats(const std::vector<orvin::editor::Track>& tracks, std::int64_t bitDepth) {
  std::set<std::filesystem::path> seen;
  LoadedFormats formats;
  for (const auto& track : tracks) {
    for (const auto& clip : track.clips) {
      // insert() reports false for a path already seen, so two clips of one file and one clip of
      // another give two formats, not three.
      if (!seen.insert(clip.sourceURL).second) continue;
      // A clip without a model is not skipped: it goes in with rate 0, and countedSampleRate()
      // settles what that counts as.
      const double rate = clip.model ? clip.model->sampleRate() : 0;
      formats.emplace_back(ImportConversion::AudioFormat{SessionSettingsNotices::countedSampleRate(rate), bitDepth});
    }
  }
  return formats;
}

QVariant routeVariant(const std::optional<RouteOutput>& route) {
  // An invalid QVariant reaches QML as undefined, which keeps "no route chosen" apart from a route
  // map.
  if (!route) return QVariant();
  return ProToolsImportSessionViewModel::routeMap(*route);
}

}  // namespace

ImportSessionSettingsScreen::ImportSessionSettingsScreen(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      model_(dependencies.model),
      dependencies_(std::move(dependencies)),
      rows_(std::make_unique<ImportRoutingRowsModel>()) {
  auto& model = model_;
  // Shared by the signals whose change can alter a row or a summary. A hidden screen ignores them,
  // because appear() rebuilds the rows anyway.
  const auto reshow = [this] {
    if (!shown_) return;
    tracksChanged();  // announces shownChanged once the rows are rebuilt
  };
  // The loop works because these signals have the same signature; one with other parameters needs
  // a connect call of its own.
  for (auto signal : {&ProToolsImportSessionViewModel::selectedRoutesChanged,
                      &ProToolsImportSessionViewModel::routingSelectionChanged,
                      &ProToolsImportSessionViewModel::prefillReportChanged,
                      &ProToolsImportSessionViewModel::templateTrackByTrackChanged,
                      &ProToolsImportSessionViewModel::placementModeChanged,
                      &ProToolsImportSessionViewModel::trackPresetsChanged,
                      &ProToolsImportSessionViewModel::offerableTemplateTracksChanged,
                      &ProToolsImportSessionViewModel::importAudioModeChanged,
                      &ProToolsImportSessionViewModel::templateSourceChanged,
                      &ProToolsImportSessionViewModel::plannedSessionRoutesChanged}) {
    connect(&model, signal, this, reshow);
  }
  // The catalogue can arrive long after appear() asked for it, so the prefill is applied again
  // here, before the rows are rebuilt, and the rows then show its result.
  connect(&model, &ProToolsImportSessionViewModel::routeDestinationsChanged, this, [this] {
    if (!shown_) return;
    applyRoutePrefill();
    // A picked route the new catalogue lacks shows as missing.
    tracksChanged();
  });
  // Qt runs slots in the order they were connected, so the reshow above comes before this prefill.
  // Routes the prefill changes then reach the rows through the model's own signals, such as
  // selectedRoutesChanged.
  connect(&model, &ProToolsImportSessionViewModel::templateSourceChanged, this, [this] {
    if (shown_) applyRoutePrefill();
  });
  connect(&model, &ProToolsImportSessionViewModel::sourceChanged, this, [this] {
    if (shown_) runSourceRead();
  });
  connect(&model, &ProToolsImportSessionViewModel::importTypeChanged, this, [this] {
    if (shown_) runImportTypeRead();
  });
  // Choosing "Below a Track" forces the read, so the picker gets the session's present tracks even
  // when they were already read for this session.
  connect(&model, &ProToolsImportSessionViewModel::placeTracksTypeChanged, this, [this] {
    if (shown_ && model_.placeTracksType() == PlaceTracksType::belowATrack) runAnchorRead(true);
  });
}

// Defined here, where ImportRoutingRowsModel is a complete type, because the unique_ptr needs that
// to delete the rows.
ImportSessionSettingsScreen::~ImportSessionSettingsScreen() = default;

QObject* ImportSessionSettingsScreen::viewModelObject() const { return &model_; }
QObject* ImportSessionSettingsScreen::rowsObject() const { return rows_.get(); }

// The dependencies' callbacks may be left unset. An unset one reads as no session here, and as
// plain defaults or no tracks in the two getters below.
std::optional<ImportSessionSettingsScreen::SessionFacts> ImportSessionSettingsScreen::currentSession() const {
  return dependencies_.currentSession ? dependencies_.currentSession() : std::nullopt;
}

// Loads the defaults on first use and keeps them until appear() or settingsChanged() resets the
// cache. The reference ends with that reset, so code that goes on using the defaults across other
// calls should hold a copy, as appear() does.
const ImportDefaults& ImportSessionSettingsScreen::defaults() const {
  if (!storedDefaults_) storedDefaults_ = dependencies_.importDefaults ? dependencies_.importDefaults() : ImportDefaults{};
  return *storedDefaults_;
}

std::vector<orvin::editor::Track> ImportSessionSettingsScreen::tracks() const {
  return dependencies_.editorTracks ? dependencies_.editorTracks() : std::vector<orvin::editor::Track>{};
}

void ImportSessionSettingsScreen::appear() {
  // Set before anything else, because the model calls below can raise signals whose handlers do
  // nothing while this is false.
  shown_ = true;
  storedDefaults_.reset();
  const ImportDefaults stored = defaults();
  // The flag bears on which placements can be chosen, so the selection is repaired right after it
  // changes and not when it stays the same.
  if (stored.moveIntoMatchingFolders != model_.moveIntoMatchingFolders()) {
    model_.setMoveIntoMatchingFolders(stored.moveIntoMatchingFolders);
    model_.repairPlaceTracksSelection();
  }
  adoptTemplate(stored);
  reloadTrackPresets(stored);
  const auto session = currentSession();
  // What was read from an earlier session is dropped before the new source is adopted and the
  // reads below begin; the other way round, fresh results could be thrown away.
  if (noteSession(session)) model_.forgetSessionReads();
  model_.adoptImportSource(session ? std::optional<std::string>(session->name) : std::nullopt);
  model_.adoptImportAudioMode(stored.proTools.importAudio);
  if (dependencies_.editorTempo) model_.adoptEditorTempo(dependencies_.editorTempo());
  model_.loadRoutes(dependencies_.routeDiscovery);
  // Comes after the template, the categories and the route request, since the prefill draws on
  // them. If the routes arrive later, the routeDestinationsChanged handler applies it again.
  applyRoutePrefill();
  // Tracks may have been removed from the editor while the screen was hidden; their ids must not
  // stay in the selection, where they would count as targets of a pick.
  std::set<platform::Uuid> ids;
  for (const auto& track : tracks()) ids.insert(track.id);
  model_.pruneRoutingSelection(ids);

  runSourceRead();
  runImportTypeRead();
  // disappear() cleared the last key, so this unforced read does run each time the screen comes
  // back, even for the same session.
  runAnchorRead(false);
  if (model_.placeTracksType() == PlaceTracksType::belowATrack) runAnchorRead(true);
  emit sessionShown();
  tracksChanged();  // announces shownChanged once the rows are rebuilt
}

void ImportSessionSettingsScreen::disappear() {
  shown_ = false;
  model_.cancelRouteDiscovery();
  model_.cancelPlacementReads();
  // Without this, the next appear() would find the same key and skip its unforced anchor read,
  // although the session's tracks may have changed meanwhile.
  lastAnchorKey_.reset();
}

void ImportSessionSettingsScreen::adoptTemplate(const ImportDefaults& stored) {
  model_.adoptSettingsTemplate(stored.templateSourcePath, stored.templateName, stored.mode, stored.templateRoutes,
                               stored.templateTracks, stored.categories);
}

void ImportSessionSettingsScreen::reloadTrackPresets(const ImportDefaults& stored) {
  // Each call takes a new number, also when it lists nothing. If listing 1 is still running when
  // the mode changes, the counter goes to 2 and the late result of listing 1 is dropped below.
  const std::uint64_t listing = ++presetListing_;
  const std::optional<std::string> folder = stored.trackPresetsFolderPath;
  // The folder is handed over even with an empty list, because syncSettings() compares the model's
  // folder with the stored one to decide whether to list again.
  if (stored.mode != ImportMode::trackPreset || !dependencies_.trackPresets) {
    model_.setTrackPresets({}, folder);
    return;
  }
  // Another folder's presets are not this one's; the same folder's stay shown while it is listed.
  if (model_.trackPresetsFolderPath() != folder) model_.setTrackPresets({}, folder);
  // A large presets folder takes a while to list: never on the GUI thread.
  QFuture<std::vector<ProToolsTrackPreset>> listed = QtConcurrent::run(&panelWorkers(),
                                                                       [list = dependencies_.trackPresets, folder] {
    // Runs on a worker thread with its own copies of the callback and the folder, so it does not
    // touch the screen. An exception let out of here would surface at the co_await below; instead,
    // a folder that cannot be listed counts as one without presets.
    try {
      return list(folder);
    } catch (const std::exception& error) {
      Log::general().error("track presets: could not list {}: {}", folder.value_or("the default folder"), error.what());
      return std::vector<ProToolsTrackPreset>{};
    }
  });
  // The lambda captures nothing and takes everything as parameters: parameters are copied into the
  // coroutine's frame, while captures would be gone with the temporary lambda at the first
  // suspension.
  [](QPointer<ImportSessionSettingsScreen> self, QFuture<std::vector<ProToolsTrackPreset>> listed,
     std::uint64_t listing, std::optional<std::string> folder) -> QCoro::Task<void> {
    std::vector<ProToolsTrackPreset> presets = co_await listed;
    // Back on the screen's side after the wait, the screen may be destroyed or a newer listing
    // begun; in both cases the result is not stored.
    if (!self || self->presetListing_ != listing) co_return;
    self->model_.setTrackPresets(std::move(presets), folder);
  }(this, std::move(listed), listing, folder);
}

void ImportSessionSettingsScreen::applyRoutePrefill() {
  model_.applyRoutePrefill(tracks(), defaults().categories);
}

void ImportSessionSettingsScreen::sessionChanged() {
  const auto session = currentSession();
  // Another session (or none) than the one read: nothing read from the old one may reach a job,
  // whether or not the screen shows; shown, it reads the new one at once, else when it appears.
  const bool switched = noteSession(session);
  if (switched) model_.forgetSessionReads();
  if (!shown_) return;
  // The notice says that there is no session to rescan, which stops being true once one is open.
  if (session) setRescanNotice({});
  model_.adoptImportSource(session ? std::optional<std::string>(session->name) : std::nullopt);
  model_.loadRoutes(dependencies_.routeDiscovery);
  applyRoutePrefill();
  // Markers or the selection are read again only for another session, while the routes are loaded
  // on each call, since the same session's routing may have changed.
  if (switched) runImportTypeRead();
  runAnchorRead(false);
  // "Below a Track" stays chosen: it waits for a track of the new session.
  if (switched && model_.placeTracksType() == PlaceTracksType::belowATrack) runAnchorRead(true);
  emit sessionShown();
  emit shownChanged();
}

// Tells whether the session differs from the one last noted, and notes it. The path is the key
// when known, so two sessions of the same name in different folders count as different. A session
// first known by name and later by path also counts as changed. No session followed by no session
// does not.
bool ImportSessionSettingsScreen::noteSession(const std::optional<SessionFacts>& session) {
  std::optional<std::string> key;
  if (session) key = session->path ? session->path->string() : session->name;
  if (key == readSessionKey_) return false;
  Log::general().notice("Import settings: the session is now {} (was {}): its routes, markers and selection are read anew",
                        key.value_or("none"), readSessionKey_.value_or("none"));
  // Moved only after the log line above has read both the old and the new key.
  readSessionKey_ = std::move(key);
  return true;
}

void ImportSessionSettingsScreen::settingsChanged() {
  // Dropped even while the screen is hidden, so that the next call of defaults() loads the new
  // settings.
  storedDefaults_.reset();
  if (shown_) syncSettings();
}

// Compares each group of settings with what the model holds and redoes only the groups that
// differ, so an unrelated change in Settings does not list the presets or prefill the routes
// again.
void ImportSessionSettingsScreen::syncSettings() {
  const ImportDefaults stored = defaults();
  model_.adoptImportAudioMode(stored.proTools.importAudio);
  if (stored.moveIntoMatchingFolders != model_.moveIntoMatchingFolders()) {
    model_.setMoveIntoMatchingFolders(stored.moveIntoMatchingFolders);
    model_.repairPlaceTracksSelection();
  }
  // Taken before adoptTemplate() gives the model the new mode; compared afterwards, the two would
  // look equal and the change would go unnoticed.
  const bool modeChanged = stored.mode != model_.placementMode();
  // A change of mode is enough by itself: reloadTrackPresets() fills the list in track preset mode
  // and empties it in the others.
  if (stored.trackPresetsFolderPath != model_.trackPresetsFolderPath() || modeChanged) {
    reloadTrackPresets(stored);
  }
  const auto& url = model_.settingsTemplateURL();
  const std::optional<std::string> modelPath = url ? std::optional<std::string>(url->string()) : std::nullopt;
  if (modeChanged || modelPath != stored.templateSourcePath ||
      model_.settingsTemplateName() != stored.templateName) {
    adoptTemplate(stored);
    applyRoutePrefill();
  }
  emit shownChanged();
}

void ImportSessionSettingsScreen::tempoChanged() {
  if (shown_ && dependencies_.editorTempo) model_.adoptEditorTempo(dependencies_.editorTempo());
}

// Builds the full list of rows from one snapshot of the editor's tracks, in the editor's order,
// and hands it to the rows model before shownChanged is sent, so that views reading on that signal
// find the new rows.
void ImportSessionSettingsScreen::tracksChanged() {
  const auto current = tracks();
  const std::set<platform::Uuid>& selection = model_.routingSelection();
  std::vector<ImportRoutingRowsModel::Row> rows;
  rows.reserve(current.size());
  // Notices about substituted or absent routes belong to output routing; with the other
  // destination kinds the rows leave fallbackHelp empty.
  const bool picksRoutes = model_.destinationKind() == ImportDestinationKind::output;
  for (const auto& track : current) {
    ImportRoutingRowsModel::Row row;
    row.id = QString::fromStdString(track.id.text());
    row.name = QString::fromStdString(track.name);
    row.categoryName = QString::fromStdString(track.category.name);
    row.categoryColor = track.category.color;
    // The first clip's file speaks for the whole track. A track without clips keeps the row's
    // initial verdict and action.
    if (!track.clips.empty() && dependencies_.stereoFacts) {
      const auto [verdict, action] = dependencies_.stereoFacts(track.clips.front().sourceURL);
      row.verdict = static_cast<int>(verdict);
      row.action = static_cast<int>(action);
    }
    const auto chosen = model_.selectedRoutes().find(track.id);
    row.selectedRoute = routeVariant(chosen == model_.selectedRoutes().end() ? std::nullopt
                                                                             : std::optional<RouteOutput>(chosen->second));
    row.templateSelection = QString::fromStdString(model_.templateTrack(track));
    row.isSelected = selection.count(track.id) > 0;
    if (picksRoutes) {
      // A substitution goes before an absent route: when the model put another route in place of
      // the requested one, the row names both, and only otherwise does it say that the chosen
      // route is not there.
      if (const auto fallback = model_.routeFallback(track.id)) {
        row.fallbackHelp = QString::fromStdString(RoutingListTexts::substitutionHelp(fallback->requested, fallback->resolved));
      } else if (chosen != model_.selectedRoutes().end() && model_.isRouteMissing(track.id)) {
        row.fallbackHelp = QString::fromStdString(RoutingListTexts::missingRouteHelp(chosen->second));
      }
    }
    rows.push_back(std::move(row));
  }
  rows_->update(std::move(rows));
  emit shownChanged();
}

std::optional<std::string> ImportSessionSettingsScreen::anchorKey() const {
  const auto session = currentSession();
  if (!session) return std::nullopt;
  return ProToolsImportSessionViewModel::placementAnchorKey(session->name, session->path);
}

void ImportSessionSettingsScreen::runSourceRead() {
  const auto& source = model_.source();
  // While the source is not yet known, the alert stays as it is. A known source raises it when its
  // kind is none and lowers it otherwise, so it closes by itself once a session is found.
  if (!source) return;
  setNoSourceAlert(source->kind() == ImportSource::Kind::none);
}

void ImportSessionSettingsScreen::runImportTypeRead() {
  // Session Start and Spot need nothing from Pro Tools. The timeline selection is read each time,
  // as it moves with the user's work in the session.
  switch (model_.importType()) {
    case ImportationType::selection:
      [](QPointer<ProToolsImportSessionViewModel> model, std::shared_ptr<varda::protools::PTSLClient> ptsl)
          -> QCoro::Task<void> {
        if (model) co_await model->loadTimelineSelection(std::move(ptsl));
      }(&model_, dependencies_.ptsl);
      break;
    case ImportationType::marker:
      // Markers already held are used again, so this relies on forgetSessionReads() having run
      // first when the session changed, as appear() and sessionChanged() see to.
      if (!model_.markers().empty()) break;
      // The shared pointer passed in keeps the client alive for as long as the read takes, even if
      // the screen goes away with its own copy.
      [](QPointer<ProToolsImportSessionViewModel> model, std::shared_ptr<varda::protools::PTSLClient> ptsl)
          -> QCoro::Task<void> {
        if (model) co_await model->loadMarkers(std::move(ptsl));
      }(&model_, dependencies_.ptsl);
      break;
    case ImportationType::sessionStart:
    case ImportationType::spot:
      break;
  }
}

// An unforced read is skipped only when a session is open and its key equals the last one. Without
// a session the key is empty and the read goes ahead, which lets the model learn that there are no
// anchors to offer.
void ImportSessionSettingsScreen::runAnchorRead(bool force) {
  const auto key = anchorKey();
  // A read keyed by the session runs when the key changes; a forced one always.
  if (!force && lastAnchorKey_ == key && lastAnchorKey_.has_value()) return;
  // Noted when the read starts, not when it ends, so a second unforced call for the same session
  // does not start another read beside a running one.
  lastAnchorKey_ = key;
  [](QPointer<ProToolsImportSessionViewModel> model, std::shared_ptr<varda::protools::PTSLClient> ptsl,
     std::optional<std::string> key, bool force) -> QCoro::Task<void> {
    if (model) co_await model->loadPlacementAnchors(std::move(ptsl), std::move(key), force);
  }(&model_, dependencies_.ptsl, key, force);
}

void ImportSessionSettingsScreen::openProTools() {
  setNoSourceAlert(false);
  if (dependencies_.openProTools) dependencies_.openProTools();
}

void ImportSessionSettingsScreen::cancelNoSource() {
  setNoSourceAlert(false);
  if (dependencies_.leaveWithoutSource) dependencies_.leaveWithoutSource();
}

void ImportSessionSettingsScreen::refreshRoutes() {
  if (!currentSession()) {
    setRescanNotice(QString::fromUtf8(RoutingListTexts::kNoSessionToRescan.data(),
                                      static_cast<qsizetype>(RoutingListTexts::kNoSessionToRescan.size())));
    return;
  }
  setRescanNotice({});
  // Taken now, before waiting: the prefill applies to what the user saw when asking.
  auto current = tracks();
  // Copied for the same reason, and because the cached defaults may be reset while the rescan is
  // awaited.
  auto categories = defaults().categories;
  [](QPointer<ImportSessionSettingsScreen> self, std::shared_ptr<DAWRouteDiscovery> discovery,
     std::vector<orvin::editor::Track> tracks, std::vector<ImportCategoryDefault> categories) -> QCoro::Task<void> {
    if (!self) co_return;
    const bool replaced = co_await self->model_.rescanRoutes(std::move(discovery));
    // The screen may have been destroyed during the rescan. When the rescan did not replace the
    // routes, the present choices stay untouched.
    if (!self || !replaced) co_return;
    // Earlier prefilled routes were chosen from the old catalogue; they are cleared first so that
    // the prefill can choose again from the new one.
    self->model_.discardPrefilledRoutes();
    self->model_.applyRoutePrefill(tracks, categories);
  }(this, dependencies_.routeDiscovery, std::move(current), std::move(categories));
}

// Decides which tracks a pick on one row applies to. With A, B and C selected, a pick on B goes to
// all three, while a pick on the unselected D goes to D alone. An id that does not parse gives an
// empty set, on which the callers return without a change.
std::set<platform::Uuid> ImportSessionSettingsScreen::targetsOf(const QString& trackID) const {
  const auto id = platform::Uuid::parse(trackID.toStdString());
  if (!id) return {};
  const auto& selection = model_.routingSelection();
  if (selection.size() > 1 && selection.count(*id)) return selection;
  return {*id};
}

void ImportSessionSettingsScreen::pickRoute(const QString& trackID, const QVariant& route) {
  const auto targets = targetsOf(trackID);
  if (targets.empty()) return;
  const auto picked = ProToolsImportSessionViewModel::routeFromMap(route.toMap());
  // With more than one target the targets are the model's own selection, so the model can assign
  // to that selection without being given the ids.
  if (targets.size() > 1) {
    model_.assignRouteToSelection(picked);
  } else {
    model_.setSelectedRoute(*targets.begin(), picked);
  }
  // The pick is passed to the model even when the map holds no route, but only an actual route is
  // reported as a routing interaction.
  if (picked && dependencies_.routingInteraction) dependencies_.routingInteraction();
}

void ImportSessionSettingsScreen::routePickerOpened() {
  if (dependencies_.routingInteraction) dependencies_.routingInteraction();
}

// The order of the rows goes along with the click because a range click needs to know which tracks
// lie between two rows, and the model's selection is an unordered matter of ids.
void ImportSessionSettingsScreen::clickRow(const QString& trackID, int kind) {
  QStringList order;
  for (const auto& track : tracks()) order << QString::fromStdString(track.id.text());
  model_.handleRoutingClick(trackID, kind, order);
}

void ImportSessionSettingsScreen::pickTemplateName(const QString& trackID, const QString& name) {
  const auto targets = targetsOf(trackID);
  if (targets.empty()) return;
  if (targets.size() > 1) {
    model_.assignTemplateTrackToSelection(name);
  } else {
    model_.setTemplateTrack(*targets.begin(), name.toStdString());
  }
}

void ImportSessionSettingsScreen::changeCategory(const QString& trackID, const QVariantMap& category) {
  const auto targets = targetsOf(trackID);
  if (targets.empty() || !dependencies_.setTrackCategory) return;
  const orvin::editor::TrackCategory chosen{category.value("name").toString().toStdString(),
                                            static_cast<std::uint32_t>(category.value("color").toDouble())};
  // The order matters: the editor gets the new category first, then the old destinations are
  // forgotten, and the prefill, which fetches the tracks anew, finds the new category and an open
  // choice.
  for (const auto& id : targets) dependencies_.setTrackCategory(id, chosen);
  // The old category's route and template track no longer apply: forget them and prefill anew.
  model_.forgetDestinations(targets);
  applyRoutePrefill();
  tracksChanged();
}

QString ImportSessionSettingsScreen::rowToKeepInView() const {
  std::vector<platform::Uuid> order;
  for (const auto& track : tracks()) order.push_back(track.id);
  const auto row = model_.rowToKeepInView(order);
  return row ? QString::fromStdString(row->text()) : QString();
}

int ImportSessionSettingsScreen::rowIndex(const QString& trackID) const {
  return rows_->indexOf(trackID);
}

QString ImportSessionSettingsScreen::sessionName() const {
  const auto session = currentSession();
  return session ? QString::fromStdString(session->name) : QString();
}

QVariantMap ImportSessionSettingsScreen::sampleRateNotice() const {
  const auto session = currentSession();
  if (!session) return {};
  const ImportConversion::AudioFormat format{session->sampleRate, session->bitDepth};
  // The files take the session's own bit depth, so a mismatch found here comes from the sample
  // rate. The audio mode goes along because converting, copying and adding in place have different
  // consequences.
  const auto mismatch = ImportConversion::mismatch(loadedFileFormats(tracks(), format.bitDepth), format,
                                                   operationOf(model_.importAudioMode()));
  if (!mismatch) return {};
  // The same judgement picks the text and the flag sent with it, so the view cannot style a plain
  // conversion message as a warning.
  const bool warns = SessionSettingsNotices::warnsOf(*mismatch);
  const std::string text =
      warns ? SessionSettingsNotices::hazardMessage(*mismatch) : SessionSettingsNotices::conversionMessage(*mismatch);
  return {{"text", QString::fromStdString(text)}, {"warns", warns}};
}

bool ImportSessionSettingsScreen::templateIsSet() const {
  const auto stored = defaults();
  return stored.templatePath && !stored.templatePath->empty();
}

// Colours follow the stored colour style and cross as doubles. The picked option comes back
// through changeCategory(), which casts it to 32 bits again without loss.
QVariantList ImportSessionSettingsScreen::categoryOptions() const {
  const auto stored = defaults();
  QVariantList options;
  for (const auto& category : stored.categories) {
    options.append(QVariantMap{
        {"name", QString::fromStdString(category.name)},
        {"color", static_cast<double>(RoutingListTexts::categoryColor(stored.naming.colourStyle, category.colorArgb))}});
  }
  return options;
}

QString ImportSessionSettingsScreen::templateTrackSummary() const {
  if (model_.destinationKind() == ImportDestinationKind::trackPreset) {
    // Only the last part of the folder's path is shown: /Presets/Vox appears as Vox.
    const auto folder = ProToolsTrackPresetCatalogue::searchFolder(model_.trackPresetsFolderPath());
    return QString::fromStdString(
        RoutingListTexts::presetSummary(model_.trackPresets().size(), folder.filename().string()));
  }
  return QString::fromStdString(RoutingListTexts::templateSummary(model_.offerableTemplateTracks().size()));
}

QString ImportSessionSettingsScreen::routingStatus() const {
  // One snapshot serves both the unanswered count and the total, so the two numbers in the line
  // agree.
  const auto current = tracks();
  return QString::fromStdString(
      RoutingListTexts::statusLine(model_.destinationKind(), model_.unansweredTrackCount(current), current.size()));
}

bool ImportSessionSettingsScreen::routingStatusDone() const {
  return model_.unansweredTrackCount(tracks()) == 0;
}

QString ImportSessionSettingsScreen::prefillFallbackMessage() const {
  // The message names the first substitution in full and gets the total count for the others.
  const auto& fallbacks = model_.prefillReport().fellBackRoutes;
  if (fallbacks.empty()) return {};
  return QString::fromStdString(SessionSettingsNotices::prefillFallbackMessage(
      fallbacks.size(), fallbacks.front().requested, fallbacks.front().resolved));
}

bool ImportSessionSettingsScreen::routesComeFromTemplate() const { return model_.templateIsTheWholeCatalogue(); }

QString ImportSessionSettingsScreen::refreshHelp() const {
  const auto help = routesComeFromTemplate() ? RoutingListTexts::kRefreshHelpFromTemplate : RoutingListTexts::kRefreshHelp;
  return QString::fromUtf8(help.data(), static_cast<qsizetype>(help.size()));
}

int ImportSessionSettingsScreen::trackCount() const { return static_cast<int>(tracks().size()); }

void ImportSessionSettingsScreen::setRescanNotice(const QString& notice) {
  // Setting the same text again sends no signal. The field is written before the signal goes out,
  // so a handler that reads it gets the new value; the alert's setter below works the same way.
  if (notice == rescanNotice_) return;
  rescanNotice_ = notice;
  emit rescanNoticeChanged();
}

void ImportSessionSettingsScreen::setNoSourceAlert(bool shown) {
  if (shown == isShowingNoSourceAlert_) return;
  isShowingNoSourceAlert_ = shown;
  emit noSourceAlertChanged();
}

}  // namespace orvin2

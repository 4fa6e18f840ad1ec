/*
 * Serves the Import & Organize and Export panes from the window's settings store: getters work out
 * what a pane shows at each call, and setters write to the store or ask it to change itself.
 * Nothing is pushed to the panes field by field. The store's signals, the route and folder
 * catalogues, the preset scanner and the template loader report into bump(), which rebuilds the
 * category rows, raises the revision and emits changed(). From construction to destruction the
 * model is also registered with the host, so template commits land in this window's store and not
 * straight in the persisted settings.
 */
#include "Orvin2PanelUI/Screens/Settings/SettingsPanesModel.h"

#include <QMetaObject>

#include <algorithm>
#include <set>

#include "Orvin2PanelUI/Controls/Routing/RouteValues.h"
#include "Orvin2PanelUI/CoreManagers/Settings/ExportCategorySeeding.h"
#include "Orvin2PanelUI/Models/Template/DefaultSessionTemplate.h"
#include "Orvin2PanelUI/PanelCore/SessionFolderCatalogue.h"
#include "Orvin2PanelUI/Screens/Settings/ExportPaneRules.h"
#include "Orvin2PanelUI/Screens/Settings/ImportPaneOptions.h"
#include "Orvin2PanelUI/Screens/Settings/ImportPaneRules.h"
#include "Orvin2PanelUI/Screens/Settings/InstrumentWordFilters.h"
#include "Orvin2PanelUI/Models/Settings/ImportVocabularyDistribution.h"
#include "Orvin2PanelUI/Screens/Settings/NormalizeTargetField.h"
#include "Orvin2PanelUI/Screens/Settings/SessionRouteCatalogue.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsCategoryRows.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsCategoryRowsModel.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsPanesHost.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsStoreObject.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateLoader.h"
#include "Orvin2PanelUI/Screens/Settings/TrackPresetScanner.h"
#include "Orvin2Shared/ProTools/ProToolsTrackPresetLocations.h"

namespace orvin2 {
namespace {

// Takes the length from the view, so the text needs no terminating null; the bytes are read as
// UTF-8.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The order here is the mode index exchanged with the pane: 0 is routing, 1 trackPreset, 2
// matchTemplate. mode(), setMode() and importModeTitle() index this table, and the bound of 3 in
// setMode() has to match its length.
constexpr ImportMode kModes[] = {ImportMode::routing, ImportMode::trackPreset, ImportMode::matchTemplate};

// A set folds repeated ids into one, so a count taken from the result counts categories and not
// mentions.
std::set<std::string> idSet(const QStringList& ids) {
  std::set<std::string> set;
  for (const QString& id : ids) set.insert(id.toStdString());
  return set;
}

// The places of the categories named by `ids` (ids name one category each).
template <typename Category>
std::set<std::size_t> positionsOf(const std::vector<Category>& categories, const QStringList& ids) {
  // Ids that match no category simply yield no position. With categories a, b, c and ids c, a, a,
  // x the result is {0, 2}, in ascending order whatever the order of the ids.
  const std::set<std::string> wanted = idSet(ids);
  std::set<std::size_t> positions;
  for (std::size_t i = 0; i < categories.size(); ++i) {
    if (wanted.contains(categories[i].id)) positions.insert(i);
  }
  return positions;
}

}  // namespace

// The order matters: catalogue, scanner, row models and target field exist before an observer is
// added, because bump() reads the catalogue and fills both row models.
SettingsPanesModel::SettingsPanesModel(SettingsPanesHost& host, SettingsStoreObject& storeObject, QObject* parent)
    : QObject(parent), host_(host), storeObject_(storeObject) {
  // Work handed to this runs later, from the event loop of the thread this model lives in, never
  // inside the call that posts it. Qt discards queued calls still pending when their context
  // object is destroyed, which is why the model itself is the context.
  const SettingsMainThreadPost post = [this](std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
  };
  const auto& deps = host_.dependencies();
  // The template routes are fetched through a callback, so the catalogue sees those stored at the
  // time it asks and not a copy from construction. A missing sessionPath is replaced by a function
  // that returns no path, so the catalogue always gets something it can call.
  catalogue_ = std::make_unique<SessionRouteCatalogue>(SessionRouteCatalogue::Dependencies{
      deps.discovery, [this] { return store().importDefaults().templateRoutes; },
      deps.sessionPath ? deps.sessionPath : [] { return std::optional<std::string>(); }, post});
  // Folder names need both the client and the session callback. With either missing folders_ stays
  // null, so each use of it has to test for that.
  if (deps.folderClient && deps.currentSession) {
    // Called on the read's thread: only posts.
    folders_ = std::make_unique<SessionFolderCatalogue>(deps.folderClient, deps.currentSession,
                                                        [post, this] { post([this] { bump(); }); });
  }
  scanner_ = std::make_unique<TrackPresetScanner>(post);
  // Column names are matched to values by position: updateRows() must list each row's values in
  // exactly this order, and a column added here needs its value at the same place there.
  importRows_ = std::make_unique<SettingsCategoryRowsModel>(
      QList<QByteArray>{"categoryName", "colorArgb", "elementCount", "stripSilence", "routeOptions", "selectedRoute",
                        "templateTrack", "trackPreset"});
  // The same positional agreement holds for the export rows, with four columns.
  exportRows_ = std::make_unique<SettingsCategoryRowsModel>(
      QList<QByteArray>{"categoryName", "colorArgb", "route", "folders"});
  target_ = std::make_unique<NormalizeTargetField>(store().importDefaults().audioNormalize.targetDBFS);
  catalogue_->addObserver([this] { bump(); });
  scanner_->setObserver([this] { bump(); });
  // The loader belongs to the host and outlives this model, so the handle is kept for the
  // destructor to remove the observer. The catalogue and the scanner are owned here and need no
  // such handle.
  loaderObserver_ = host_.loader().addObserver([this] { bump(); });
  host_.loader().attachCatalogue(catalogue_.get());
  // From here on the host's target() answers with this window's store, so a template that finishes
  // reading commits into it.
  host_.paneOpened(*this, storeObject_);
  // The target field and the preset scan are brought up to date before bump(), so whoever reads
  // the model on changed() already finds the new target. The signal doesn't say which import
  // setting changed, so the scan is requested each time, in case the folder or the mode did.
  connect(&storeObject_, &SettingsStoreObject::importDefaultsChanged, this, [this] {
    target_->targetChanged(store().importDefaults().audioNormalize.targetDBFS);
    scanPresets();
    bump();
  });
  connect(&storeObject_, &SettingsStoreObject::exportCategoriesChanged, this, &SettingsPanesModel::bump);
  connect(&storeObject_, &SettingsStoreObject::exportCategorySourceModeChanged, this, &SettingsPanesModel::bump);
  // The first fill calls updateRows() and not bump(): the revision stays as it is and changed() is
  // not emitted during construction.
  scanPresets();
  updateRows();
}

// The loader lives on after the window, so it has to let go of the catalogue and of the observer
// before the members they lead to are destroyed. paneClosed() then sends later commits to the
// persisted settings; the host ignores the call if another model has registered in the meantime.
SettingsPanesModel::~SettingsPanesModel() {
  host_.loader().attachCatalogue(nullptr);
  host_.loader().removeObserver(loaderObserver_);
  host_.paneClosed(*this);
}

// Runs when the pane service is refreshed. Routes are requested only from the idle state, so
// showing the pane again does not restart a read that is under way or done, while folder names are
// requested at each showing.
void SettingsPanesModel::shown() {
  if (catalogue_->state().kind == RouteCatalogueState::State::Kind::idle) catalogue_->refresh();
  if (folders_) folders_->refresh();
}

// The host queues this onto its main-thread object, so it does not run on the publishing thread.
// currentSession can be called without a test because folders_ exists only if that callback was
// given.
void SettingsPanesModel::sessionPublished() {
  catalogue_->sessionPublished();
  if (folders_) folders_->sessionPublished(host_.dependencies().currentSession());
}

// Rows and revision are updated before the signal, so a listener that reads them on changed() gets
// the new state.
void SettingsPanesModel::bump() {
  updateRows();
  ++revision_;
  emit changed();
}

// Builds both row lists anew from the store and hands them over whole; the row models are told the
// result, not what changed.
void SettingsPanesModel::updateRows() {
  const ImportDefaults& defaults = store().importDefaults();
  // The offered routes and their known names are the same for all import rows, so they are worked
  // out once, ahead of the loop.
  const auto& offered = catalogue_->destinationOptions(defaults.categories, defaults.templateRoutes);
  const auto known = SettingsCategoryRows::knownRouteNames(offered);
  std::vector<SettingsCategoryRow> imports;
  imports.reserve(defaults.categories.size());
  for (const ImportCategoryDefault& category : defaults.categories) {
    // Values follow the column order given in the constructor. The colour is widened to 64 bits
    // because an opaque one does not fit a signed 32-bit integer: 0xFF000000 is 4278190080, above
    // the maximum of 2147483647.
    imports.push_back({qs(category.id),
                       {qs(category.name), static_cast<qint64>(category.colorArgb),
                        static_cast<int>(category.instruments.size()), category.stripSilence,
                        routevalues::toList(SettingsCategoryRows::effectiveOptions(category.route, offered, known)),
                        routevalues::toVariant(SettingsCategoryRows::selectedRoute(category.route, offered)),
                        qs(category.templateTrack), qs(category.trackPreset)}});
  }
  importRows_->update(std::move(imports));
  std::vector<SettingsCategoryRow> exports;
  exports.reserve(store().exportCategories().size());
  for (const ExportCategory& category : store().exportCategories()) {
    // Also in the constructor's column order: name, colour, route, folders.
    exports.push_back({qs(category.id),
                       {qs(category.categoryName), static_cast<qint64>(category.colorArgb),
                        routevalues::toVariant(category.routeOutput), routevalues::toStringList(category.folders)}});
  }
  exportRows_->update(std::move(exports));
}

// Const, yet it hands out a mutable store: a const method of this model could change settings
// through it, and the compiler would not object.
SettingsStore& SettingsPanesModel::store() const { return storeObject_.store(); }

bool SettingsPanesModel::isDefaultTemplate() const { return host_.loader().isDefaultTemplate(); }

// Passes the chosen folder, which may be unset, and whether track preset mode is on. Since it runs
// at every change of the import defaults, switching the mode reaches the scanner without a call of
// its own.
void SettingsPanesModel::scanPresets() {
  const ImportDefaults& defaults = store().importDefaults();
  scanner_->scan(defaults.trackPresetsFolderPath, defaults.mode == ImportMode::trackPreset);
}

// ---- Template row ----

QString SettingsPanesModel::templateItem() const {
  // The default template wins over a stored name, so "download" is returned even if templateName
  // is set. Without either the answer is an empty string.
  if (isDefaultTemplate()) return QStringLiteral("download");
  return store().importDefaults().templateName ? QStringLiteral("name") : QString();
}

QString SettingsPanesModel::templateName() const {
  // An unset name and an empty one both come out as an empty string here; templateItem() is what
  // tells them apart.
  return QString::fromStdString(store().importDefaults().templateName.value_or(std::string()));
}

bool SettingsPanesModel::isReading() const { return host_.loader().state().isReading(); }

QString SettingsPanesModel::statusText() const {
  return QString::fromStdString(TemplateLoading::statusText(host_.loader().state()));
}

bool SettingsPanesModel::statusIsWarning() const {
  // A read that failed and one that ended with a warning are shown alike; the other states are not
  // warnings.
  const auto kind = host_.loader().state().kind;
  return kind == TemplateLoading::State::Kind::failed || kind == TemplateLoading::State::Kind::warned;
}

QString SettingsPanesModel::downloadMessage() const {
  return QString::fromStdString(host_.loader().templateDownloadMessage().value_or(std::string()));
}

// No path is given, unlike the read of a picked template file that the host sets up in attach().
// What comes of the load reaches the pane through the loader's observer, not through a return
// value.
void SettingsPanesModel::useCurrentSession() { host_.loader().load(std::nullopt, TemplateCachePolicy::fresh); }
void SettingsPanesModel::downloadDefaultTemplate() { host_.loader().downloadDefaultTemplate(); }

// ---- Import & Organize ----

int SettingsPanesModel::mode() const {
  const ImportMode current = store().importDefaults().mode;
  // The distance from the start of the table is the index, so matchTemplate gives 2. A mode
  // missing from the table would give 3, which setMode() refuses and importModeTitle() answers
  // with an empty string.
  return static_cast<int>(std::find(std::begin(kModes), std::end(kModes), current) - std::begin(kModes));
}

void SettingsPanesModel::setMode(int mode) {
  // Must come before the table is indexed below.
  if (mode < 0 || mode >= 3) return;
  // The pattern of the import setters: copy the whole defaults, change one field, write the copy
  // back. An unchanged value returns early, so the store is not written and nothing is announced
  // for it.
  ImportDefaults defaults = store().importDefaults();
  if (defaults.mode == kModes[mode]) return;
  defaults.mode = kModes[mode];
  store().setImportDefaults(std::move(defaults));
}

QString SettingsPanesModel::modeFootnote() const { return qs(ImportPaneRules::modeFootnote(store().importDefaults().mode)); }

bool SettingsPanesModel::moveIntoMatchingFolders() const { return store().importDefaults().moveIntoMatchingFolders; }

void SettingsPanesModel::setMoveIntoMatchingFolders(bool on) {
  ImportDefaults defaults = store().importDefaults();
  if (defaults.moveIntoMatchingFolders == on) return;
  defaults.moveIntoMatchingFolders = on;
  store().setImportDefaults(std::move(defaults));
}

bool SettingsPanesModel::showsMissingSourceWarning() const {
  return ImportPaneRules::showsMissingSourceWarning(store().importDefaults(), isDefaultTemplate());
}

QString SettingsPanesModel::categoriesAction() const {
  // Whether a template is being read is part of the decision, so the answer can change while a
  // read runs; the observer on the loader makes the pane ask again. runCategoriesAction() compares
  // with the exact strings returned here.
  switch (ImportPaneRules::categoriesAction(store().importDefaults(), isDefaultTemplate(), store().canResetCategories(),
                                            isReading())) {
    case ImportPaneRules::CategoriesAction::rebuildFromSession: return QStringLiteral("rebuild");
    case ImportPaneRules::CategoriesAction::restoreDefaults: return QStringLiteral("restore");
    case ImportPaneRules::CategoriesAction::none: break;
  }
  return {};
}

// Decides afresh at the moment of the click and takes no action name from the pane. If the state
// moved on since the button was drawn, what runs is the action valid now, or nothing at all.
void SettingsPanesModel::runCategoriesAction() {
  const QString action = categoriesAction();
  if (action == QLatin1String("rebuild")) {
    useCurrentSession();
  } else if (action == QLatin1String("restore")) {
    store().resetCategoriesToDefaults();
    // The loader keeps its message apart from the store, so resetting the categories alone would
    // leave it showing.
    host_.loader().clearMessage();
  }
}

bool SettingsPanesModel::allStripSilence() const { return ImportPaneRules::allStripSilence(store().importDefaults()); }

// Collects the ids of all categories and makes one store call, so the change is a single edit and
// not one per category.
void SettingsPanesModel::setAllStripSilence(bool on) {
  std::set<std::string> ids;
  for (const auto& category : store().importDefaults().categories) ids.insert(category.id);
  store().setStripSilence(on, ids);
}

// Text and symbol are both taken from this one result, so the two getters below agree as long as
// the state has not changed between them.
RouteSourceCaptionText SettingsPanesModel::importCaptionText() const {
  const ImportDefaults& defaults = store().importDefaults();
  return routeSourceCaption(catalogue_->state(), ImportPaneRules::presetRouteCount(defaults),
                            defaults.templateRoutes.size());
}

QString SettingsPanesModel::importCaption() const { return QString::fromStdString(importCaptionText().text); }

QString SettingsPanesModel::importCaptionSymbol() const { return QString::fromStdString(importCaptionText().symbol); }

// One map per option. The key is what the pane passes back to chooseOption() together with an
// index.
QVariantList SettingsPanesModel::options() const {
  QVariantList list;
  for (const ImportPaneOption& option : ImportPaneOptions::all(store().importDefaults())) {
    QStringList labels;
    for (const std::string& label : option.labels) labels << QString::fromStdString(label);
    list << QVariantMap{{"key", QString::fromStdString(option.key)},
                        {"title", QString::fromStdString(option.title)},
                        {"labels", labels},
                        {"chosen", option.chosen},
                        {"current", QString::fromStdString(option.currentLabel)},
                        {"help", QString::fromStdString(option.help)}};
  }
  return list;
}

void SettingsPanesModel::chooseOption(const QString& key, int index) {
  const ImportDefaults chosen = ImportPaneOptions::choosing(store().importDefaults(), key.toStdString(), index);
  // choosing() returns complete defaults, so the comparison covers every field that takes part in
  // equality; picking what is already chosen writes nothing.
  if (!(chosen == store().importDefaults())) store().setImportDefaults(chosen);
}

bool SettingsPanesModel::normalizeEnabled() const { return store().importDefaults().audioNormalize.isEnabled; }

void SettingsPanesModel::setNormalizeEnabled(bool on) {
  ImportDefaults defaults = store().importDefaults();
  if (defaults.audioNormalize.isEnabled == on) return;
  defaults.audioNormalize.isEnabled = on;
  store().setImportDefaults(std::move(defaults));
}

bool SettingsPanesModel::scalesWaveform() const { return store().importDefaults().audioNormalize.scalesWaveform; }

void SettingsPanesModel::setScalesWaveform(bool on) {
  ImportDefaults defaults = store().importDefaults();
  if (defaults.audioNormalize.scalesWaveform == on) return;
  defaults.audioNormalize.scalesWaveform = on;
  store().setImportDefaults(std::move(defaults));
}

QString SettingsPanesModel::targetText() const { return QString::fromStdString(target_->text()); }

void SettingsPanesModel::targetTyped(const QString& text) {
  // The field takes the text first and returns a number only if it has one to offer. Otherwise the
  // stored target stays as it was while the user goes on typing.
  const std::optional<float> value = target_->typed(text.toStdString());
  if (value && *value != store().importDefaults().audioNormalize.targetDBFS) {
    ImportDefaults defaults = store().importDefaults();
    defaults.audioNormalize.targetDBFS = *value;
    store().setImportDefaults(std::move(defaults));
  }
  // Needed even if nothing was written: the field's text may have changed, and no store signal
  // would report that.
  bump();
}

// The field gets the stored target to settle on; the store itself is not written here, since
// targetTyped() has already stored what was usable.
void SettingsPanesModel::targetSubmitted() {
  target_->submitted(store().importDefaults().audioNormalize.targetDBFS);
  bump();
}

// Gaining and losing focus both go through here, again with the stored target at hand, and the
// bump makes the pane read targetText() again.
void SettingsPanesModel::targetFocusChanged(bool focused) {
  target_->focusChanged(focused, store().importDefaults().audioNormalize.targetDBFS);
  bump();
}

QString SettingsPanesModel::presetFolderLabel() const {
  return QString::fromStdString(ImportPaneRules::presetFolderLabel(store().importDefaults().trackPresetsFolderPath));
}

QString SettingsPanesModel::presetFolderHelp() const {
  return QString::fromStdString(ImportPaneRules::shownPresetFolder(store().importDefaults().trackPresetsFolderPath).string()) +
         QStringLiteral("\nPick a different folder for your Pro Tools Track Presets (.ptxp).");
}

bool SettingsPanesModel::hasCustomPresetFolder() const {
  return store().importDefaults().trackPresetsFolderPath.has_value();
}

QString SettingsPanesModel::presetsFoundNote() const {
  // With no note for the number of presets found, the pane gets an empty string.
  return QString::fromStdString(ImportPaneRules::presetsFoundNote(scanner_->presets().size()).value_or(std::string()));
}

bool SettingsPanesModel::showsRecallWarning() const {
  // Weighs the chosen folder against the one Pro Tools builds its preset menu from.
  return ImportPaneRules::needsRecallWarning(store().importDefaults().trackPresetsFolderPath,
                                             ProToolsTrackPresetLocations::menuRoot());
}

QStringList SettingsPanesModel::presetNames() const {
  QStringList names;
  for (const auto& preset : scanner_->presets()) names << QString::fromStdString(preset.name);
  return names;
}

void SettingsPanesModel::setPresetFolder(const QUrl& folder) {
  // Only file URLs name a folder on this machine. An empty URL has no file scheme either, so it is
  // ignored as well and the current folder stays.
  if (!folder.isLocalFile()) return;
  ImportDefaults defaults = store().importDefaults();
  defaults.trackPresetsFolderPath = folder.toLocalFile().toStdString();
  store().setImportDefaults(std::move(defaults));
}

void SettingsPanesModel::resetPresetFolder() {
  ImportDefaults defaults = store().importDefaults();
  // An unset path is what stands for the default folder, so with none set there is nothing to
  // reset and no write.
  if (!defaults.trackPresetsFolderPath) return;
  defaults.trackPresetsFolderPath.reset();
  store().setImportDefaults(std::move(defaults));
}

// ---- Import categories ----

QObject* SettingsPanesModel::importRows() const { return importRows_.get(); }

// The pointer leads into the store's own list and holds only until that list is changed or
// replaced. Callers use it at once, or copy what they need before they write. An unknown id gives
// null.
const ImportCategoryDefault* SettingsPanesModel::importCategory(const QString& id) const {
  const std::string key = id.toStdString();
  for (const ImportCategoryDefault& category : store().importDefaults().categories) {
    if (category.id == key) return &category;
  }
  return nullptr;
}

// Shared path of the single-category edits. The edit works on a copy of the defaults and returns
// whether to keep it: true writes the copy back, false drops it, so the store never sees a
// half-made change. An id without a category does nothing, which covers a row removed in the
// meantime.
template <typename Edit>
void SettingsPanesModel::editImportCategory(const QString& id, Edit edit) {
  ImportDefaults defaults = store().importDefaults();
  const std::string key = id.toStdString();
  for (ImportCategoryDefault& category : defaults.categories) {
    if (category.id != key) continue;
    // The move empties the list that category refers into, so nothing may touch it afterwards; the
    // return follows directly.
    if (edit(category)) store().setImportDefaults(std::move(defaults));
    return;
  }
}

void SettingsPanesModel::setImportName(const QString& id, const QString& name) {
  // Reports a change even for the same text, so the store is written at each call, unlike the
  // colour below.
  editImportCategory(id, [&](ImportCategoryDefault& category) {
    category.name = name.toStdString();
    return true;
  });
}

void SettingsPanesModel::setImportColor(const QString& id, qint64 argb) {
  editImportCategory(id, [&](ImportCategoryDefault& category) {
    // Keeps the low 32 bits, so 4278190080 and its signed reading -16777216 both become 0xFF000000
    // and compare equal to the stored colour.
    const auto colour = static_cast<std::uint32_t>(argb);
    if (category.colorArgb == colour) return false;
    category.colorArgb = colour;
    return true;
  });
}

void SettingsPanesModel::setImportRoute(const QString& id, const QVariant& route) {
  editImportCategory(id, [&](ImportCategoryDefault& category) {
    // The picker's value is converted first and then put into the form a category stores, which
    // need not be the form the picker shows.
    category.route = SettingsCategoryRows::storedRoute(routevalues::fromVariant(route));
    return true;
  });
}

QVariantList SettingsPanesModel::templateTrackOptions() const {
  QVariantList tracks;
  // Only the template's audio tracks are offered, so the kind is the same for each entry.
  for (const auto& track : store().importDefaults().templateAudioTracks()) {
    tracks << QVariantMap{{"name", QString::fromStdString(track.name)}, {"kind", QStringLiteral("audio")}};
  }
  return tracks;
}

QVariantList SettingsPanesModel::trackPresetOptions() const {
  QVariantList presets;
  for (const auto& preset : scanner_->presets()) {
    // A preset that lies in no subfolder gets an empty folder string, so the key is present in
    // every map.
    presets << QVariantMap{{"name", QString::fromStdString(preset.name)},
                           {"folder", preset.folder ? QString::fromStdString(*preset.folder) : QString()}};
  }
  return presets;
}

void SettingsPanesModel::setImportTemplateTrack(const QString& id, const QString& name) {
  editImportCategory(id, [&](ImportCategoryDefault& category) {
    // The track is stored by name, and an empty name is kept as an empty string.
    category.templateTrack = name.toStdString();
    return true;
  });
}

void SettingsPanesModel::setImportTrackPreset(const QString& id, const QString& name) {
  editImportCategory(id, [&](ImportCategoryDefault& category) {
    category.trackPreset = name.toStdString();
    return true;
  });
}

void SettingsPanesModel::setImportStripSilence(const QString& id, bool on, const QStringList& selectedIds) {
  // Checked first because the selection could still hold valid rows: a switch on a row that is
  // gone must not change the others.
  if (importCategory(id) == nullptr) return;
  store().setStripSilence(on, SettingsCategoryRows::stripSilenceTargets(id.toStdString(), idSet(selectedIds)));
}

// The keys are the field names setStripParam() accepts, so a value can be sent back under the key
// it came with. The minimum duration is stored in seconds and shown in milliseconds: 0.25 becomes
// 250.
QVariantMap SettingsPanesModel::stripParams(const QString& id) const {
  const ImportCategoryDefault* category = importCategory(id);
  if (category == nullptr) return {};
  const StripSilenceParams& params = category->stripParams;
  return {{"threshold", StripSilenceFields::shown(params.thresholdDBFS)},
          {"minimumMs", StripSilenceFields::shown(params.minDurationSeconds * 1000)},
          {"startPadMs", StripSilenceFields::shown(params.startPadMs)},
          {"endPadMs", StripSilenceFields::shown(params.endPadMs)}};
}

void SettingsPanesModel::setStripParam(const QString& id, const QString& field, double value) {
  editImportCategory(id, [&](ImportCategoryDefault& category) {
    StripSilenceParams& params = category.stripParams;
    // Out-of-range input is pulled to the nearest limit and not refused: -5 milliseconds is stored
    // as 0.
    const auto clamped = [value](double lo, double hi) { return std::clamp(value, lo, hi); };
    if (field == QLatin1String("threshold")) {
      params.thresholdDBFS = static_cast<float>(clamped(StripSilenceFields::kThresholdMin, StripSilenceFields::kThresholdMax));
    } else if (field == QLatin1String("minimumMs")) {
      // Clamped in milliseconds first and converted to seconds after, since the limit is in
      // milliseconds; 250 is stored as 0.25.
      params.minDurationSeconds = clamped(0, StripSilenceFields::kMillisecondsMax) / 1000.0;
    } else if (field == QLatin1String("startPadMs")) {
      params.startPadMs = clamped(0, StripSilenceFields::kMillisecondsMax);
    } else if (field == QLatin1String("endPadMs")) {
      params.endPadMs = clamped(0, StripSilenceFields::kMillisecondsMax);
    } else {
      // An unknown field name discards the copy, so nothing is written.
      return false;
    }
    return true;
  });
}

void SettingsPanesModel::applyStripParams(const QString& id, const QStringList& selectedIds) {
  const ImportCategoryDefault* category = importCategory(id);
  if (category == nullptr) return;
  // A copy, because category points into the list that the store is about to change. The row it
  // came from needs no place in the selection, as it already has these values.
  const StripSilenceParams params = category->stripParams;
  store().applyStripParams(params, idSet(selectedIds));
}

QString SettingsPanesModel::importModeTitle(int mode) {
  // Any index is accepted, including the 3 that mode() gives for a mode outside the table; the
  // bounds test comes before the lookup.
  return mode >= 0 && mode < static_cast<int>(std::size(kModes)) ? qs(platform::label(kModes[mode])) : QString();
}

QString SettingsPanesModel::exportModeTitleOf(const QString& mode) {
  // The text has to be a raw value of the enum; anything else has no title and gives an empty
  // string.
  const auto source = platform::fromRawValue<ExportCategorySourceMode>(mode.toStdString());
  return source ? qs(ExportPaneRules::modeTitle(*source)) : QString();
}

QString SettingsPanesModel::stripApplyLabel(int selectedCount) {
  // Raised to 0 before the cast, because a negative count would turn into a huge unsigned number.
  return QString::fromStdString(StripSilenceFields::applyLabel(static_cast<std::size_t>(std::max(selectedCount, 0))));
}

QVariantList SettingsPanesModel::claimedWords(const QString& id, const QString& query) const {
  const ImportCategoryDefault* category = importCategory(id);
  if (category == nullptr) return {};
  QVariantList words;
  // The query narrows the list, so its length can be less than claimedCount(), which counts all
  // words of the category.
  for (const InstrumentType& word : InstrumentWordFilters::claimed(category->instruments, query.toStdString())) {
    words << QVariantMap{{"id", QString::fromStdString(word.id)},
                         {"name", QString::fromStdString(word.name)},
                         {"isCustom", word.isCustom}};
  }
  return words;
}

int SettingsPanesModel::claimedCount(const QString& id) const {
  const ImportCategoryDefault* category = importCategory(id);
  return category != nullptr ? static_cast<int>(category->instruments.size()) : 0;
}

QVariantList SettingsPanesModel::libraryFamilies(const QString& id, const QString& query) const {
  const ImportCategoryDefault* category = importCategory(id);
  if (category == nullptr) return {};
  QVariantList families;
  for (const auto& family : InstrumentWordFilters::library(category->instruments, query.toStdString())) {
    QVariantList words;
    for (const std::string& canonical : family.canonicals) {
      const std::string display = InstrumentWordFilters::displayForm(canonical);
      // The word is built the same way as in claimLibraryWord(), with the canonical form as id and
      // its display form as name, so the lookup and a later claim speak of the same word. The
      // owner stays empty if the store names no category. This is one lookup per listed word at
      // each call.
      const auto owner = store().importCategoryClaiming(InstrumentType{canonical, display, false}, category->id);
      words << QVariantMap{{"word", QString::fromStdString(canonical)},
                           {"display", QString::fromStdString(display)},
                           {"owner", QString::fromStdString(owner.value_or(std::string()))}};
    }
    families << QVariantMap{{"name", QString::fromStdString(family.name)}, {"words", words}};
  }
  return families;
}

bool SettingsPanesModel::canFillFromName(const QString& id) const {
  const ImportCategoryDefault* category = importCategory(id);
  // Filling is offered only if the name yields at least one word, so the button does not appear
  // for a name that would add nothing.
  return category != nullptr && !ImportVocabularyDistribution::vocabulary(category->name, {}).empty();
}

void SettingsPanesModel::fillFromName(const QString& id) { store().fillImportCategoryInstruments(id.toStdString()); }

void SettingsPanesModel::stopClaiming(const QString& id, const QString& wordId) {
  editImportCategory(id, [&](ImportCategoryDefault& category) {
    const std::string key = wordId.toStdString();
    // Words are matched by id, not by the name shown. The edit counts as a change even if no word
    // had that id.
    std::erase_if(category.instruments, [&](const InstrumentType& word) { return word.id == key; });
    return true;
  });
}

void SettingsPanesModel::claimLibraryWord(const QString& id, const QString& word) {
  const std::string canonical = word.toStdString();
  store().claimImportInstrument(InstrumentType{canonical, InstrumentWordFilters::displayForm(canonical), false},
                                id.toStdString());
}

void SettingsPanesModel::claimOwnWord(const QString& id, const QString& text) {
  // Surrounding blanks go first, so "  kick  " is claimed as "kick" and a text of blanks alone
  // claims nothing. The trimmed text serves as both id and name, and the last flag marks the word
  // as custom.
  const std::string trimmed = text.trimmed().toStdString();
  if (trimmed.empty()) return;
  store().claimImportInstrument(InstrumentType{trimmed, trimmed, true}, id.toStdString());
}

void SettingsPanesModel::addImportCategory() { store().addImportCategory(); }

bool SettingsPanesModel::canRemoveImportRows(const QStringList& ids) const {
  // Counts rows that exist, not ids passed in: a, a and an unknown x out of three categories ask
  // about removing one of three.
  return SettingsCategoryRows::canRemove(positionsOf(store().importDefaults().categories, ids).size(),
                                         store().importDefaults().categories.size());
}

void SettingsPanesModel::removeImportRows(const QStringList& ids) {
  ImportDefaults defaults = store().importDefaults();
  // The positions are taken from the same copy they are applied to, so they cannot point at the
  // wrong rows. No value means the removal is refused, and the store is left alone.
  if (auto kept = SettingsCategoryRows::removing(defaults.categories, positionsOf(defaults.categories, ids))) {
    defaults.categories = std::move(*kept);
    store().setImportDefaults(std::move(defaults));
  }
}

bool SettingsPanesModel::canMoveImportRow(const QString& id, int offset) const {
  const auto& categories = store().importDefaults().categories;
  const std::set<std::size_t> at = positionsOf(categories, {id});
  // Tries the move on the current list and throws the result away, so the button is enabled by the
  // same rule that moveImportRow() follows.
  return !at.empty() && SettingsCategoryRows::moving(categories, *at.begin(), offset).has_value();
}

void SettingsPanesModel::moveImportRow(const QString& id, int offset) {
  ImportDefaults defaults = store().importDefaults();
  const std::set<std::size_t> at = positionsOf(defaults.categories, {id});
  if (at.empty()) return;
  // No value means the row cannot move by that offset, and the order stays as stored.
  if (auto moved = SettingsCategoryRows::moving(defaults.categories, *at.begin(), offset)) {
    defaults.categories = std::move(*moved);
    store().setImportDefaults(std::move(defaults));
  }
}

// ---- Export ----

QString SettingsPanesModel::exportModeTitle() const { return qs(ExportPaneRules::modeTitle(store().exportCategorySourceMode())); }
QString SettingsPanesModel::exportModeFootnote() const {
  return qs(ExportPaneRules::modeFootnote(store().exportCategorySourceMode()));
}
QString SettingsPanesModel::exportCategoriesFootnote() const {
  return qs(ExportPaneRules::categoriesFootnote(store().exportCategorySourceMode()));
}
QString SettingsPanesModel::referenceColumnTitle() const {
  return qs(ExportPaneRules::referenceColumnTitle(store().exportCategorySourceMode()));
}
QString SettingsPanesModel::exportTableHelp() const { return qs(ExportPaneRules::tableHelp(store().exportCategorySourceMode())); }

bool SettingsPanesModel::offersExportRebuild() const {
  // Asked of the import defaults, not the export categories, because what would be rebuilt from is
  // the template they hold.
  return ExportPaneRules::offersRebuild(store().importDefaults(), isDefaultTemplate(), isReading());
}

RouteSourceCaptionText SettingsPanesModel::exportCaptionText() const {
  // Shares the caption rule with the import pane; only the preset routes are counted from the
  // export categories instead.
  return routeSourceCaption(catalogue_->state(), ExportPaneRules::presetRouteCount(store().exportCategories()),
                            store().importDefaults().templateRoutes.size());
}

QString SettingsPanesModel::exportCaption() const { return QString::fromStdString(exportCaptionText().text); }

QString SettingsPanesModel::exportCaptionSymbol() const { return QString::fromStdString(exportCaptionText().symbol); }

QObject* SettingsPanesModel::exportRows() const { return exportRows_.get(); }

QVariantList SettingsPanesModel::exportRouteOptions() const {
  // Options are drawn from three places: routes the categories already use, routes the catalogue
  // has read, and routes stored with the template.
  return routevalues::toList(ExportCategorySeeding::routingSourceOptions(store().exportCategories(), catalogue_->routes(),
                                                                         store().importDefaults().templateRoutes));
}

QStringList SettingsPanesModel::exportFolderOptions() const {
  QStringList names;
  // Without a folder catalogue the session's list is simply empty, and the rules can still draw on
  // the import defaults.
  for (const std::string& name : ExportPaneRules::folderOptions(folders_ ? folders_->folders() : std::vector<std::string>{},
                                                                 store().importDefaults())) {
    names << QString::fromStdString(name);
  }
  return names;
}

QString SettingsPanesModel::exportFolderFailure() const {
  // No catalogue means no read was tried, so there is no failure to report; a read without one
  // gives an empty string too.
  if (!folders_) return {};
  const auto failure = folders_->state().failure;
  return failure ? QString::fromStdString(failure->message()) : QString();
}

void SettingsPanesModel::setExportName(const QString& id, const QString& name) {
  // Export edits go to the store by id, one field at a time, where the import setters copy and
  // rewrite the whole defaults.
  store().setCategoryName(id.toStdString(), name.toStdString());
}

void SettingsPanesModel::setExportColor(const QString& id, qint64 argb) {
  const auto colour = static_cast<std::uint32_t>(argb);
  // The same colour again is not written, as for the import rows.
  if (store().categoryColor(id.toStdString()) == colour) return;
  store().setCategoryColor(id.toStdString(), colour);
}

void SettingsPanesModel::setExportRoute(const QString& id, const QVariant& route) {
  store().setCategoryRoute(id.toStdString(), routevalues::fromVariant(route));
}

void SettingsPanesModel::setExportFolders(const QString& id, const QStringList& folders) {
  store().setCategoryFolders(id.toStdString(), routevalues::toStrings(folders));
}

void SettingsPanesModel::addExportCategory() { store().addExportCategory(); }

bool SettingsPanesModel::canRemoveExportRows(const QStringList& ids) const {
  return SettingsCategoryRows::canRemove(positionsOf(store().exportCategories(), ids).size(), store().exportCategories().size());
}

void SettingsPanesModel::removeExportRows(const QStringList& ids) {
  // Works like the import side: a refused removal gives no value, and the stored categories stay
  // as they are.
  if (auto kept = SettingsCategoryRows::removing(store().exportCategories(), positionsOf(store().exportCategories(), ids))) {
    store().setExportCategories(std::move(*kept));
  }
}

}  // namespace orvin2

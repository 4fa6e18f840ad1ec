#include "Orvin2PanelUI/Screens/Settings/SettingsPanesModel.h"

#include <QMetaObject>

#include <algorithm>
#include <set>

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
#include "Orvin2PanelUI/Screens/Settings/SettingsPanesHost.h"
#include "Orvin2PanelUI/Screens/Settings/SettingsStoreObject.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateLoader.h"
#include "Orvin2PanelUI/Screens/Settings/TrackPresetScanner.h"
#include "Orvin2Shared/ProTools/ProToolsTrackPresetLocations.h"

namespace orvin2 {
namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr ImportMode kModes[] = {ImportMode::routing, ImportMode::trackPreset, ImportMode::matchTemplate};

std::set<std::size_t> positionsOf(const QVariantList& rows) {
  std::set<std::size_t> positions;
  for (const QVariant& row : rows) {
    if (row.toInt() >= 0) positions.insert(static_cast<std::size_t>(row.toInt()));
  }
  return positions;
}

}  // namespace

SettingsPanesModel::SettingsPanesModel(SettingsPanesHost& host, SettingsStoreObject& storeObject, QObject* parent)
    : QObject(parent), host_(host), storeObject_(storeObject) {
  const SettingsMainThreadPost post = [this](std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
  };
  const auto& deps = host_.dependencies();
  catalogue_ = std::make_unique<SessionRouteCatalogue>(SessionRouteCatalogue::Dependencies{
      deps.discovery, [this] { return store().importDefaults().templateRoutes; },
      deps.sessionPath ? deps.sessionPath : [] { return std::optional<std::string>(); }, post});
  if (deps.folderClient && deps.currentSession) {
    // Called on the read's thread: only posts.
    folders_ = std::make_unique<SessionFolderCatalogue>(deps.folderClient, deps.currentSession,
                                                        [post, this] { post([this] { bump(); }); });
    folders_->refresh();
  }
  scanner_ = std::make_unique<TrackPresetScanner>(post);
  target_ = std::make_unique<NormalizeTargetField>(store().importDefaults().audioNormalize.targetDBFS);
  catalogue_->addObserver([this] { bump(); });
  scanner_->setObserver([this] { bump(); });
  loaderObserver_ = host_.loader().addObserver([this] { bump(); });
  host_.loader().attachCatalogue(catalogue_.get());
  host_.paneOpened(*this, storeObject_);
  connect(&storeObject_, &SettingsStoreObject::importDefaultsChanged, this, [this] {
    target_->targetChanged(store().importDefaults().audioNormalize.targetDBFS);
    scanPresets();
    bump();
  });
  connect(&storeObject_, &SettingsStoreObject::exportCategoriesChanged, this, &SettingsPanesModel::bump);
  connect(&storeObject_, &SettingsStoreObject::exportCategorySourceModeChanged, this, &SettingsPanesModel::bump);
  scanPresets();
  shown();
}

SettingsPanesModel::~SettingsPanesModel() {
  host_.loader().attachCatalogue(nullptr);
  host_.loader().removeObserver(loaderObserver_);
  host_.paneClosed(*this);
}

void SettingsPanesModel::shown() {
  if (catalogue_->state().kind == RouteCatalogueState::State::Kind::idle) catalogue_->refresh();
}

void SettingsPanesModel::sessionPublished() {
  catalogue_->sessionPublished();
  if (folders_) folders_->sessionPublished(host_.dependencies().currentSession());
}

void SettingsPanesModel::bump() {
  ++revision_;
  emit changed();
}

SettingsStore& SettingsPanesModel::store() const { return storeObject_.store(); }

bool SettingsPanesModel::isDefaultTemplate() const { return host_.loader().isDefaultTemplate(); }

void SettingsPanesModel::scanPresets() {
  const ImportDefaults& defaults = store().importDefaults();
  scanner_->scan(defaults.trackPresetsFolderPath, defaults.mode == ImportMode::trackPreset);
}

// ---- Template row ----

QString SettingsPanesModel::templateItem() const {
  if (isDefaultTemplate()) return QStringLiteral("download");
  return store().importDefaults().templateName ? QStringLiteral("name") : QString();
}

QString SettingsPanesModel::templateName() const {
  return QString::fromStdString(store().importDefaults().templateName.value_or(std::string()));
}

bool SettingsPanesModel::isReading() const { return host_.loader().state().isReading(); }

QString SettingsPanesModel::statusText() const {
  return QString::fromStdString(TemplateLoading::statusText(host_.loader().state()));
}

bool SettingsPanesModel::statusIsWarning() const {
  const auto kind = host_.loader().state().kind;
  return kind == TemplateLoading::State::Kind::failed || kind == TemplateLoading::State::Kind::warned;
}

QString SettingsPanesModel::downloadMessage() const {
  return QString::fromStdString(host_.loader().templateDownloadMessage().value_or(std::string()));
}

void SettingsPanesModel::useCurrentSession() { host_.loader().load(std::nullopt, TemplateCachePolicy::fresh); }
void SettingsPanesModel::downloadDefaultTemplate() { host_.loader().downloadDefaultTemplate(); }

// ---- Import & Organize ----

int SettingsPanesModel::mode() const {
  const ImportMode current = store().importDefaults().mode;
  return static_cast<int>(std::find(std::begin(kModes), std::end(kModes), current) - std::begin(kModes));
}

void SettingsPanesModel::setMode(int mode) {
  if (mode < 0 || mode >= 3) return;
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
  switch (ImportPaneRules::categoriesAction(store().importDefaults(), isDefaultTemplate(), store().canResetCategories(),
                                            isReading())) {
    case ImportPaneRules::CategoriesAction::rebuildFromSession: return QStringLiteral("rebuild");
    case ImportPaneRules::CategoriesAction::restoreDefaults: return QStringLiteral("restore");
    case ImportPaneRules::CategoriesAction::none: break;
  }
  return {};
}

void SettingsPanesModel::runCategoriesAction() {
  const QString action = categoriesAction();
  if (action == QLatin1String("rebuild")) {
    useCurrentSession();
  } else if (action == QLatin1String("restore")) {
    store().resetCategoriesToDefaults();
    host_.loader().clearMessage();
  }
}

bool SettingsPanesModel::allStripSilence() const { return ImportPaneRules::allStripSilence(store().importDefaults()); }

void SettingsPanesModel::setAllStripSilence(bool on) {
  std::set<std::string> ids;
  for (const auto& category : store().importDefaults().categories) ids.insert(category.id);
  store().setStripSilence(on, ids);
}

QString SettingsPanesModel::importCaption() const {
  const ImportDefaults& defaults = store().importDefaults();
  return QString::fromStdString(routeSourceCaption(catalogue_->state(), ImportPaneRules::presetRouteCount(defaults),
                                                   defaults.templateRoutes.size())
                                    .text);
}

QVariantList SettingsPanesModel::options() const {
  QVariantList list;
  for (const ImportPaneOption& option : ImportPaneOptions::all(store().importDefaults())) {
    QStringList labels;
    for (const std::string& label : option.labels) labels << QString::fromStdString(label);
    list << QVariantMap{{"key", QString::fromStdString(option.key)},
                        {"title", QString::fromStdString(option.title)},
                        {"labels", labels},
                        {"chosen", option.chosen},
                        {"current", QString::fromStdString(option.currentLabel)}};
  }
  return list;
}

void SettingsPanesModel::chooseOption(const QString& key, int index) {
  const ImportDefaults chosen = ImportPaneOptions::choosing(store().importDefaults(), key.toStdString(), index);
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
  const std::optional<float> value = target_->typed(text.toStdString());
  if (value && *value != store().importDefaults().audioNormalize.targetDBFS) {
    ImportDefaults defaults = store().importDefaults();
    defaults.audioNormalize.targetDBFS = *value;
    store().setImportDefaults(std::move(defaults));
  }
  bump();
}

void SettingsPanesModel::targetSubmitted() {
  target_->submitted(store().importDefaults().audioNormalize.targetDBFS);
  bump();
}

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
  return QString::fromStdString(ImportPaneRules::presetsFoundNote(scanner_->presets().size()).value_or(std::string()));
}

bool SettingsPanesModel::showsRecallWarning() const {
  return ImportPaneRules::needsRecallWarning(store().importDefaults().trackPresetsFolderPath,
                                             ProToolsTrackPresetLocations::menuRoot());
}

QStringList SettingsPanesModel::presetNames() const {
  QStringList names;
  for (const auto& preset : scanner_->presets()) names << QString::fromStdString(preset.name);
  return names;
}

void SettingsPanesModel::setPresetFolder(const QUrl& folder) {
  if (!folder.isLocalFile()) return;
  ImportDefaults defaults = store().importDefaults();
  defaults.trackPresetsFolderPath = folder.toLocalFile().toStdString();
  store().setImportDefaults(std::move(defaults));
}

void SettingsPanesModel::resetPresetFolder() {
  ImportDefaults defaults = store().importDefaults();
  if (!defaults.trackPresetsFolderPath) return;
  defaults.trackPresetsFolderPath.reset();
  store().setImportDefaults(std::move(defaults));
}

// ---- Import categories ----

QVariantList SettingsPanesModel::importRows() const {
  QVariantList rows;
  const ImportDefaults& defaults = store().importDefaults();
  for (const ImportCategoryDefault& category : defaults.categories) {
    QString destination = QString::fromStdString(category.route);
    if (defaults.mode == ImportMode::trackPreset) destination = QString::fromStdString(category.trackPreset);
    if (defaults.mode == ImportMode::matchTemplate) destination = QString::fromStdString(category.templateTrack);
    rows << QVariantMap{{"id", QString::fromStdString(category.id)},
                        {"name", QString::fromStdString(category.name)},
                        {"route", QString::fromStdString(category.route)},
                        {"destination", destination},
                        {"stripSilence", category.stripSilence},
                        {"colorArgb", static_cast<qint64>(category.colorArgb)},
                        {"elementCount", static_cast<int>(category.instruments.size())}};
  }
  return rows;
}

QStringList SettingsPanesModel::importRouteOptions(int row) const {
  const ImportDefaults& defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return {};
  const auto& offered = catalogue_->destinationOptions(defaults.categories, defaults.templateRoutes);
  QStringList names;
  for (const RouteOutput& route : SettingsCategoryRows::effectiveOptions(
           defaults.categories[static_cast<std::size_t>(row)].route, offered, SettingsCategoryRows::knownRouteNames(offered))) {
    names << QString::fromStdString(RouteOutput::scrubbedName(route.name));
  }
  return names;
}

void SettingsPanesModel::setImportName(int row, const QString& name) {
  ImportDefaults defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return;
  defaults.categories[static_cast<std::size_t>(row)].name = name.toStdString();
  store().setImportDefaults(std::move(defaults));
}

void SettingsPanesModel::setImportColor(int row, qint64 argb) {
  ImportDefaults defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return;
  auto& category = defaults.categories[static_cast<std::size_t>(row)];
  const auto colour = static_cast<std::uint32_t>(argb);
  if (category.colorArgb == colour) return;
  category.colorArgb = colour;
  store().setImportDefaults(std::move(defaults));
}

void SettingsPanesModel::setImportRoute(int row, const QString& route) {
  ImportDefaults defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return;
  std::optional<RouteOutput> chosen;
  if (!route.isEmpty()) chosen = RouteOutput{route.toStdString(), std::nullopt, std::nullopt};
  defaults.categories[static_cast<std::size_t>(row)].route = SettingsCategoryRows::storedRoute(chosen);
  store().setImportDefaults(std::move(defaults));
}

QVariantList SettingsPanesModel::templateTrackOptions() const {
  QVariantList tracks;
  for (const auto& track : store().importDefaults().templateAudioTracks()) {
    tracks << QVariantMap{{"name", QString::fromStdString(track.name)}, {"kind", QStringLiteral("audio")}};
  }
  return tracks;
}

QVariantList SettingsPanesModel::trackPresetOptions() const {
  QVariantList presets;
  for (const auto& preset : scanner_->presets()) {
    presets << QVariantMap{{"name", QString::fromStdString(preset.name)},
                           {"folder", preset.folder ? QString::fromStdString(*preset.folder) : QString()}};
  }
  return presets;
}

void SettingsPanesModel::setImportTemplateTrack(int row, const QString& name) {
  ImportDefaults defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return;
  defaults.categories[static_cast<std::size_t>(row)].templateTrack = name.toStdString();
  store().setImportDefaults(std::move(defaults));
}

void SettingsPanesModel::setImportTrackPreset(int row, const QString& name) {
  ImportDefaults defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return;
  defaults.categories[static_cast<std::size_t>(row)].trackPreset = name.toStdString();
  store().setImportDefaults(std::move(defaults));
}

void SettingsPanesModel::setImportStripSilence(int row, bool on, const QVariantList& selectedRows) {
  ImportDefaults defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return;
  std::set<std::size_t> targets = positionsOf(selectedRows);
  if (!(targets.size() > 1 && targets.count(static_cast<std::size_t>(row)) != 0)) targets = {static_cast<std::size_t>(row)};
  for (std::size_t position : targets) {
    if (position < defaults.categories.size()) defaults.categories[position].stripSilence = on;
  }
  store().setImportDefaults(std::move(defaults));
}

QVariantMap SettingsPanesModel::stripParams(int row) const {
  const ImportDefaults& defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return {};
  const StripSilenceParams& params = defaults.categories[static_cast<std::size_t>(row)].stripParams;
  return {{"threshold", StripSilenceFields::shown(params.thresholdDBFS)},
          {"minimumMs", StripSilenceFields::shown(params.minDurationSeconds * 1000)},
          {"startPadMs", StripSilenceFields::shown(params.startPadMs)},
          {"endPadMs", StripSilenceFields::shown(params.endPadMs)}};
}

void SettingsPanesModel::setStripParam(int row, const QString& field, double value) {
  ImportDefaults defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return;
  StripSilenceParams& params = defaults.categories[static_cast<std::size_t>(row)].stripParams;
  const auto clamped = [value](double lo, double hi) { return std::clamp(value, lo, hi); };
  if (field == QLatin1String("threshold")) {
    params.thresholdDBFS = static_cast<float>(clamped(StripSilenceFields::kThresholdMin, StripSilenceFields::kThresholdMax));
  } else if (field == QLatin1String("minimumMs")) {
    params.minDurationSeconds = clamped(0, StripSilenceFields::kMillisecondsMax) / 1000.0;
  } else if (field == QLatin1String("startPadMs")) {
    params.startPadMs = clamped(0, StripSilenceFields::kMillisecondsMax);
  } else if (field == QLatin1String("endPadMs")) {
    params.endPadMs = clamped(0, StripSilenceFields::kMillisecondsMax);
  } else {
    return;
  }
  store().setImportDefaults(std::move(defaults));
}

void SettingsPanesModel::applyStripParams(int row, const QVariantList& selectedRows) {
  ImportDefaults defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return;
  const StripSilenceParams params = defaults.categories[static_cast<std::size_t>(row)].stripParams;
  const std::set<std::size_t> targets = positionsOf(selectedRows);
  for (std::size_t i = 0; i < defaults.categories.size(); ++i) {
    if (targets.empty() || targets.count(i) != 0) defaults.categories[i].stripParams = params;
  }
  store().setImportDefaults(std::move(defaults));
}

QString SettingsPanesModel::stripApplyLabel(int selectedCount) {
  return QString::fromStdString(StripSilenceFields::applyLabel(static_cast<std::size_t>(std::max(selectedCount, 0))));
}

QVariantList SettingsPanesModel::claimedWords(int row, const QString& query) const {
  const ImportDefaults& defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return {};
  QVariantList words;
  for (const InstrumentType& word :
       InstrumentWordFilters::claimed(defaults.categories[static_cast<std::size_t>(row)].instruments, query.toStdString())) {
    words << QVariantMap{{"id", QString::fromStdString(word.id)},
                         {"name", QString::fromStdString(word.name)},
                         {"isCustom", word.isCustom}};
  }
  return words;
}

int SettingsPanesModel::claimedCount(int row) const {
  const ImportDefaults& defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return 0;
  return static_cast<int>(defaults.categories[static_cast<std::size_t>(row)].instruments.size());
}

QVariantList SettingsPanesModel::libraryFamilies(int row, const QString& query) const {
  const ImportDefaults& defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return {};
  const ImportCategoryDefault& category = defaults.categories[static_cast<std::size_t>(row)];
  QVariantList families;
  for (const auto& family : InstrumentWordFilters::library(category.instruments, query.toStdString())) {
    QVariantList words;
    for (const std::string& canonical : family.canonicals) {
      const std::string display = InstrumentWordFilters::displayForm(canonical);
      const auto owner = store().importCategoryClaiming(InstrumentType{canonical, display, false}, category.id);
      words << QVariantMap{{"word", QString::fromStdString(canonical)},
                           {"display", QString::fromStdString(display)},
                           {"owner", QString::fromStdString(owner.value_or(std::string()))}};
    }
    families << QVariantMap{{"name", QString::fromStdString(family.name)}, {"words", words}};
  }
  return families;
}

bool SettingsPanesModel::canFillFromName(int row) const {
  const ImportDefaults& defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return false;
  return !ImportVocabularyDistribution::vocabulary(defaults.categories[static_cast<std::size_t>(row)].name, {}).empty();
}

void SettingsPanesModel::fillFromName(int row) {
  const ImportDefaults& defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return;
  store().fillImportCategoryInstruments(defaults.categories[static_cast<std::size_t>(row)].id);
}

void SettingsPanesModel::stopClaiming(int row, const QString& id) {
  ImportDefaults defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return;
  auto& words = defaults.categories[static_cast<std::size_t>(row)].instruments;
  const std::string key = id.toStdString();
  words.erase(std::remove_if(words.begin(), words.end(), [&](const InstrumentType& w) { return w.id == key; }), words.end());
  store().setImportDefaults(std::move(defaults));
}

void SettingsPanesModel::claimLibraryWord(int row, const QString& word) {
  const ImportDefaults& defaults = store().importDefaults();
  if (row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return;
  const std::string canonical = word.toStdString();
  store().claimImportInstrument(InstrumentType{canonical, InstrumentWordFilters::displayForm(canonical), false},
                                defaults.categories[static_cast<std::size_t>(row)].id);
}

void SettingsPanesModel::claimOwnWord(int row, const QString& text) {
  const ImportDefaults& defaults = store().importDefaults();
  const std::string trimmed = text.trimmed().toStdString();
  if (trimmed.empty() || row < 0 || static_cast<std::size_t>(row) >= defaults.categories.size()) return;
  store().claimImportInstrument(InstrumentType{trimmed, trimmed, true}, defaults.categories[static_cast<std::size_t>(row)].id);
}

void SettingsPanesModel::addImportCategory() { store().addImportCategory(); }

bool SettingsPanesModel::canRemoveImportRows(const QVariantList& rows) const {
  return SettingsCategoryRows::canRemove(positionsOf(rows).size(), store().importDefaults().categories.size());
}

void SettingsPanesModel::removeImportRows(const QVariantList& rows) {
  ImportDefaults defaults = store().importDefaults();
  if (auto kept = SettingsCategoryRows::removing(defaults.categories, positionsOf(rows))) {
    defaults.categories = std::move(*kept);
    store().setImportDefaults(std::move(defaults));
  }
}

void SettingsPanesModel::moveImportRow(int row, int offset) {
  if (row < 0) return;
  ImportDefaults defaults = store().importDefaults();
  if (auto moved = SettingsCategoryRows::moving(defaults.categories, static_cast<std::size_t>(row), offset)) {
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
  return ExportPaneRules::offersRebuild(store().importDefaults(), isDefaultTemplate(), isReading());
}

QString SettingsPanesModel::exportCaption() const {
  return QString::fromStdString(routeSourceCaption(catalogue_->state(),
                                                   ExportPaneRules::presetRouteCount(store().exportCategories()),
                                                   store().importDefaults().templateRoutes.size())
                                    .text);
}

QVariantList SettingsPanesModel::exportRows() const {
  QVariantList rows;
  for (const ExportCategory& category : store().exportCategories()) {
    QStringList folders;
    for (const std::string& folder : category.folders) folders << QString::fromStdString(folder);
    rows << QVariantMap{{"id", QString::fromStdString(category.id)},
                        {"name", QString::fromStdString(category.categoryName)},
                        {"route", category.routeOutput ? QString::fromStdString(RouteOutput::scrubbedName(category.routeOutput->name))
                                                       : QString()},
                        {"folders", folders},
                        {"colorArgb", static_cast<qint64>(category.colorArgb)}};
  }
  return rows;
}

QStringList SettingsPanesModel::exportRouteOptions() const {
  QStringList names;
  for (const RouteOutput& route : ExportCategorySeeding::routingSourceOptions(
           store().exportCategories(), catalogue_->routes(), store().importDefaults().templateRoutes)) {
    names << QString::fromStdString(RouteOutput::scrubbedName(route.name));
  }
  return names;
}

QStringList SettingsPanesModel::exportFolderOptions() const {
  QStringList names;
  for (const std::string& name : ExportPaneRules::folderOptions(folders_ ? folders_->folders() : std::vector<std::string>{},
                                                                 store().importDefaults())) {
    names << QString::fromStdString(name);
  }
  return names;
}

void SettingsPanesModel::setExportName(int row, const QString& name) {
  std::vector<ExportCategory> categories = store().exportCategories();
  if (row < 0 || static_cast<std::size_t>(row) >= categories.size()) return;
  categories[static_cast<std::size_t>(row)].categoryName = name.toStdString();
  store().setExportCategories(std::move(categories));
}

void SettingsPanesModel::setExportColor(int row, qint64 argb) {
  std::vector<ExportCategory> categories = store().exportCategories();
  if (row < 0 || static_cast<std::size_t>(row) >= categories.size()) return;
  const auto colour = static_cast<std::uint32_t>(argb);
  if (categories[static_cast<std::size_t>(row)].colorArgb == colour) return;
  categories[static_cast<std::size_t>(row)].colorArgb = colour;
  store().setExportCategories(std::move(categories));
}

void SettingsPanesModel::setExportRoute(int row, int option) {
  std::vector<ExportCategory> categories = store().exportCategories();
  if (row < 0 || static_cast<std::size_t>(row) >= categories.size()) return;
  const auto offered = ExportCategorySeeding::routingSourceOptions(categories, catalogue_->routes(),
                                                                   store().importDefaults().templateRoutes);
  std::optional<RouteOutput> chosen;
  if (option >= 0 && static_cast<std::size_t>(option) < offered.size()) chosen = offered[static_cast<std::size_t>(option)];
  categories[static_cast<std::size_t>(row)].routeOutput = chosen;
  store().setExportCategories(std::move(categories));
}

void SettingsPanesModel::setExportFolders(int row, const QStringList& folders) {
  std::vector<ExportCategory> categories = store().exportCategories();
  if (row < 0 || static_cast<std::size_t>(row) >= categories.size()) return;
  std::vector<std::string> names;
  for (const QString& folder : folders) names.push_back(folder.toStdString());
  categories[static_cast<std::size_t>(row)].folders = std::move(names);
  store().setExportCategories(std::move(categories));
}

void SettingsPanesModel::addExportCategory() { store().addExportCategory(); }

bool SettingsPanesModel::canRemoveExportRows(const QVariantList& rows) const {
  return SettingsCategoryRows::canRemove(positionsOf(rows).size(), store().exportCategories().size());
}

void SettingsPanesModel::removeExportRows(const QVariantList& rows) {
  if (auto kept = SettingsCategoryRows::removing(store().exportCategories(), positionsOf(rows))) {
    store().setExportCategories(std::move(*kept));
  }
}

}  // namespace orvin2

/*
 * Holds the working copy of the import defaults, the export categories and their source mode, and
 * passes edits on to the settings manager. An edit usually changes a copy of the current value and
 * hands it to a setter, which marks the field unwritten, arranges its write and tells the
 * observers. Import defaults and export categories wait for a delay that a further edit restarts;
 * the source mode is written at once. Import defaults are merged with the stored ones when
 * written. Destruction cancels waiting writes, so flushPendingChanges must run first if they are
 * to be kept.
 */
#include "Orvin2PanelUI/Screens/Settings/SettingsStore.h"

#include <unordered_set>
#include <utility>

#include "Orvin2PanelUI/CoreManagers/Settings/ExportCategorySeeding.h"
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManaging.h"
#include "Orvin2PanelUI/CoreServices/Presets/ImportPresetCodec.h"
#include "Orvin2PanelUI/Models/Settings/ExportScheme.h"
#include "Orvin2PanelUI/Models/Settings/ImportVocabularyDistribution.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {
namespace {

std::string newCategoryId() { return platform::Uuid::random().text(); }

// Words are compared by this normalised label, so two ids that normalise alike count as the same
// word throughout the claiming code.
std::string normalizedId(const InstrumentType& instrument) {
  return ImportCategoryDefault::normalizedLabel(instrument.id);
}

void removeWords(std::vector<InstrumentType>& words, const std::unordered_set<std::string>& keys) {
  std::erase_if(words, [&](const InstrumentType& word) { return keys.contains(normalizedId(word)); });
}

// Every category without an id, or whose id repeats an earlier one's, gets a fresh id, so that one
// row's edit or removal never reaches another row.
template <typename Category>
void giveEachCategoryItsOwnId(std::vector<Category>& categories) {
  // The first holder of an id keeps it: "a", "", "a" becomes "a", a new id, another new id. Fresh
  // ids pass through the same set, so they are checked for repeats too.
  std::unordered_set<std::string> seen;
  for (Category& category : categories) {
    while (category.id.empty() || !seen.insert(category.id).second) category.id = newCategoryId();
  }
}

}  // namespace

// For 12 import and 8 export categories without an export scheme in the preset this gives "12
// import, 8 export (derived)".
std::string SettingsStore::PresetOutcome::summary() const {
  return std::to_string(importCategoryCount) + " import, " + std::to_string(exportCategoryCount) +
         (exportFromFile ? " export" : " export (derived)");
}

SettingsStore::SettingsStore(SettingsManaging& settings, SettingsWriteTimers& timers,
                             std::function<ImportDefaults()> factoryDefaults)
    : settings_(settings),
      timers_(timers),
      factoryDefaults_(std::move(factoryDefaults)),
      importDefaults_(settings.importDefaults()),
      exportCategories_(settings.exportCategories()),
      sourceMode_(settings.exportCategorySourceMode()) {
  // Ids are filled in before the merge base is copied. Otherwise the new ids would differ from the
  // base and the next write would take them for an edit of the categories.
  giveEachCategoryItsOwnId(importDefaults_.categories);
  importBase_ = importDefaults_;
  giveEachCategoryItsOwnId(exportCategories_);
}

// Cancels the waiting writes without carrying them out. Clearing the flag also turns a timer
// callback that still runs later into a no-op.
SettingsStore::~SettingsStore() {
  *alive_ = false;
  for (const auto& [field, id] : pendingWrites_) timers_.cancel(id);
}

int SettingsStore::addObserver(std::function<void(Field)> observer) {
  const int id = nextObserverId_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void SettingsStore::removeObserver(int id) { observers_.erase(id); }

// Import edits in this class end here. There is no comparison with the old value, so setting an
// equal one still notifies and schedules a write.
void SettingsStore::setImportDefaults(ImportDefaults value) {
  importDefaults_ = std::move(value);
  giveEachCategoryItsOwnId(importDefaults_.categories);
  changed(Field::importDefaults);
}

void SettingsStore::setExportCategories(std::vector<ExportCategory> value) {
  exportCategories_ = std::move(value);
  giveEachCategoryItsOwnId(exportCategories_);
  changed(Field::exportCategories);
}

void SettingsStore::setExportCategorySourceMode(ExportCategorySourceMode value) {
  sourceMode_ = value;
  changed(Field::exportCategorySourceMode);
}

// The field is marked and its write arranged before observers run, so an observer that edits again
// finds consistent bookkeeping. For the source mode the write itself is already done by then.
void SettingsStore::changed(Field field) {
  unwritten_.insert(field);
  scheduleWrite(field);
  // Observers may add or remove observers while they run.
  const auto observers = observers_;
  for (const auto& [id, observer] : observers) observer(field);
}

void SettingsStore::scheduleWrite(Field field) {
  if (field == Field::exportCategorySourceMode) {
    writeNow(field);
    return;
  }
  // Restarts the wait, so a run of quick edits, such as typing a name, ends in one write that
  // carries the last value.
  if (const auto pending = pendingWrites_.find(field); pending != pendingWrites_.end()) {
    timers_.cancel(pending->second);
  }
  // The callback holds only a weak reference to the flag, so it can tell that the store is gone
  // before it touches any member.
  pendingWrites_[field] = timers_.startAfter(kWriteBackDelay, [this, field, alive = std::weak_ptr<bool>(alive_)] {
    const auto token = alive.lock();
    if (!token || !*token) return;
    // This timer has fired, so its id is dropped before writing; an edit made by an observer
    // during the write then starts a new timer instead of cancelling a spent one.
    pendingWrites_.erase(field);
    writeNow(field);
  });
}

void SettingsStore::writeNow(Field field) {
  // Cleared first, so that an edit made by an observer during the write marks the field again and
  // is not lost from the bookkeeping.
  unwritten_.erase(field);
  switch (field) {
    case Field::importDefaults: {
      // Reads the stored value anew at the moment of writing, since another window may have
      // written since importBase_ was taken.
      ImportDefaults merged = mergedImportDefaults(importBase_, importDefaults_, settings_.importDefaults());
      giveEachCategoryItsOwnId(merged.categories);
      settings_.setImportDefaults(merged);
      // What was just stored becomes the base for the next merge. It has to be copied before
      // merged is moved from below.
      importBase_ = merged;
      // Observers are called directly here rather than through changed(), because the merged value
      // is already stored and needs no further write.
      if (merged.encode() != importDefaults_.encode()) {
        // Another window's edits of other fields, shown here too.
        importDefaults_ = std::move(merged);
        const auto observers = observers_;
        for (const auto& [id, observer] : observers) observer(Field::importDefaults);
      }
      break;
    }
    // Written whole, with no merge against the stored list.
    case Field::exportCategories:
      settings_.setExportCategories(exportCategories_);
      break;
    case Field::exportCategorySourceMode:
      settings_.setExportCategorySourceMode(sourceMode_);
      break;
  }
}

// Merges three ways, by top-level key: a key that differs between base and mine takes my value,
// any other keeps the stored one. With base {a:1, b:1}, mine {a:2, b:1} and stored {a:1, b:3} the
// result is {a:2, b:3}. If both sides changed a key, mine wins. Nested values are not merged but
// taken whole.
ImportDefaults SettingsStore::mergedImportDefaults(const ImportDefaults& base, const ImportDefaults& mine,
                                                   const ImportDefaults& stored) {
  const platform::Value baseValue = base.encode();
  const platform::Value mineValue = mine.encode();
  platform::Value result = stored.encode();
  const platform::Dictionary* before = baseValue.dictionaryIf();
  const platform::Dictionary* after = mineValue.dictionaryIf();
  platform::Dictionary* merged = result.dictionaryIf();
  // Without three dictionaries there are no keys to compare, so this window's value is taken
  // entire.
  if (before == nullptr || after == nullptr || merged == nullptr) return mine;
  for (const auto& [key, value] : *after) {
    // A key missing from the base was added by this window and counts as changed.
    const platform::Value* was = before->find(key);
    if (was == nullptr || *was != value) merged->set(key, value);
  }
  // A key that was in the base but is gone from mine was removed here, so it is removed from the
  // stored value as well.
  for (const auto& [key, value] : *before) {
    if (!after->contains(key)) merged->erase(key);
  }
  return platform::decodeValue<ImportDefaults>(result);
}

// Writes the waiting fields without their delay; a field with nothing unwritten is skipped.
void SettingsStore::flushPendingChanges() {
  for (const Field field : {Field::importDefaults, Field::exportCategories, Field::exportCategorySourceMode}) {
    if (unwritten_.contains(field)) writeNow(field);
  }
}

// ---- Import categories ----

void SettingsStore::addImportCategory() {
  ImportCategoryDefault category;
  category.id = newCategoryId();
  category.name = kNewCategoryName;
  category.colorArgb = kNewCategoryColorArgb;
  // Takes the standard strip values except for the two pads, which start at zero in a new
  // category.
  category.stripParams = StripSilenceParams{};
  category.stripParams.startPadMs = 0;
  category.stripParams.endPadMs = 0;
  ImportDefaults next = importDefaults_;
  next.categories.push_back(std::move(category));
  setImportDefaults(std::move(next));
}

void SettingsStore::setStripSilence(bool on, const std::set<std::string>& ids) {
  // An empty set means no category here, unlike in applyStripParams, where it means all of them.
  if (ids.empty()) return;
  ImportDefaults next = importDefaults_;
  for (ImportCategoryDefault& category : next.categories) {
    if (ids.contains(category.id)) category.stripSilence = on;
  }
  setImportDefaults(std::move(next));
}

void SettingsStore::applyStripParams(const StripSilenceParams& params, const std::set<std::string>& ids) {
  ImportDefaults next = importDefaults_;
  for (ImportCategoryDefault& category : next.categories) {
    // With no ids given, the values go to every category. Only the four parameters' struct is
    // copied; each category's stripSilence switch stays as it is.
    if (ids.empty() || ids.contains(category.id)) category.stripParams = params;
  }
  setImportDefaults(std::move(next));
}

// Moves a word to one category: it is taken from all the others first, so after the call no other
// category lists it. An unknown id returns before anything is stored or announced.
void SettingsStore::claimImportInstrument(const InstrumentType& instrument, const std::string& id) {
  ImportDefaults next = importDefaults_;
  // The iterator points into the copy being edited. It stays valid because only the categories'
  // word lists change below, not the list of categories.
  auto target = std::find_if(next.categories.begin(), next.categories.end(),
                             [&](const ImportCategoryDefault& category) { return category.id == id; });
  if (target == next.categories.end()) return;
  const std::string key = normalizedId(instrument);
  for (auto it = next.categories.begin(); it != next.categories.end(); ++it) {
    if (it != target) removeWords(it->instruments, {key});
  }
  const bool held = std::any_of(target->instruments.begin(), target->instruments.end(),
                                [&](const InstrumentType& word) { return normalizedId(word) == key; });
  // A word the category already holds is not added twice, though the result is still stored.
  if (!held) target->instruments.push_back(instrument);
  setImportDefaults(std::move(next));
}

// Gives the name of the first other category that claims the word. The category passed as
// excluding is skipped, so its own claim is not reported as a conflict.
std::optional<std::string> SettingsStore::importCategoryClaiming(const InstrumentType& instrument,
                                                                 const std::string& excluding) const {
  for (const ImportCategoryDefault& category : importDefaults_.categories) {
    if (category.id == excluding) continue;
    if (category.claimsInstrument(instrument.id)) return category.name;
  }
  return std::nullopt;
}

// Adds the words that the vocabulary yields for the category's name and takes them from the other
// categories. Words the category already has are kept, and when the vocabulary yields none,
// nothing is stored.
void SettingsStore::fillImportCategoryInstruments(const std::string& id) {
  ImportDefaults next = importDefaults_;
  auto target = std::find_if(next.categories.begin(), next.categories.end(),
                             [&](const ImportCategoryDefault& category) { return category.id == id; });
  if (target == next.categories.end()) return;
  const std::vector<InstrumentType> words =
      ImportVocabularyDistribution::vocabulary(target->name, importDefaults_.categories);
  if (words.empty()) return;
  std::unordered_set<std::string> keys;
  for (const InstrumentType& word : words) keys.insert(normalizedId(word));
  for (auto it = next.categories.begin(); it != next.categories.end(); ++it) {
    if (it != target) removeWords(it->instruments, keys);
  }
  std::unordered_set<std::string> existing;
  for (const InstrumentType& word : target->instruments) existing.insert(normalizedId(word));
  // The set grows as words are added, so a word that repeats within the vocabulary is also added
  // only once.
  for (const InstrumentType& word : words) {
    if (existing.insert(normalizedId(word)).second) target->instruments.push_back(word);
  }
  setImportDefaults(std::move(next));
}

// Compares only the categories, the template name and the template folders; a difference in just
// the template's paths, routes or tracks does not count.
bool SettingsStore::canResetCategories() const {
  const ImportDefaults factory = factoryDefaults_();
  return importDefaults_.categories != factory.categories || importDefaults_.templateName != factory.templateName ||
         importDefaults_.templateFolders != factory.templateFolders;
}

void SettingsStore::resetCategoriesToDefaults() {
  const ImportDefaults factory = factoryDefaults_();
  ImportDefaults next = importDefaults_;
  // Only the categories and the template fields are replaced; the remaining import defaults keep
  // their current values.
  next.categories = factory.categories;
  next.templatePath = factory.templatePath;
  next.templateName = factory.templateName;
  next.templateSourcePath = factory.templateSourcePath;
  next.templateRoutes = factory.templateRoutes;
  next.templateTracks = factory.templateTracks;
  next.templateFolders = factory.templateFolders;
  setImportDefaults(std::move(next));
  // The export categories are derived again from the factory import categories, replacing any
  // edits to them. The export source mode is left alone.
  setExportCategories(ExportCategorySeeding::fromImportPreset(factory.categories, factory.templateFolders));
}

// ---- Export categories ----

void SettingsStore::addExportCategory() {
  ExportCategory category;
  category.id = newCategoryId();
  category.categoryName = kNewCategoryName;
  category.colorArgb = kNewCategoryColorArgb;
  std::vector<ExportCategory> next = exportCategories_;
  next.push_back(std::move(category));
  setExportCategories(std::move(next));
}

// The pointer refers into the current list, so it must not be kept across an export edit, which
// replaces that list.
const ExportCategory* SettingsStore::exportCategory(const std::string& id) const {
  for (const ExportCategory& category : exportCategories_) {
    if (category.id == id) return &category;
  }
  return nullptr;
}

// The export category setters share this path: copy the list, edit the one match, store the copy.
// Stopping at the first match is enough because ids are unique. An unknown id stores and announces
// nothing.
template <typename Edit>
void SettingsStore::editExportCategory(const std::string& id, Edit edit) {
  std::vector<ExportCategory> next = exportCategories_;
  for (ExportCategory& category : next) {
    if (category.id != id) continue;
    edit(category);
    setExportCategories(std::move(next));
    return;
  }
}

std::string SettingsStore::categoryName(const std::string& id) const {
  const ExportCategory* category = exportCategory(id);
  return category != nullptr ? category->categoryName : std::string();
}

void SettingsStore::setCategoryName(const std::string& id, const std::string& name) {
  editExportCategory(id, [&](ExportCategory& category) { category.categoryName = name; });
}

std::optional<RouteOutput> SettingsStore::categoryRoute(const std::string& id) const {
  const ExportCategory* category = exportCategory(id);
  return category != nullptr ? category->routeOutput : std::nullopt;
}

void SettingsStore::setCategoryRoute(const std::string& id, const std::optional<RouteOutput>& route) {
  editExportCategory(id, [&](ExportCategory& category) { category.routeOutput = route; });
}

std::vector<std::string> SettingsStore::categoryFolders(const std::string& id) const {
  const ExportCategory* category = exportCategory(id);
  return category != nullptr ? category->folders : std::vector<std::string>{};
}

void SettingsStore::setCategoryFolders(const std::string& id, const std::vector<std::string>& folders) {
  editExportCategory(id, [&](ExportCategory& category) { category.folders = folders; });
}

std::uint32_t SettingsStore::categoryColor(const std::string& id) const {
  const ExportCategory* category = exportCategory(id);
  return category != nullptr ? category->colorArgb : kMissingCategoryColorArgb;
}

void SettingsStore::setCategoryColor(const std::string& id, std::uint32_t argb) {
  editExportCategory(id, [&](ExportCategory& category) { category.colorArgb = argb; });
}

// ---- Whole state ----

void SettingsStore::restoreAllDefaults() {
  // The settings manager restores first, and its values are then read back through the setters, so
  // that ids are completed and observers are told of all three fields.
  settings_.restoreDefaults();
  setImportDefaults(settings_.importDefaults());
  setExportCategories(settings_.exportCategories());
  setExportCategorySourceMode(settings_.exportCategorySourceMode());
}

// Encodes the working copy, so edits still waiting for their delayed write are included.
platform::Data SettingsStore::presetData() {
  return ImportPresetCodec::encode(importDefaults_, ExportScheme{exportCategories_, sourceMode_});
}

void SettingsStore::applyPreset(const platform::Data& bytes) { applyPresetWithOutcome(bytes); }

SettingsStore::PresetOutcome SettingsStore::applyPresetWithOutcome(const platform::Data& bytes) {
  // Decoding and deriving come before the first setter, so an exception thrown there leaves the
  // store unchanged.
  ImportPresetCodec::Contents contents = ImportPresetCodec::decode(bytes);
  ImportDefaults adopted = importDefaults_.adoptingPreset(contents.defaults);
  const bool exportFromFile = contents.exportScheme.has_value();
  // A preset without an export scheme gets export categories derived from the adopted import ones.
  // This must happen before adopted is moved into the setter.
  std::vector<ExportCategory> exportCategories =
      exportFromFile ? contents.exportScheme->categories
                     : ExportCategorySeeding::fromImportPreset(adopted.categories, adopted.templateFolders);
  setImportDefaults(std::move(adopted));
  setExportCategories(std::move(exportCategories));
  // A preset without an export scheme carries no source mode, so the current one is kept.
  if (exportFromFile) setExportCategorySourceMode(contents.exportScheme->sourceMode);
  return PresetOutcome{static_cast<int>(importDefaults_.categories.size()),
                       static_cast<int>(exportCategories_.size()), exportFromFile};
}

}  // namespace orvin2

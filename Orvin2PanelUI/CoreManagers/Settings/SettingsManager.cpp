/*
 * Reads and writes the panel's settings as JSON bytes in the defaults domain, decoding and
 * migrating them on each read. Import settings are split over two keys: general fields come from
 * the settings key and template fields from the panel key, and reading and writing both recombine
 * them through withTemplate(). Export categories come from the first source that decodes, ending
 * with a list built from the factory settings. Writes of model values go through storeReplacing(),
 * which first rescues bytes that no longer decode. Construction seeds the panel keys before it
 * migrates folders, and that order matters.
 */
#include "Orvin2PanelUI/CoreManagers/Settings/SettingsManager.h"

#include <exception>
#include <utility>

#include "Orvin2PanelUI/CoreManagers/Settings/ExportCategorySeeding.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Defaults/KeptAside.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {

namespace {

const platform::Logger& generalLog() {
  static const platform::Logger instance("com.varda.Orvin2", "general");
  return instance;
}

// ---- The stored forms ----

template <class T>
T decodeAs(const platform::Decoder& decoder);

template <>
ImportDefaults decodeAs<ImportDefaults>(const platform::Decoder& decoder) {
  return ImportDefaults::decode(decoder);
}

template <>
ExportData decodeAs<ExportData>(const platform::Decoder& decoder) {
  return ExportData::decode(decoder);
}

// One element that fails to decode throws out of the loop, so the whole list counts as unreadable;
// no partial list is returned.
template <>
std::vector<ExportCategory> decodeAs<std::vector<ExportCategory>>(const platform::Decoder& decoder) {
  std::vector<ExportCategory> categories;
  const std::size_t count = decoder.size();
  categories.reserve(count);
  for (std::size_t i = 0; i < count; ++i) categories.push_back(ExportCategory::decode(decoder.element(i)));
  return categories;
}

platform::Value encodeCategories(const std::vector<ExportCategory>& categories) {
  platform::Array array;
  array.reserve(categories.size());
  for (const ExportCategory& category : categories) array.push_back(category.encode());
  return platform::Value(std::move(array));
}

// The compact JSON bytes of `value`; none when it cannot be written as JSON.
std::optional<platform::Data> bytesOf(const platform::Value& value) {
  // Failure becomes an empty result here, and callers then skip their write, so a value that
  // cannot be encoded never replaces a stored one.
  try {
    const std::string text = platform::JsonCoding::write(value);
    return platform::Data(text.begin(), text.end());
  } catch (const std::exception& error) {
    generalLog().error("settings: couldn't encode a value — {}", error.what());
    return std::nullopt;
  }
}

// What went wrong decoding `bytes` as T, or nothing when they decode.
template <class T>
std::optional<std::string> decodingFailure(const platform::Data& bytes) {
  try {
    const platform::Value root = platform::JsonCoding::read(std::string_view(
        reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    (void)decodeAs<T>(platform::Decoder(root));
    return std::nullopt;
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
}

// The stored bytes decoded as T; none, logged, when they do not decode. The bytes stay.
template <class T>
std::optional<T> decoded(const platform::Data& bytes, std::string_view key) {
  try {
    const platform::Value root = platform::JsonCoding::read(std::string_view(
        reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return decodeAs<T>(platform::Decoder(root));
  } catch (const std::exception& error) {
    generalLog().error("settings: '{}' is unreadable ({} bytes) — falling back to defaults: {}", key, bytes.size(),
                       error.what());
    return std::nullopt;
  }
}

}  // namespace

SettingsManager::SettingsManager(Dependencies dependencies)
    : defaults_(dependencies.defaults),
      defaultTemplate_(dependencies.defaultTemplate),
      paletteCells_(std::move(dependencies.paletteCells)) {
  // Seeding comes first because the folder migration looks at the panel's categories. Run the
  // other way round, a domain holding just the baseline list would be marked as seeded before its
  // panel list existed.
  seedPanelTemplate();
  migrateExportFolderSeedIfNeeded();
}

bool SettingsManager::isSettingsKey(std::string_view key) {
  // The prefix covers the shared settings keys; the panel and export keys lie outside it and must
  // be listed one by one. A new key outside the prefix needs adding here, or PanelSettingsStore
  // will not announce its changes.
  return key.starts_with(kSettingsPrefix) || key == kPanelImportDefaultsKey || key == kPanelExportCategoriesKey ||
         key == kExportFoldersSeededKey || key == kRestoreShippedFavoritesKey;
}

// Argument order matters: the first gives the template fields, the second everything else.
// Swapping them still compiles and exchanges the two halves.
ImportDefaults SettingsManager::withTemplate(const ImportDefaults& of, const ImportDefaults& onto) {
  ImportDefaults combined = onto;
  combined.templatePath = of.templatePath;
  combined.templateName = of.templateName;
  combined.templateSourcePath = of.templateSourcePath;
  combined.templateTracks = of.templateTracks;
  combined.templateFolders = of.templateFolders;
  combined.templateRoutes = of.templateRoutes;
  combined.categories = of.categories;
  return combined;
}

// ---- Import settings ----

ImportDefaults SettingsManager::migrated(ImportDefaults settings) const {
  // Each step works on the result of the one before. An unset palette function gives a
  // default-constructed palette, since calling an empty std::function would throw.
  settings = ImportDefaults::migratingSeedVocabularies(settings);
  settings = ImportDefaults::migratingRouteTags(settings);
  settings = ImportDefaults::migratingForeignColours(settings, paletteCells_ ? paletteCells_() : ProToolsPalette::Palette());
  return defaultTemplate_.migratingLegacyReference(settings);
}

const ImportDefaults& SettingsManager::factoryDefaults() const {
  // If working out the settings throws, call_once leaves the flag unset and the next call tries
  // again. Once filled, the value is not reassigned, so the returned reference holds for the
  // manager's life.
  std::call_once(factoryOnce_, [this] { factory_ = ImportDefaults::factoryDefaults(defaultTemplate_.content()); });
  return *factory_;
}

ImportDefaults SettingsManager::colourMappedFactoryDefaults() const {
  // The palette is applied on each call and not cached with the factory settings, so a changed
  // palette takes effect at the next read.
  return ImportDefaults::migratingForeignColours(factoryDefaults(),
                                                 paletteCells_ ? paletteCells_() : ProToolsPalette::Palette());
}

std::optional<ImportDefaults> SettingsManager::storedImportDefaults(std::string_view key) const {
  const std::optional<platform::Data> bytes = defaults_.data(key);
  // An absent key gives none, letting the caller choose its fallback, whereas unreadable bytes
  // give migrated factory settings. A caller thus sees a value whenever bytes are stored, readable
  // or not.
  if (!bytes) return std::nullopt;
  std::optional<ImportDefaults> settings = decoded<ImportDefaults>(*bytes, key);
  return migrated(settings ? std::move(*settings) : factoryDefaults());
}

ImportDefaults SettingsManager::importDefaults() const {
  ImportDefaults base = storedImportDefaults(kSettingsImportDefaultsKey).value_or(colourMappedFactoryDefaults());
  // If the settings key holds general fields A with template X and the panel key holds B with
  // template Y, the result is A with Y. Without a panel value it is A with X.
  const std::optional<ImportDefaults> panel = storedImportDefaults(kPanelImportDefaultsKey);
  return panel ? withTemplate(*panel, base) : base;
}

void SettingsManager::setImportDefaults(const ImportDefaults& settings) {
  const std::optional<platform::Data> whole = bytesOf(settings.encode());
  if (!whole) return;
  // The panel key is written first, and the shared key is not touched when that fails.
  if (!storeReplacing<ImportDefaults>(kPanelImportDefaultsKey, *whole)) return;
  // The settings key takes the new general fields and keeps its own template fields.
  const ImportDefaults base = storedImportDefaults(kSettingsImportDefaultsKey).value_or(colourMappedFactoryDefaults());
  // Here base supplies the template fields and the new settings the rest. Saving general B with
  // template Y over a shared A with X leaves the shared key holding B with X, while the panel key
  // holds B with Y whole.
  if (const auto shared = bytesOf(withTemplate(base, settings).encode())) {
    storeReplacing<ImportDefaults>(kSettingsImportDefaultsKey, *shared);
  }
}

// ---- Export settings ----

std::optional<std::vector<ExportCategory>> SettingsManager::storedCategories(std::string_view key) const {
  const std::optional<platform::Data> bytes = defaults_.data(key);
  if (!bytes) return std::nullopt;
  return decoded<std::vector<ExportCategory>>(*bytes, key);
}

std::vector<ExportCategory> SettingsManager::exportCategories() const {
  // A stored empty list still counts as a value, so a user who removed all categories gets none
  // back and not the baseline. Absent or unreadable bytes move on to the next source.
  if (auto panel = storedCategories(kPanelExportCategoriesKey)) return ExportCategorySeeding::migratingRouteTags(*panel);
  if (auto baseline = storedCategories(kSettingsExportCategoriesKey)) {
    return ExportCategorySeeding::migratingRouteTags(*baseline);
  }
  const ImportDefaults& factory = factoryDefaults();
  return ExportCategorySeeding::fromImportPreset(factory.categories, factory.templateFolders);
}

void SettingsManager::setExportCategories(const std::vector<ExportCategory>& categories) {
  // The baseline under the settings key is left alone, which is what lets a restore return to it.
  if (const auto bytes = bytesOf(encodeCategories(categories))) {
    storeReplacing<std::vector<ExportCategory>>(kPanelExportCategoriesKey, *bytes);
  }
}

ExportData SettingsManager::defaultExportData() const {
  if (const std::optional<platform::Data> bytes = defaults_.data(kDefaultExportDataKey)) {
    if (auto data = decoded<ExportData>(*bytes, kDefaultExportDataKey)) return std::move(*data);
  }
  return ExportData{};
}

void SettingsManager::setDefaultExportData(const ExportData& data) {
  if (const auto bytes = bytesOf(data.encode())) storeReplacing<ExportData>(kDefaultExportDataKey, *bytes);
}

ExportCategorySourceMode SettingsManager::exportCategorySourceMode() const {
  const std::optional<platform::Value> stored = defaults_.object(kSourceModeKey);
  // A value of another kind gives a null text, and that, an absent key or any unknown word all
  // read as routing. The pointer refers into `stored`, which must stay alive until the comparison.
  const std::string* text = stored ? stored->stringIf() : nullptr;
  return text != nullptr && *text == "folders" ? ExportCategorySourceMode::folders : ExportCategorySourceMode::routing;
}

void SettingsManager::setExportCategorySourceMode(ExportCategorySourceMode mode) {
  store(kSourceModeKey, platform::Value(mode == ExportCategorySourceMode::folders ? "folders" : "routing"));
}

// ---- Seeding, restore and the favourites flag ----

void SettingsManager::seedPanelTemplate() {
  for (const auto& [panelKey, settingsKey] : {std::pair{kPanelImportDefaultsKey, kSettingsImportDefaultsKey},
                                              std::pair{kPanelExportCategoriesKey, kSettingsExportCategoriesKey}}) {
    // Presence is enough: a panel value that is there but unreadable is not overwritten by
    // seeding.
    if (defaults_.data(panelKey)) continue;
    if (std::optional<platform::Data> bytes = defaults_.data(settingsKey)) store(panelKey, platform::Value(std::move(*bytes)));
  }
}

void SettingsManager::migrateExportFolderSeedIfNeeded() {
  if (defaults_.boolValue(kExportFoldersSeededKey)) return;
  // With neither list stored there is nothing to seed, since exportCategories() then builds one
  // from the factory settings with folders already matched.
  if (!defaults_.data(kPanelExportCategoriesKey)) {
    store(kExportFoldersSeededKey, platform::Value(true));
    return;
  }
  const std::vector<ProToolsTemplateContent::Folder> folders = importDefaults().templateFolders;
  // Stays pending until the panel's template has folders to seed from.
  if (folders.empty()) return;
  // Set before the categories are written, so that folders the user clears later are not filled in
  // again at the next start. The key lies outside the settings prefix, so a restore does not clear
  // it either.
  store(kExportFoldersSeededKey, platform::Value(true));
  const std::vector<ExportCategory> categories = exportCategories();
  const std::vector<ExportCategory> seeded = ExportCategorySeeding::seedingTemplateFolders(categories, folders);
  // Comparing first avoids a write, and the change notice it would cause, when no folder was
  // added.
  if (seeded != categories) setExportCategories(seeded);
}

void SettingsManager::restoreDefaults() {
  // Both values must be read before the removals below, which delete their keys. The import
  // settings are decoded because they are recombined; the baseline is kept as raw bytes and goes
  // back unchanged.
  const std::optional<ImportDefaults> stored = storedImportDefaults(kSettingsImportDefaultsKey);
  const std::optional<platform::Data> baseline = defaults_.data(kSettingsExportCategoriesKey);

  remove(kPanelImportDefaultsKey);
  remove(kPanelExportCategoriesKey);
  // The sweep also drops the default export data and the source mode, which afterwards read as
  // their defaults.
  for (const auto& [key, value] : defaults_.dictionaryRepresentation()) {
    if (std::string_view(key).starts_with(kSettingsPrefix)) remove(key);
  }

  // With no shared import settings before, none are written now, and reads fall back to the
  // factory settings.
  if (stored) {
    const ImportDefaults& factory = factoryDefaults();
    // The shared key keeps its own template fields and gets factory general fields, while the
    // panel key gets the factory settings whole. importDefaults() then combines factory values
    // from both.
    if (const auto shared = bytesOf(withTemplate(*stored, factory).encode())) {
      store(kSettingsImportDefaultsKey, platform::Value(*shared));
      if (const auto panel = bytesOf(factory.encode())) store(kPanelImportDefaultsKey, platform::Value(*panel));
    }
  }
  // The panel list stays absent, so exportCategories() serves this baseline until the panel list
  // is written again.
  if (baseline) store(kSettingsExportCategoriesKey, platform::Value(*baseline));
  // Leaves a request for consumeShippedFavoritesRestore(), which hands it out once and clears it.
  store(kRestoreShippedFavoritesKey, platform::Value(true));
}

bool SettingsManager::consumeShippedFavoritesRestore() {
  const bool requested = defaults_.boolValue(kRestoreShippedFavoritesKey);
  // Clearing the flag makes the next call return false. If the removal fails, it is logged and the
  // request is reported again next time.
  if (requested) remove(kRestoreShippedFavoritesKey);
  return requested;
}

// ---- Writing ----

std::string_view SettingsManager::keptAsideSubject(std::string_view key) {
  if (key == kPanelExportCategoriesKey) return "your export categories";
  if (key == kDefaultExportDataKey) return "your default export settings";
  return "your import settings";
}

template <class T>
bool SettingsManager::storeReplacing(std::string_view key, const platform::Data& bytes) const {
  // A value that no longer reads would be lost for good by this write: keep it aside first.
  if (const std::optional<platform::Data> current = defaults_.data(key)) {
    if (const std::optional<std::string> failure = decodingFailure<T>(*current)) {
      // The first free copy name (KeptAside): an earlier copy is never written over, and a value
      // kept already is not kept twice.
      const std::string kept = platform::KeptAside::firstFree(
          key, [&](const std::string& name) { return defaults_.data(name).has_value(); },
          [&](const std::string& name) { return defaults_.data(name) == *current; });
      // An unused name reads as none, which differs from the current bytes, so the copy is made.
      // When firstFree returns a name already holding these bytes, neither a second copy nor a
      // second report follows.
      if (defaults_.data(kept) != *current) {
        // If the copy cannot be stored, the new value is refused, so the unreadable bytes remain
        // under their own key.
        if (!store(kept, platform::Value(*current))) return false;
        // Original and copy name the same document because the copy sits in the same domain under
        // another key.
        platform::KeptAside::report({.subject = std::string(keptAsideSubject(key)),
                                     .original = defaults_.documentPath(),
                                     .copy = defaults_.documentPath(),
                                     .key = kept});
      }
      generalLog().error("settings: kept the unreadable '{}' ({} bytes) as '{}' before writing it", key,
                         current->size(), kept);
    }
  }
  return store(key, platform::Value(bytes));
}

// Turns an exception from the defaults into a logged false, so callers can stop or go on without
// handling exceptions. It is const because it changes the domain and no member.
bool SettingsManager::store(std::string_view key, platform::Value value) const {
  try {
    defaults_.set(key, std::move(value));
    return true;
  } catch (const std::exception& error) {
    generalLog().error("settings: couldn't write '{}' — {}", key, error.what());
    return false;
  }
}

// Failure is logged and not returned, so one key that cannot be removed does not stop a restore
// from going through the others.
void SettingsManager::remove(std::string_view key) const {
  try {
    defaults_.remove(key);
  } catch (const std::exception& error) {
    generalLog().error("settings: couldn't remove '{}' — {}", key, error.what());
  }
}

}  // namespace orvin2

// ImportDefaults: everything the user has set up for importing and organizing: the import mode,
// the attached session template, the ordered import categories, the stereo content rules,
// normalising, naming and colour, and the options Pro Tools applies when it imports audio.
//
// The panel's settings persistence keeps it in the user defaults in the JSON form below and runs
// the migrations on every read; the settings window edits it; preset files and named presets carry
// it; the import screen's model reads it to prefill and build every import job.
//
// A plain value: every holder has its own copy and every change builds a new record. Decoding,
// encoding and equality may run on any thread; the operations marked "main thread" follow the
// panel's settings model, which lives there.
//
// Stored form: one JSON object, written in this key order: "mode", "templatePath"?, "templateName"?,
// "templateSourcePath"?, "templateRoutes", "templateTracks", "templateFolders",
// "moveIntoMatchingFolders", "trackPresetsFolderPath"?, "categories", "audioNormalize", "naming",
// "proTools", "stereo_content" ("?" marks keys left out when absent). The older key
// "templateTrackNames" is read, never written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/AudioNormalize.h"
#include "Orvin2PanelUI/Models/Settings/NamingAndColour.h"
#include "Orvin2PanelUI/Models/Settings/ProToolsImportOptions.h"
#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"
#include "Orvin2Shared/Models/Import/StereoContentRules.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct ImportDefaults {
  ImportMode mode = ImportMode::routing;
  // Imported tracks are moved into the session folders that match them.
  bool moveIntoMatchingFolders = true;
  // The folder track presets are read from.
  std::optional<std::string> trackPresetsFolderPath;
  // The attached template: its session's path, its name as shown, its source file's path, and its
  // tracks, folders and routes. All empty when no template is attached; they are set together.
  std::optional<std::string> templatePath;
  std::optional<std::string> templateName;
  std::optional<std::string> templateSourcePath;
  std::vector<ProToolsTemplateContent::TemplateTrack> templateTracks;
  std::vector<ProToolsTemplateContent::Folder> templateFolders;
  std::vector<RouteOutput> templateRoutes;
  // The user's import categories, in the user's order.
  std::vector<ImportCategoryDefault> categories = seedCategories();
  StereoContentRules stereoContent;
  AudioNormalize audioNormalize;
  NamingAndColour naming;
  ProToolsImportOptions proTools;

  // The ten factory categories (drums, bass, guitar, keys, synth, vocals, strings, brass, woodwinds,
  // sfx), built once per process: built-in words, standard Strip Silence settings, strip silence
  // off, no template track, track preset or route.
  static const std::vector<ImportCategoryDefault>& seedCategories();

  // ---- Stored form ----

  // A missing key and a null are alike and take the blank value (a default-built record). "mode"
  // never fails: anything but a raw value gives `routing`. Every other key is strict: a present
  // value of the wrong kind, or a nested record that fails, fails the whole record. A missing
  // "categories" gives the seed categories, a present empty array none. A missing
  // "templateTracks" reads the older "templateTrackNames" (names become audio tracks without colour
  // or folder). Unknown keys, "stereoContent" among them, are ignored.
  static ImportDefaults decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  // ---- Migrations of settings stored by earlier versions (run on every read) ----

  // Categories whose built-in words are exactly a word list earlier versions seeded (compared as
  // sets, lower-cased and trimmed) get the current seed words of that list's category, followed by
  // their own custom words; id, name and every other field stay. Idempotent.
  static ImportDefaults migratingSeedVocabularies(const ImportDefaults& settings);
  // Every category's route cleaned as RouteOutput::scrubbedName cleans it ("Active."/"Inactive."
  // tags and doubled spaces go). Idempotent.
  static ImportDefaults migratingRouteTags(const ImportDefaults& settings);
  // Every category's colour moved onto the Pro Tools palette formed by `cells`
  // (ProToolsPalette::proToolsARGB); colours the palette has no cell for stay. Main thread.
  static ImportDefaults migratingForeignColours(const ImportDefaults& settings, const std::vector<std::uint32_t>& cells);

  // The earlier seeded word lists, by seed category id, in seed order.
  struct LegacySeedWords {
    std::string categoryId;
    std::vector<std::string> words;
  };
  static const std::vector<LegacySeedWords>& legacySeedVocabulary();

  // ---- Session templates ----

  // The import settings of a new user: the blank settings with `builtInTemplate` applied (the
  // content of the default session template the panel carries), or the blank settings when there
  // is no such content or it yields no category. Rebuilt on every call. Main thread.
  static ImportDefaults factoryDefaults(const std::optional<ProToolsTemplateContent>& builtInTemplate);

  // These settings with `content` attached: its session and source paths, its name (the source
  // file's name without extension), tracks, folders (basic ones too) and routes. The categories and
  // everything else stay.
  ImportDefaults attachingProToolsTemplate(const ProToolsTemplateContent& content) const;

  // These settings with `content` attached and the categories rebuilt, one per routing folder that
  // gives a category name, in folder order: words inherited through ImportVocabularyDistribution,
  // colour, template track and route from the template, and track preset and Strip Silence kept
  // from the current category of the same name (normal form). Nothing when no routing folder gives
  // a category name. Main thread.
  std::optional<ImportDefaults> applyingProToolsTemplate(const ProToolsTemplateContent& content) const;

  // A folder name as a category name: leading white space, line breaks, punctuation, symbols and
  // the folder ornaments "ƒ", "Ƒ" and "Σ" dropped, then trimmed of white space (line breaks stay).
  // Letter case is kept; the result may be empty.
  static std::string categoryName(std::string_view fromFolder);

  // The rows an import job carries for the attached template: each folder (without a folder), then
  // each track of every kind with its folder.
  std::vector<MultiTrackImportData::TemplateRow> templateRows() const;
  // The attached template's audio tracks, in order.
  std::vector<ProToolsTemplateContent::TemplateTrack> templateAudioTracks() const;

  // The destinations offered for a category: the categories' own routes (as new routes without
  // type) that no live route has, then every live route unchanged, then the template routes not
  // seen before. Routes compare by RouteOutput::scrubbedName, lower-cased. Main thread.
  static std::vector<RouteOutput> routingDestinationOptions(const std::vector<ImportCategoryDefault>& categories,
                                                            const std::vector<RouteOutput>& liveRoutes,
                                                            const std::vector<RouteOutput>& templateRoutes);

  // ---- Presets ----

  // These settings with `preset` adopted: everything from the preset except the attached template,
  // which stays. Unless the preset is in `trackPreset` mode, a category's template track that none
  // of the current template tracks names (letter case ignored, any kind) is cleared. Main thread.
  ImportDefaults adoptingPreset(const ImportDefaults& preset) const;

  friend bool operator==(const ImportDefaults&, const ImportDefaults&) = default;
};

}  // namespace orvin2

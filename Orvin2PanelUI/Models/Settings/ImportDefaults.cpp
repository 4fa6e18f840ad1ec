/*
 * Builds the factory categories, converts the import settings to and from their stored object, and
 * merges a preset into the settings in use. Decoding fills a default-built record key by key,
 * going through two local helpers where the stored form is lenient or has an older shape. Encoding
 * writes the current shape alone, so settings read from the older one change over at the next
 * save.
 */
#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"

#include <set>
#include <string_view>
#include <utility>

#include "Orvin2PanelUI/Models/Settings/InstrumentVocabulary.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Text/CaseInsensitive.h"

namespace orvin2 {
namespace {

// Sets only the id, name, colour and words; every other field keeps the default of a newly built
// category. The colour's top byte is its alpha, FF in each seed.
ImportCategoryDefault seedCategory(std::string id, std::string name, std::uint32_t colorArgb,
                                   const std::vector<std::string>& words) {
  ImportCategoryDefault category;
  category.id = std::move(id);
  category.name = std::move(name);
  category.colorArgb = colorArgb;
  category.instruments = InstrumentVocabulary::instruments(words);
  return category;
}

// The import mode under "mode"; anything that is not one of its raw values reads as routing.
ImportMode storedImportMode(const platform::Decoder& decoder) {
  // The dictionary pointer is dereferenced without a null test, so this may run only on a decoder
  // whose value is an object; decode calls container() first.
  const platform::Value* stored = decoder.value().dictionaryIf()->find("mode");
  if (stored == nullptr || stored->stringIf() == nullptr) return ImportMode::routing;
  return platform::fromRawValue<ImportMode>(*stored->stringIf()).value_or(ImportMode::routing);
}

// The template tracks, from "templateTracks" or, in settings stored before tracks had colours,
// folders and kinds, from the plain names under "templateTrackNames".
std::vector<ProToolsTemplateContent::TemplateTrack> storedTemplateTracks(const platform::Decoder& decoder) {
  // A present "templateTracks" wins even when it is an empty array, and the older key is then not
  // looked at.
  if (auto tracks = decoder.decodeIfPresent<std::vector<ProToolsTemplateContent::TemplateTrack>>("templateTracks")) {
    return std::move(*tracks);
  }
  std::vector<ProToolsTemplateContent::TemplateTrack> tracks;
  for (std::string& name : decoder.decode("templateTrackNames", std::vector<std::string>{})) {
    ProToolsTemplateContent::TemplateTrack track;
    track.name = std::move(name);
    tracks.push_back(std::move(track));
  }
  return tracks;
}

}  // namespace

const std::vector<ImportCategoryDefault>& ImportDefaults::seedCategories() {
  // The ids link these seeds to legacySeedVocabulary: a seed whose id changes here is no longer
  // found by the word migration, which then leaves matching categories as they are.
  static const std::vector<ImportCategoryDefault> seeds{
      seedCategory("drums", "Drums", 0xFFFF9500, InstrumentVocabulary::drums()),
      seedCategory("bass", "Bass", 0xFFAF52DE, {"bass"}),
      seedCategory("guitar", "Guitar", 0xFF28CD41, InstrumentVocabulary::listedWords("guitar")),
      seedCategory("keys", "Keys", 0xFF007AFF, InstrumentVocabulary::listedWords("keys")),
      seedCategory("synth", "Synth", 0xFF30B0C7, InstrumentVocabulary::listedWords("synth")),
      seedCategory("vocals", "Vocals", 0xFFFF3B30, InstrumentVocabulary::vocals()),
      seedCategory("strings", "Strings", 0xFFFF2D55, InstrumentVocabulary::listedWords("strings")),
      seedCategory("brass", "Brass", 0xFFFFCC00, InstrumentVocabulary::listedWords("brass")),
      seedCategory("woodwinds", "Woodwinds", 0xFFA2845E, InstrumentVocabulary::listedWords("woodwinds")),
      seedCategory("sfx", "SFX", 0xFF8E8E93, {"sfx"}),
  };
  return seeds;
}

ImportDefaults ImportDefaults::decode(const platform::Decoder& decoder) {
  decoder.container();
  // The new record already holds the seed categories, so the list is replaced below only when one
  // is stored. A stored empty array therefore stays empty instead of bringing the seeds back.
  ImportDefaults settings;
  settings.mode = storedImportMode(decoder);
  settings.moveIntoMatchingFolders = decoder.decode("moveIntoMatchingFolders", true);
  settings.trackPresetsFolderPath = decoder.decodeIfPresent<std::string>("trackPresetsFolderPath");
  settings.templatePath = decoder.decodeIfPresent<std::string>("templatePath");
  settings.templateName = decoder.decodeIfPresent<std::string>("templateName");
  settings.templateSourcePath = decoder.decodeIfPresent<std::string>("templateSourcePath");
  settings.templateRoutes = decoder.decode("templateRoutes", std::vector<RouteOutput>{});
  settings.templateTracks = storedTemplateTracks(decoder);
  settings.templateFolders = decoder.decode("templateFolders", std::vector<ProToolsTemplateContent::Folder>{});
  if (auto categories = decoder.decodeIfPresent<std::vector<ImportCategoryDefault>>("categories")) {
    settings.categories = std::move(*categories);
  }
  // The spelling has to equal the one encode writes; under another spelling the key would count as
  // missing and the user's rules would silently read back as defaults.
  settings.stereoContent = decoder.decode("stereo_content", StereoContentRules{});
  settings.audioNormalize = decoder.decode("audioNormalize", AudioNormalize{});
  settings.naming = decoder.decode("naming", NamingAndColour{});
  settings.proTools = decoder.decode("proTools", ProToolsImportOptions{});
  return settings;
}

// A new setting needs an entry here and a matching read with a fallback in decode, or it is lost
// at the next save and load.
platform::Value ImportDefaults::encode() const {
  return platform::KeyedEncoder()
      .encode("mode", mode)
      .encodeIfPresent("templatePath", templatePath)
      .encodeIfPresent("templateName", templateName)
      .encodeIfPresent("templateSourcePath", templateSourcePath)
      .encode("templateRoutes", templateRoutes)
      .encode("templateTracks", templateTracks)
      .encode("templateFolders", templateFolders)
      .encode("moveIntoMatchingFolders", moveIntoMatchingFolders)
      .encodeIfPresent("trackPresetsFolderPath", trackPresetsFolderPath)
      .encode("categories", categories)
      .encode("audioNormalize", audioNormalize)
      .encode("naming", naming)
      .encode("proTools", proTools)
      .encode("stereo_content", stereoContent)
      .value();
}

// Starts from the preset and puts this record's six template fields back over it. A new ordinary
// setting is thus adopted without further work, while a new template field must be added to the
// list or the preset's value would replace the attached one.
ImportDefaults ImportDefaults::adoptingPreset(const ImportDefaults& preset) const {
  ImportDefaults result = preset;
  result.templatePath = templatePath;
  result.templateName = templateName;
  result.templateSourcePath = templateSourcePath;
  result.templateTracks = templateTracks;
  result.templateFolders = templateFolders;
  result.templateRoutes = templateRoutes;
  if (preset.mode == ImportMode::trackPreset) return result;
  // The names are checked against this record's tracks, not the preset's. With the tracks "Kick"
  // and "Bass" attached, a category asking for "kick" keeps its own spelling and one asking for
  // "Snare" is cleared; with no template attached, every name is cleared.
  for (ImportCategoryDefault& category : result.categories) {
    if (category.templateTrack.empty()) continue;
    bool found = false;
    for (const auto& track : templateTracks) {
      if (platform::CaseInsensitive::equal(track.name, category.templateTrack)) {
        found = true;
        break;
      }
    }
    if (!found) category.templateTrack.clear();
  }
  return result;
}

}  // namespace orvin2

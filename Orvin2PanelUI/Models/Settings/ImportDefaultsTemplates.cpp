// Attaching and applying session templates to the import settings, and the read-only views of an
// attached template.
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2PanelUI/Models/Settings/ImportVocabularyDistribution.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {
namespace {

// Stands for "no colour set" when a template's folders and tracks are searched for one, and is
// also the colour a category ends up with when none is found.
constexpr std::uint32_t kTemplateNoColour = ProToolsTemplateContent::kDefaultColorArgb;

// The characters a category name leaves out at the start of a folder name.
const platform::CharacterSet& folderNameLeadIn() {
  // The last set holds the three folder ornaments as UTF-8 bytes. Unicode classes them as letters,
  // so the punctuation and symbol sets don't cover them.
  static const platform::CharacterSet set = platform::CharacterSet::whitespacesAndNewlines()
                                                .united(platform::CharacterSet::punctuation())
                                                .united(platform::CharacterSet::symbols())
                                                .united(platform::CharacterSet::of("\xC6\x92\xC6\x91\xCE\xA3"));
  return set;
}

// The last component of `path` without its extension, as a template's name is shown.
std::string templateDisplayName(const std::filesystem::path& path) {
  // A path with a trailing slash has an empty last component, so the one before it is used:
  // "/a/Mix.ptx/" gives "Mix". Only the final extension goes, so "Song.v2.ptx" gives "Song.v2".
  std::filesystem::path last = path.filename();
  if (last.empty()) last = path.parent_path().filename();
  return last.stem().string();
}

// The name in the form current categories are matched to new ones: lower-cased, trimmed and with a
// final "s" dropped when more than 3 characters precede it.
std::string templateMatchKey(std::string_view name) { return ImportCategoryDefault::normalizedLabel(name); }

// The folder's own colour comes first, then that of the first coloured track of any kind in the
// folder. Tracks are tied to folders by name, and a track without a folder matches none.
std::uint32_t templateCategoryColour(const ProToolsTemplateContent::Folder& folder, const ProToolsTemplateContent& content) {
  if (folder.colorArgb != kTemplateNoColour) return folder.colorArgb;
  for (const auto& track : content.tracks) {
    if (track.folder == folder.name && track.colorArgb != kTemplateNoColour) return track.colorArgb;
  }
  return kTemplateNoColour;
}

std::optional<std::string> firstAudioTrackName(const std::string& folder, const ProToolsTemplateContent& content) {
  for (const auto& track : content.tracks) {
    if (track.folder == folder && track.kind == TemplateTrackKind::audio) return track.name;
  }
  return std::nullopt;
}

// The first match in the user's order wins. Since names are compared in normal form, a current
// "Guitars" matches a new "guitar".
const ImportCategoryDefault* currentCategoryMatching(const std::string& name,
                                                     const std::vector<ImportCategoryDefault>& categories) {
  const std::string key = templateMatchKey(name);
  for (const auto& category : categories) {
    if (templateMatchKey(category.name) == key) return &category;
  }
  return nullptr;
}

// Serves for comparison alone; the options offered to the user keep the names as they came.
std::string routeKey(std::string_view name) {
  return platform::CaseMapping::lowercased(RouteOutput::scrubbedName(name));
}

}  // namespace

// The blank settings hold the seed categories, so these are what the template's categories inherit
// their words from.
ImportDefaults ImportDefaults::factoryDefaults(const std::optional<ProToolsTemplateContent>& builtInTemplate) {
  ImportDefaults blank;
  if (!builtInTemplate) return blank;
  return blank.applyingProToolsTemplate(*builtInTemplate).value_or(blank);
}

ImportDefaults ImportDefaults::attachingProToolsTemplate(const ProToolsTemplateContent& content) const {
  ImportDefaults result = *this;
  result.templatePath = content.sessionPath.path().string();
  result.templateName = templateDisplayName(content.sourcePath.path());
  result.templateSourcePath = content.sourcePath.path().string();
  result.templateTracks = content.tracks;
  result.templateFolders = content.folders;
  result.templateRoutes = content.routes;
  return result;
}

// Works in three steps: collect the folders that give a name, share out the words among all the
// names, then build the categories. The object itself is not changed, so its current categories
// can be read throughout.
std::optional<ImportDefaults> ImportDefaults::applyingProToolsTemplate(const ProToolsTemplateContent& content) const {
  struct NewCategory {
    ProToolsTemplateContent::Folder folder;
    std::string id;
    std::string name;
  };
  std::vector<NewCategory> kept;
  std::set<std::string> takenIds;
  for (const auto& folder : content.routingFolders()) {
    std::string name = categoryName(folder.name);
    if (name.empty()) continue;
    std::string baseId = ImportCategoryDefault::normalizedLabel(name);
    // Ids must not be empty, so a random one steps in when the normal form has nothing left. Such
    // an id differs each time the template is applied.
    if (baseId.empty()) baseId = platform::Uuid::random().text();
    std::string id = baseId;
    // Folders "Guitar", "Guitars" and "guitar" share one normal form and get the ids "guitar",
    // "guitar-2" and "guitar-3". Each candidate is tested against all ids taken so far, including
    // any that a folder's own name produced.
    for (int suffix = 2; takenIds.count(id) != 0; ++suffix) id = baseId + "-" + std::to_string(suffix);
    takenIds.insert(id);
    kept.push_back(NewCategory{folder, std::move(id), std::move(name)});
  }
  if (kept.empty()) return std::nullopt;

  std::vector<std::string> names;
  for (const auto& entry : kept) names.push_back(entry.name);
  // All names go in together, because a word given to one is withheld from the others; one call
  // per name would hand out duplicates. The result has one list per name, in the same order.
  std::vector<std::vector<InstrumentType>> words = ImportVocabularyDistribution::vocabularies(names, categories);

  std::vector<ImportCategoryDefault> rebuilt;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    ImportCategoryDefault category;
    category.id = kept[i].id;
    category.name = kept[i].name;
    category.colorArgb = templateCategoryColour(kept[i].folder, content);
    if (i < words.size()) category.instruments = std::move(words[i]);
    // Tracks refer to the folder by its raw name, so the cleaned category name would miss folders
    // with an ornament in front.
    category.templateTrack = firstAudioTrackName(kept[i].folder.name, content).value_or(std::string());
    category.route = kept[i].folder.storedRoute();
    // Two new categories may match the same current one, and then both take over its preset and
    // strip settings.
    if (const ImportCategoryDefault* current = currentCategoryMatching(kept[i].name, categories)) {
      category.trackPreset = current->trackPreset;
      category.stripSilence = current->stripSilence;
      category.stripParams = current->stripParams;
    }
    rebuilt.push_back(std::move(category));
  }
  ImportDefaults result = attachingProToolsTemplate(content);
  result.categories = std::move(rebuilt);
  return result;
}

std::string ImportDefaults::categoryName(std::string_view fromFolder) {
  // The wide set is trimmed at the start only, so closing punctuation survives: "ƒ - Drums (Live)
  // " gives "Drums (Live)".
  return platform::CharacterSet::whitespaces().trim(folderNameLeadIn().trimStart(fromFolder));
}

std::vector<MultiTrackImportData::TemplateRow> ImportDefaults::templateRows() const {
  std::vector<MultiTrackImportData::TemplateRow> rows;
  for (const auto& folder : templateFolders) rows.push_back({folder.name, std::nullopt});
  for (const auto& track : templateTracks) rows.push_back({track.name, track.folder});
  return rows;
}

std::vector<ProToolsTemplateContent::TemplateTrack> ImportDefaults::templateAudioTracks() const {
  std::vector<ProToolsTemplateContent::TemplateTrack> tracks;
  for (const auto& track : templateTracks) {
    if (track.kind == TemplateTrackKind::audio) tracks.push_back(track);
  }
  return tracks;
}

std::vector<RouteOutput> ImportDefaults::routingDestinationOptions(const std::vector<ImportCategoryDefault>& categories,
                                                                   const std::vector<RouteOutput>& liveRoutes,
                                                                   const std::vector<RouteOutput>& templateRoutes) {
  std::set<std::string> seen;
  // Live routes are entered first although they come second in the result, so that a category
  // route they already cover is left out. With category routes "Drum Bus" and "Mix", a live "mix"
  // and template routes "DRUM BUS" and "Verb", the options are "Drum Bus", "mix", "Verb".
  for (const auto& route : liveRoutes) seen.insert(routeKey(route.name));
  std::vector<RouteOutput> options;
  for (const auto& category : categories) {
    if (category.route.empty()) continue;
    if (seen.insert(routeKey(category.route)).second) options.push_back(RouteOutput{category.route, std::nullopt, std::nullopt});
  }
  // Added without a test against the set, so live routes that share a key all stay.
  options.insert(options.end(), liveRoutes.begin(), liveRoutes.end());
  for (const auto& route : templateRoutes) {
    if (seen.insert(routeKey(route.name)).second) options.push_back(route);
  }
  return options;
}

}  // namespace orvin2

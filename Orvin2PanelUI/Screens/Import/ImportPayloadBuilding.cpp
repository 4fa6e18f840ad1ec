/*
 * Builds the job body in stages whose order matters. Each editor track first becomes an
 * instrument, with its file's classification, stereo verdict and action looked up by the path of
 * its first clip. Pair panning then fills in pans still missing, and the routing flag is read from
 * the finished instruments. After that the settings and screen choices are copied, some of them
 * only in the modes that use them, and the result is moved into the payload.
 */
#include "Orvin2PanelUI/Screens/Import/ImportPayloadBuilding.h"

#include <functional>

#include "Orvin2PanelUI/CoreDAW/ProTools/StereoPairMerger.h"
#include "Orvin2PanelUI/Screens/Import/ImportRouteRules.h"
#include "Orvin2Shared/Models/Import/ImportCategoryResolver.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

namespace {

// A missing key and a key not in the map both give an empty result, so a track without a file
// needs no special case at the lookups.
template <class T>
std::optional<T> lookup(const std::map<std::filesystem::path, T>& map, const std::optional<std::filesystem::path>& key) {
  if (!key) return std::nullopt;
  const auto found = map.find(*key);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

Instrument instrumentFor(const orvin::editor::Track& track, const ImportChoices& choices,
                         const ImportPayloadRequest& request) {
  std::optional<std::filesystem::path> url;
  // The first clip's file stands for the whole track; files of later clips are not looked at.
  // Without clips, url stays empty, the lookups find nothing and filePath becomes an empty string.
  if (!track.clips.empty()) url = track.clips.front().sourceURL;
  const std::optional<AudioClassification> classification = lookup(request.classifications, url);

  Instrument instrument;
  instrument.id = platform::Uuid::random();
  // Organize takes the name the track was added under, even if it was renamed in the editor since.
  // An import takes the file name with its extension, such as "Kick.wav", and falls back to the
  // track name when there is no clip.
  if (request.isOrganize) {
    instrument.oldName = track.sourceName;
  } else {
    instrument.oldName = url ? url->filename().string() : track.name;
  }
  instrument.name = track.name;
  instrument.colorArgb = track.category.color;
  // The resolver gets the classifier's instruments and file name along with the category shown in
  // the editor. If it finds no configured category, the editor's category name is kept as the
  // type.
  const auto category = ImportCategoryResolver::resolve(
      classification ? classification->instruments : std::vector<std::string>{}, {track.category.name},
      classification ? classification->fileName : std::nullopt, request.defaults.categories);
  instrument.type = category ? category->name : track.category.name;
  if (classification && !classification->instruments.empty()) instrument.instrumentType = classification->instruments.front();
  if (const auto route = choices.selectedRoutes.find(track.id); route != choices.selectedRoutes.end()) {
    instrument.outputRoute = route->second;
  }
  instrument.filePath = url ? url->string() : std::string();
  if (const auto original = lookup(request.stereoOriginals, url)) instrument.originalFilePath = original->string();
  instrument.info = std::nullopt;
  instrument.fakeToMono = lookup(request.stereoVerdicts, url).value_or(FakeToMono::none);
  instrument.hasF2m = instrument.fakeToMono != FakeToMono::none;
  // Other actions leave the pan unset, which is what lets panPairHalves fill it in later.
  if (const auto action = lookup(request.stereoActions, url)) {
    if (*action == StereoContentAction::monoLeft) instrument.pan = TrackPan::hardLeft;
    if (*action == StereoContentAction::monoRight) instrument.pan = TrackPan::hardRight;
  }
  // Derived from outputRoute, so this has to stay after the route lookup above.
  instrument.routeSet = instrument.outputRoute.has_value();
  // In routing mode a template track chosen for this track is left out, even if the choices still
  // hold one.
  if (request.defaults.mode != ImportMode::routing) {
    if (const auto chosen = choices.templateTrackByTrack.find(track.id); chosen != choices.templateTrackByTrack.end()) {
      instrument.templateTrack = chosen->second;
    }
  }
  instrument.processed = false;
  return instrument;
}

// The pan of a left or right half of a stereo source, with the key it pairs under (its folder and
// the rest of its stem); none for a file whose stem names no side.
struct PairHalf {
  std::string key;
  TrackPan pan = TrackPan::hardLeft;
};

// Tries the merger's own suffix rule first and the space form second. "Gtr L" is five characters
// with a space before the last, so it gives the left side and the stem "Gtr". The key keeps letter
// case, so "Gtr L" and "gtr R" do not pair.
std::optional<PairHalf> pairHalf(const std::filesystem::path& file) {
  const std::string stem = file.stem().string();
  std::optional<StereoPairMerger::SideSuffix> side = StereoPairMerger::sideSuffix(stem);
  if (!side && stem.size() >= 3 && stem[stem.size() - 2] == ' ') {
    const char letter = stem.back();
    if (letter == 'l' || letter == 'L') side = StereoPairMerger::SideSuffix{StereoPairMerger::SideKind::left, {}};
    if (letter == 'r' || letter == 'R') side = StereoPairMerger::SideSuffix{StereoPairMerger::SideKind::right, {}};
    if (side) side->stem = stem.substr(0, stem.size() - 2);
  }
  // A stem of only blanks before the side letter names no source, so such files are not paired
  // with each other.
  if (!side || platform::CharacterSet::whitespaces().trim(side->stem).empty()) return std::nullopt;
  std::string key = file.parent_path().string();
  // A NUL cannot occur in a path, so it keeps folder and stem apart: "/a" with "bc" and "/ab" with
  // "c" would otherwise give the same key.
  key.push_back('\0');
  key += side->stem;
  return PairHalf{std::move(key), side->side == StereoPairMerger::SideKind::left ? TrackPan::hardLeft
                                                                                  : TrackPan::hardRight};
}

// Whether the editor's track is known to play a file of more than one channel (a stereo file named
// like a half is no half).
bool playsSeveralChannels(const orvin::editor::Track& track) {
  return !track.clips.empty() && track.clips.front().model && track.clips.front().model->channelCount() > 1;
}

// Pans the two halves of every left/right pair among `tracks` (made from `from`, one for one) that
// has no pan yet.
void panPairHalves(std::vector<Instrument>& tracks, const std::vector<orvin::editor::Track>& from) {
  std::map<std::string, std::size_t> lefts;
  std::map<std::string, std::size_t> rights;
  // Stores indices into `tracks`, which must line up with `from`. try_emplace keeps the first
  // index for a key: with "Gtr L" at 0 and 3 in one folder, only track 0 can pair.
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].filePath.empty() || (i < from.size() && playsSeveralChannels(from[i]))) continue;
    const std::optional<PairHalf> half = pairHalf(tracks[i].filePath);
    if (!half) continue;
    (half->pan == TrackPan::hardLeft ? lefts : rights).try_emplace(half->key, i);
  }
  for (const auto& [key, left] : lefts) {
    const auto right = rights.find(key);
    // Both halves must still be without a pan. If one already has its own, neither is touched, so
    // a pair is never panned on one side only by this pass.
    if (right == rights.end() || tracks[left].pan || tracks[right->second].pan) continue;
    tracks[left].pan = TrackPan::hardLeft;
    tracks[right->second].pan = TrackPan::hardRight;
  }
}

}  // namespace

ImportJobPayload buildImportPayload(const ImportChoices& choices, const ImportPayloadRequest& request) {
  const ImportDefaults& defaults = request.defaults;
  // The wish alone is not enough: without a non-empty template path this is false, and it then
  // neither sets the flag nor causes template rows to be sent.
  const bool importsTemplateTracks =
      choices.importsTemplateTracks && defaults.templatePath && !defaults.templatePath->empty();

  MultiTrackImportData data;
  for (const auto& track : request.tracks) data.tracks.push_back(instrumentFor(track, choices, request));
  if (defaults.stereoContent.splitStereoContent == StereoContentAction::interleavedStereo) {
    panPairHalves(data.tracks, request.tracks);
  }

  // A name of only spaces trims to empty: fileName stays empty while name becomes "Orvin Import".
  data.fileName = platform::CharacterSet::whitespaces().trim(choices.sessionFileName);
  data.name = data.fileName.empty() ? "Orvin Import" : data.fileName;
  // Only the first track is asked. If it has no clips, the path is not set here, even when later
  // tracks have files.
  if (!request.tracks.empty() && !request.tracks.front().clips.empty()) {
    data.path = request.tracks.front().clips.front().sourceURL.parent_path().string();
  }
  data.routing = std::any_of(data.tracks.begin(), data.tracks.end(),
                             [](const Instrument& instrument) { return instrument.outputRoute.has_value(); });
  // True in every mode but routing; in routing mode it depends on the placement, so belowATrack
  // gives false.
  data.moveTracks = defaults.mode != ImportMode::routing || choices.placeTracks == PlaceTracksType::inRoutingFolder;
  data.importAudioMode = defaults.proTools.importAudio;
  data.clipRenaming = defaults.proTools.clipRenaming;
  data.trackHeight = defaults.proTools.trackHeight;
  data.importAt = choices.importType;
  if (choices.importType == ImportationType::marker || choices.importType == ImportationType::spot) {
    data.spotLocation = choices.spotLocation;
  }
  data.placeTracks = choices.placeTracks;
  if (choices.placeTracks == PlaceTracksType::belowATrack) data.anchorTrackName = choices.anchorName;
  data.stripSilenceParams = categoryMap<StripSilenceParams>(
      defaults.categories, [](const ImportCategoryDefault& category) -> std::optional<StripSilenceParams> {
        if (!category.stripSilence) return std::nullopt;
        return category.stripParams;
      });
  // The ceiling is set only when normalizing is enabled, but the mode is copied either way, so the
  // mode alone does not tell whether normalizing is on.
  if (defaults.audioNormalize.isEnabled) data.normalizeCeilingDBFS = defaults.audioNormalize.targetDBFS;
  data.normalizeMode = defaults.audioNormalize.mode;
  data.importMode = defaults.mode;
  data.templatePath = defaults.templatePath;
  data.colourStyle = defaults.naming.colourStyle;
  data.trackPresetsFolder = defaults.trackPresetsFolderPath;
  if (defaults.mode != ImportMode::routing) {
    const ImportMode mode = defaults.mode;
    data.templateTrackByCategory = categoryMap<std::string>(
        defaults.categories, [mode](const ImportCategoryDefault& category) -> std::optional<std::string> {
          // Track preset mode reads the category's preset; the other modes that reach this point
          // read its template track.
          const std::string& text = mode == ImportMode::trackPreset ? category.trackPreset : category.templateTrack;
          if (text.empty()) return std::nullopt;
          return text;
        });
  }
  if (defaults.mode == ImportMode::matchTemplate || importsTemplateTracks) data.templateRows = defaults.templateRows();
  data.importsTemplateTracks = importsTemplateTracks;
  data.sessionTempoBPM = request.sessionTempoBPM;
  data.sessionMeter = request.sessionMeter;
  // Deletions and stereo pairs in the request are dropped for a plain import.
  if (request.isOrganize) {
    data.tracksToDelete = request.tracksToDelete;
    data.stereoPairs = request.stereoPairs;
  }
  for (const auto& category : defaults.categories) data.categoryOrder.push_back(category.name);

  ImportJobPayload payload;
  payload.data = std::move(data);
  payload.destination = ImportDestination::CurrentSession{};
  payload.isOrganize = request.isOrganize;
  payload.sessionPath = request.sessionPath;
  return payload;
}

}  // namespace orvin2

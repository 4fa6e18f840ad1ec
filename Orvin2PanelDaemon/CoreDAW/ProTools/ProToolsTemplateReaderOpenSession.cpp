// The step every template read ends in: the open session's tracks and routing, checked against
// each other and assembled into template content.
#include <exception>
#include <map>
#include <utility>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateReader.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Orvin2Shared/ProTools/RouteResolver.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

namespace protools = varda::protools;

namespace {

// Only folders of the routing type count here, in track order. readOpenSession uses the list
// twice: as the folders to open before the routing is read, and as the names that the folder
// inputs read later are compared with.
std::vector<std::string> routingFolderNames(const std::vector<protools::Track>& tracks) {
  std::vector<std::string> names;
  for (const protools::Track& track : tracks) {
    if (track.type == protools::TrackType::routingFolder) names.push_back(track.name);
  }
  return names;
}

std::string_view kindText(TemplateTrackKind kind) { return platform::rawValue(kind); }

// The basic folders are not counted but derived: with five folders of which three are routing, the
// line says 3 routing and 2 basic. A folder without an input bus, or a track without a folder,
// shows as "—".
void logSummary(const platform::FileUrl& source, const ProToolsTemplateContent& content) {
  std::size_t audio = 0;
  std::size_t aux = 0;
  std::size_t vca = 0;
  for (const auto& track : content.tracks) {
    switch (track.kind) {
      case TemplateTrackKind::audio: ++audio; break;
      case TemplateTrackKind::aux: ++aux; break;
      case TemplateTrackKind::vca: ++vca; break;
    }
  }
  const std::size_t routing = content.routingFolders().size();
  Log::automation().notice(
      "template: read '{}' → {} routing folder(s) + {} basic, {} placeable track(s) ({} audio, {} aux, {} vca), {} "
      "route(s) in the catalogue",
      source.path().filename().string(), routing, content.folders.size() - routing, content.tracks.size(), audio, aux,
      vca, content.routes.size());
  std::vector<std::string> folders;
  for (const auto& folder : content.folders) folders.push_back(folder.name + "→" + folder.inputBus.value_or("—"));
  Log::automation().notice("template folders: [{}]", platform::joined(folders, " | "));
  std::vector<std::string> tracks;
  for (const auto& track : content.tracks) {
    tracks.push_back(track.name + "(" + std::string(kindText(track.kind)) + ", " + track.folder.value_or("—") + ")");
  }
  Log::automation().notice("template tracks: [{}]", platform::joined(tracks, " | "));
}

}  // namespace

// Runs against whatever session is open, in a fixed order: tracks, opening the routing folders,
// route catalogue, folder inputs, then the checks, then the assembly. Each failure leaves by an
// exception before the assembly, so a caller never receives partly filled content.
ProToolsTemplateContent ProToolsTemplateReader::readOpenSession(const platform::FileUrl& source,
                                                                const platform::FileUrl& sessionPath,
                                                                const Progress& progress, std::stop_token stop) {
  // The callback may be an empty function, and calling an empty std::function throws, hence the
  // test.
  if (progress) progress(SessionTemplateReadPhase::readingTracks);
  std::vector<protools::Track> tracks;
  try {
    tracks = ptsl_->getTrackList(stop);
  } catch (const platform::CancellationError&) {
    // A stop request has to reach the caller as a cancellation, so it is let through before the
    // general handler can turn it into readFailed.
    throw;
  } catch (const std::exception& error) {
    throw SessionTemplateReadError::readFailed(error.what());
  }
  const std::vector<std::string> routingFolders = routingFolderNames(tracks);
  // A session without routing folders has nothing to open, so the client is not called with an
  // empty list.
  if (!routingFolders.empty()) {
    try {
      // Closed folders hide their strips from the Edit window's reading.
      ptsl_->setTrackOpenState(routingFolders, true, stop);
    } catch (const platform::CancellationError&) {
      throw;
    } catch (const std::exception&) {
      // The reading below says what it could not see.
    }
  }

  if (progress) progress(SessionTemplateReadPhase::readingRouting);
  // The catalogue read holds the process-wide I/O Setup gate; the folder inputs do not need it.
  RouteDiscoveryReading<std::vector<RouteOutput>> catalogue = discovery_.discoverAllRoutes(stop);
  // Every session has at least one output: a catalogue without a single route was not read, even
  // when the discovery (one that could not reach its reader) did not say so.
  if (catalogue.value.empty() && catalogue.missing.empty()) catalogue.missing.emplace_back(kEmptyCatalogueText);
  // This comes after the folders were opened, because the strips of a closed folder cannot be seen
  // by the reading.
  const RouteDiscoveryReading<FolderInputs> folderInputs = discovery_.routingFolderInputsReading(stop);
  // A stop that arrived during the two readings is reported as a cancellation here, before gaps in
  // their results could be reported as an incomplete reading.
  platform::checkCancellation(stop);

  const std::string sourceName = source.path().filename().string();
  // Both lists are joined first so that the error names every missing part at once. One entry from
  // either reading is enough to refuse the content.
  std::vector<std::string> missing = catalogue.missing;
  missing.insert(missing.end(), folderInputs.missing.begin(), folderInputs.missing.end());
  if (!missing.empty()) {
    Log::automation().error("template: read of '{}' is INCOMPLETE — [{}] — refusing to assemble content", sourceName,
                            platform::joined(missing, " | "));
    throw SessionTemplateReadError::readIncomplete(std::move(missing));
  }
  // Unlike missing parts, caveats are only logged and the read goes on.
  std::vector<std::string> caveats = catalogue.caveats;
  caveats.insert(caveats.end(), folderInputs.caveats.begin(), folderInputs.caveats.end());
  if (!caveats.empty()) {
    Log::automation().error("template: read of '{}' carries caveats — [{}] — persisting with untyped routes",
                            sourceName, platform::joined(caveats, " | "));
  }

  std::vector<std::string> readFolders;
  for (const auto& [folder, input] : folderInputs.value) readFolders.push_back(folder);
  // Compares the routing folders of the track list with the folders whose inputs were read. A
  // difference in either direction is logged and does not fail the read; a folder without an input
  // simply ends up with no inputBus.
  const auto discrepancies = ProToolsNameMatching::folderDiscrepancies(routingFolders, readFolders);
  if (!discrepancies.unreadByAX.empty()) {
    Log::automation().error("template: {} of {} folder(s) have no AX input — their names are used as buses [{}]",
                            discrepancies.unreadByAX.size(), routingFolders.size(),
                            platform::joined(discrepancies.unreadByAX, " | "));
  }
  if (!discrepancies.unknownToPTSL.empty()) {
    Log::automation().error("template: AX read folder(s) PTSL doesn't list [{}]",
                            platform::joined(discrepancies.unknownToPTSL, " | "));
  }

  // The qualified name is needed: inside its own initialiser the plain name "content" already
  // means the variable being declared, not the static method.
  ProToolsTemplateContent content = ProToolsTemplateReader::content(source, sessionPath, tracks, folderInputs.value,
                                                                    catalogue.value);
  logSummary(source, content);
  return content;
}

// Works from its arguments alone, without asking Pro Tools. It passes over the tracks twice, first
// for folders and then for placeable tracks, so each list keeps the track order of the session.
ProToolsTemplateContent ProToolsTemplateReader::content(const platform::FileUrl& source,
                                                        const platform::FileUrl& sessionPath,
                                                        const std::vector<protools::Track>& tracks,
                                                        const FolderInputs& folderInputs,
                                                        const std::vector<RouteOutput>& catalogue) {
  // Folder names are matched without regard to case. emplace keeps the first entry of a key, so if
  // inputs exist for both "Drums" and "DRUMS", the one met first serves both folders.
  std::map<std::string, std::string> inputByLowerName;
  for (const auto& [folder, input] : folderInputs) inputByLowerName.emplace(platform::CaseMapping::lowercased(folder), input);

  ProToolsTemplateContent content{.sourcePath = source, .sessionPath = sessionPath};
  std::vector<std::string> dropped;
  for (const protools::Track& track : tracks) {
    if (track.type != protools::TrackType::routingFolder && track.type != protools::TrackType::basicFolder) continue;
    ProToolsTemplateContent::Folder folder{.name = track.name, .colorArgb = track.color};
    if (track.type == protools::TrackType::basicFolder) {
      folder.kind = TemplateFolderKind::basic;
    } else {
      folder.kind = TemplateFolderKind::routing;
      const auto input = inputByLowerName.find(platform::CaseMapping::lowercased(track.name));
      // A folder that was not read and one read with an empty input are treated alike: inputBus
      // stays unset.
      if (input != inputByLowerName.end() && !input->second.empty()) {
        // With no catalogue there is nothing to check the input against, so its own text is kept.
        // readOpenSession does not come this way, since it refuses an empty catalogue beforehand;
        // this serves direct callers.
        if (catalogue.empty()) {
          folder.inputBus = RouteOutput::scrubbedName(input->second);
        } else if (const std::optional<RouteOutput> route = RouteResolver::matched(input->second, catalogue)) {
          // The name stored is that of the matched route, not the text read from the folder, so
          // that the bus agrees with an entry in content.routes.
          folder.inputBus = RouteOutput::scrubbedName(route->name);
        } else {
          // The folder itself stays in the content; only its bus is left out, and the pair is
          // remembered for the log line below.
          dropped.push_back(track.name + "→" + input->second);
        }
      }
    }
    content.folders.push_back(std::move(folder));
  }
  if (!dropped.empty()) {
    Log::automation().error(
        "template: {} folder input(s) named no path in the {}-path catalogue and were dropped — the folder name is "
        "used instead [{}]",
        dropped.size(), catalogue.size(), platform::joined(dropped, " | "));
  }
  for (const protools::Track& track : tracks) {
    // Stays empty for folders and for track types that cannot be placed, which the test after the
    // switch then skips.
    std::optional<TemplateTrackKind> kind;
    switch (track.type) {
      case protools::TrackType::audio: kind = TemplateTrackKind::audio; break;
      case protools::TrackType::aux: kind = TemplateTrackKind::aux; break;
      case protools::TrackType::vca: kind = TemplateTrackKind::vca; break;
      default: break;
    }
    if (!kind) continue;
    // An empty parent means the track lies at the top level. It becomes nullopt here, so a reader
    // of the content tests for a value rather than for an empty name.
    content.tracks.push_back(ProToolsTemplateContent::TemplateTrack{
        .name = track.name,
        .colorArgb = track.color,
        .folder = track.parent.empty() ? std::nullopt : std::optional<std::string>(track.parent),
        .kind = *kind});
  }
  content.routes = catalogue;
  return content;
}

}  // namespace orvin2

// The repository's arrangement and audio-file operations: the arrangement assembled from the
// session info, the session-info text and the clip list, and the audio-file list with its two
// fallbacks (the files Pro Tools reports, then the session's "Audio Files" folder).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <system_error>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/LocalizedOrder.h"
#include "VardaProToolsKit/Errors/SessionContentError.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "VardaProToolsKit/Session/PTSLSessionInfoRepository.h"
#include "VardaProToolsKit/Session/ProToolsSessionInfoParser.h"
#include "VardaProToolsKit/Session/SessionArrangementRefiner.h"
#include "VardaProToolsKit/Session/SessionReadFailure.h"

namespace varda::protools {

namespace {

namespace fs = std::filesystem;

constexpr SessionReadFailureTexts kArrangementTexts{
    "sessionArrangement \u2192 []: ", "sessionArrangement failed: Pro Tools is running with no session open",
    "sessionArrangement failed (protocol failure, not a closed PT): "};

constexpr std::array<std::string_view, 7> kAudioFileExtensions{"wav", "aif", "aiff", "bwf", "caf", "mp3", "m4a"};

// The extension without its dot, ASCII letters lower-cased (every extension compared with is ASCII).
std::string lowerCasedExtension(const fs::path& path) {
  std::string extension = path.extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return extension;
}

bool hasAudioFileExtension(const fs::path& path) {
  const std::string extension = lowerCasedExtension(path);
  return std::find(kAudioFileExtensions.begin(), kAudioFileExtensions.end(), extension) != kAudioFileExtensions.end();
}

// The session's own audio folder: "Audio Files" beside the session file when the path names one
// (extension "ptx" in any case), else inside the session folder the path names.
fs::path audioFolderOf(const fs::path& sessionPath) {
  const fs::path sessionFolder = lowerCasedExtension(sessionPath) == "ptx" ? sessionPath.parent_path() : sessionPath;
  return sessionFolder / "Audio Files";
}

std::size_t clipCount(const std::vector<SessionTrackImport>& tracks) {
  std::size_t count = 0;
  for (const auto& track : tracks) count += track.clips.size();
  return count;
}

void logRefinement(const std::vector<SessionTrackImport>& refined, std::size_t clipListEntries) {
  std::size_t withOffset = 0;
  std::size_t withLength = 0;
  for (const auto& track : refined) {
    for (const auto& clip : track.clips) {
      if (clip.sourceStart > 0) ++withOffset;
      if (clip.duration) ++withLength;
    }
  }
  ptslLog().info("sessionArrangement: clip list {} entries \u2192 {} clip(s) with a source offset, {} with a length",
                 clipListEntries, withOffset, withLength);
}

// The closing summary: distinct starts count start times equal to the millisecond (halves rounded
// away from zero); the range is 0…0 without clips.
void logSummary(const std::vector<SessionTrackImport>& tracks) {
  std::set<double> distinctStarts;
  double earliest = 0;
  double latest = 0;
  bool anyStart = false;
  for (const auto& track : tracks) {
    for (const auto& clip : track.clips) {
      if (std::isnan(clip.startTime)) continue;
      distinctStarts.insert(std::round(clip.startTime * 1000));
      earliest = anyStart ? std::min(earliest, clip.startTime) : clip.startTime;
      latest = anyStart ? std::max(latest, clip.startTime) : clip.startTime;
      anyStart = true;
    }
  }
  ptslLog().debug("sessionArrangement \u2192 {} tracks, {} clips, {} distinct starts, range {:f}\u2026{:f}s",
                  tracks.size(), clipCount(tracks), distinctStarts.size(), earliest, latest);
}

// Parses and refines the text; refuses a session with tracks whose media comes from an AAF file.
std::vector<SessionTrackImport> assembleArrangement(const std::string& text, const fs::path& sessionPath,
                                                    const std::vector<PTSLClip>& clipList) {
  const auto parsed = ProToolsSessionInfoParser::parse(text, audioFolderOf(sessionPath));
  ptslLog().info("sessionArrangement: parsed {} tracks, {} clips total", parsed.size(), clipCount(parsed));
  auto refined = SessionArrangementRefiner::refine(parsed, clipList);
  logRefinement(refined, clipList.size());
  if (!refined.empty() && ProToolsSessionInfoParser::referencesAAFMedia(text)) {
    ptslLog().error("sessionArrangement: {} tracks, {} clips, .aaf media referenced \u2192 AAF not supported",
                    refined.size(), clipCount(refined));
    throw SessionContentError::aafMediaNotSupported();
  }
  logSummary(refined);
  return refined;
}

}  // namespace

std::vector<SessionTrackImport> PTSLSessionInfoRepository::sessionArrangement(std::stop_token stop) {
  const auto ticket = gate_.acquire(stop);
  // Pro Tools out of reach is an empty arrangement; every other failure reaches the caller.
  const auto fail = [this](const std::exception_ptr& error) -> std::vector<SessionTrackImport> {
    client_->close();
    if (logSessionReadFailure(error, kArrangementTexts) == SessionReadFailure::connection) return {};
    std::rethrow_exception(error);
  };

  SessionInfo session;
  std::string text;
  std::vector<PTSLClip> clipList;
  try {
    registerClient(stop);
    session = client_->sessionInfo(stop);
    text = client_->exportSessionInfoAsText(stop);
    try {
      clipList = client_->clipList(static_cast<double>(session.sampleRate), stop);
    } catch (const platform::CancellationError&) {
      throw;
    } catch (...) {
      // Without the clip list the clips keep source start 0 and the lengths the text gives.
      ptslLog().error("sessionArrangement: clip list read FAILED ({}) \u2014 clips load without source offsets",
                      describeError(std::current_exception()));
    }
  } catch (const platform::CancellationError&) {
    client_->close();
    throw;
  } catch (...) {
    return fail(std::current_exception());
  }
  client_->close();

  if (!session.path) return {};
  try {
    return assembleArrangement(text, *session.path, clipList);
  } catch (const SessionContentError&) {
    return fail(std::current_exception());
  }
}

std::vector<fs::path> PTSLSessionInfoRepository::sessionAudioFiles(std::stop_token stop) {
  std::vector<SessionTrackImport> arrangement;
  try {
    arrangement = sessionArrangement(stop);
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    // Any other failure only means there is no arrangement to take the files from.
  }
  if (!arrangement.empty()) {
    std::vector<fs::path> files;
    std::set<fs::path::string_type> seen;
    for (const auto& track : arrangement) {
      for (const auto& clip : track.clips) {
        if (seen.insert(clip.fileURL.native()).second) files.push_back(clip.fileURL);
      }
    }
    return files;
  }

  try {
    auto referenced = referencedAudioFiles(stop);
    if (!referenced.empty()) return referenced;
  } catch (const platform::CancellationError&) {
    throw;
  } catch (...) {
    // Falls through to the session's audio folder.
  }
  return audioFilesInSessionFolder(stop);
}

std::vector<fs::path> PTSLSessionInfoRepository::referencedAudioFiles(std::stop_token stop) {
  const auto ticket = gate_.acquire(stop);
  registerClient(stop);
  std::vector<fs::path> locations;
  try {
    locations = client_->sessionFileLocations(stop);
  } catch (...) {
    client_->close();
    throw;
  }
  client_->close();

  std::vector<fs::path> kept;
  for (auto& location : locations) {
    if (hasAudioFileExtension(location) && ProToolsSessionInfoParser::itemExistsOnDisk(location)) {
      kept.push_back(std::move(location));
    }
  }
  return kept;
}

std::vector<fs::path> PTSLSessionInfoRepository::audioFilesInSessionFolder(std::stop_token stop) {
  const auto session = currentSessionInfo(stop);
  if (!session || !session->path) return {};

  std::vector<fs::path> files;
  std::error_code error;
  fs::directory_iterator entry(audioFolderOf(*session->path), error);
  if (error) return {};
  for (const fs::directory_iterator end; entry != end; entry.increment(error)) {
    if (error) return {};
    if (hasAudioFileExtension(entry->path())) files.push_back(entry->path());
  }
  if (error) return {};

  const auto& order = platform::LocalizedOrder::shared();
  std::stable_sort(files.begin(), files.end(), [&order](const fs::path& a, const fs::path& b) {
    return order.less(a.filename().string(), b.filename().string());
  });
  return files;
}

}  // namespace varda::protools

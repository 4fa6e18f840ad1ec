// Fuzz target "read any session-info text": the text Pro Tools exports about a session is outside
// input. Parsing it, checking it for AAF media and refining the result must never crash, hang or
// throw, and what comes out must keep the parser's promises: clip counts that add up and lengths
// that are absent or not negative.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Logging/Logging.h"
#include "VardaProToolsKit/Models/PTSLClip.h"
#include "VardaProToolsKit/Session/ProToolsSessionInfoParser.h"
#include "VardaProToolsKit/Session/SessionArrangementRefiner.h"

namespace {

using namespace varda::protools;

// A file system of the input's making: without touching the disk, some paths exist and some do not,
// so every step of the file search is reached.
bool pretendExists(const std::filesystem::path& path) { return path.native().size() % 3 == 0; }

void require(bool promise) {
  if (!promise) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The summary line of every parse would only slow the run down.
  static const bool quiet = [] {
    platform::Logging::setMinimumLevel(platform::LogLevel::error);
    return true;
  }();
  (void)quiet;

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto result = ProToolsSessionInfoParser::parseCounting(text, "/Sessions/Fuzz/Audio Files", pretendExists);
  (void)ProToolsSessionInfoParser::referencesAAFMedia(text);
  if (size <= 64) {
    (void)ProToolsSessionInfoParser::parseTime(text);
    (void)ProToolsSessionInfoParser::posixDirectories(text);
  }

  std::size_t clips = 0;
  std::vector<PTSLClip> clipList;
  for (const auto& track : result.tracks) {
    clips += track.clips.size();
    for (const auto& clip : track.clips) {
      require(std::isfinite(clip.startTime));
      require(!clip.duration || !(*clip.duration < 0 || std::isnan(*clip.duration)));
      clipList.push_back(PTSLClip{.fileID = "",
                                  .name = clip.clipName,
                                  .timelineStart = clip.startTime,
                                  .sourceStart = clip.startTime / 2,
                                  .sourceEnd = clip.duration});
    }
  }
  require(result.counts.tracks == result.tracks.size() && result.counts.clips == clips);
  require(result.counts.rows >= clips + result.counts.joinMisses + result.counts.timeFails);

  const auto refined = SessionArrangementRefiner::refine(result.tracks, clipList);
  require(refined.size() == result.tracks.size());
  return 0;
}

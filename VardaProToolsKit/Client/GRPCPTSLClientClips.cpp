// The clip, memory-location and transport operations: one command each, with a lenient reading of
// the list or token the reply carries.
#include <string>

#include "Platform/Concurrency/CancellationError.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Messaging/Clip/BodyGetClipList.h"
#include "VardaProToolsKit/Messaging/MemoryLocations/BodyGetMemoryLocations.h"
#include "VardaProToolsKit/Messaging/SelectionClip/BodySelectAllClipsOnTrack.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {
namespace {

// Only one page is asked for; the hosts list far fewer clips and locations than this.
constexpr std::int64_t kClipListLimit = 10000;
constexpr std::int64_t kMemoryLocationLimit = 1000;

constexpr std::string_view kMissingMemoryLocations = "PTSL GetMemoryLocations response missing 'memory_locations'";

// The entries of a list of objects; nothing when `value` is missing, not a list, or holds anything
// but objects.
std::optional<std::vector<const platform::Dictionary*>> objectList(const platform::Value* value) {
  // The returned pointers refer into `value` rather than to copies, so the caller has to keep the
  // parsed reply alive for as long as it uses them.
  const platform::Array* list = value != nullptr ? value->arrayIf() : nullptr;
  if (list == nullptr) return std::nullopt;
  std::vector<const platform::Dictionary*> entries;
  entries.reserve(list->size());
  for (const auto& element : *list) {
    const platform::Dictionary* entry = element.dictionaryIf();
    // One stray element rejects the whole list: for [{…}, "x", {…}] the result is nullopt, not two
    // entries. An empty array passes and gives an engaged, empty vector, which callers tell apart
    // from nullopt.
    if (entry == nullptr) return std::nullopt;
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace

// An empty result has three possible causes: a host without the command, a reply without a usable
// list, or a list with no entries. Only the log tells them apart. Errors thrown by the command
// itself still reach the caller, because `perform` runs outside the try block.
std::vector<PTSLClip> GRPCPTSLClient::clipList(double sampleRate, std::stop_token stop) {
  const HostVersion version = hostVersion();
  if (!PTSLVocabulary::hasClipList(version)) {
    ptslLog().info("PTSL GetClipList skipped: host {} predates {} — clips load without source offsets",
                   version ? version->description() : std::string("unknown"),
                   PTSLVocabulary::clipListSince.description());
    return {};
  }
  const PTSLResponse response = perform(PTSLCommand::getClipList, BodyGetClipList(kClipListLimit, 0), stop);
  // A reply that is not JSON counts as one without a list.
  std::optional<platform::Value> body;
  // `body` is declared before the try block because `entries` will point into it until the clips
  // are built.
  try {
    body = readReplyBody(response);
  } catch (const platform::CancellationError&) {
    // Caught ahead of the general handler, so that a cancellation reaches the caller and is not
    // turned into an empty list.
    throw;
  } catch (const std::exception&) {
  }
  std::optional<std::vector<const platform::Dictionary*>> entries;
  if (const platform::Dictionary* reply = body ? body->dictionaryIf() : nullptr) {
    const platform::Value* list = reply->find("clip_list");
    // "clips" is consulted only when "clip_list" is absent. A "clip_list" of the wrong type, say
    // 5, is not retried under the other key and ends in the error below.
    entries = objectList(list != nullptr ? list : reply->find("clips"));
  }
  if (!entries) {
    ptslLog().error("PTSL GetClipList: no 'clip_list' in body: {}", bodyExcerpt(response.bodyJSON));
    return {};
  }
  std::vector<PTSLClip> clips;
  clips.reserve(entries->size());
  for (const auto* entry : *entries) clips.push_back(PTSLClip::fromPtslEntry(*entry, sampleRate));
  return clips;
}

// Stricter than clipList: an unparsable reply or a missing list throws here, so an empty result
// means that the host sent an empty list.
std::vector<PTSLMemoryLocation> GRPCPTSLClient::getMemoryLocations(std::stop_token stop) {
  const PTSLResponse response =
      perform(PTSLCommand::getMemoryLocations, BodyGetMemoryLocations(kMemoryLocationLimit, 0), stop);
  const platform::Value body = readReplyBody(response);
  const platform::Dictionary* reply = body.dictionaryIf();
  const auto entries = reply != nullptr ? objectList(reply->find("memory_locations")) : std::nullopt;
  if (!entries) {
    ptslLog().error("PTSL GetMemoryLocations: no 'memory_locations' in body: {}", bodyExcerpt(response.bodyJSON));
    throw PTSLError::commandFailed(std::string(kMissingMemoryLocations));
  }
  // An empty list is a valid answer, but the body is logged so that an unexpected zero can be
  // checked against what the host sent.
  if (entries->empty()) {
    ptslLog().info("PTSL GetMemoryLocations → 0 locations; body: {}", bodyExcerpt(response.bodyJSON));
    return {};
  }
  std::vector<PTSLMemoryLocation> locations;
  locations.reserve(entries->size());
  for (const auto* entry : *entries) locations.push_back(PTSLMemoryLocation::fromPtslEntry(*entry));
  return locations;
}

void GRPCPTSLClient::selectAllClipsOnTrack(const std::string& trackName, std::stop_token stop) {
  perform(PTSLCommand::selectAllClipsOnTrack, BodySelectAllClipsOnTrack{.track_name = trackName}, stop);
}

void GRPCPTSLClient::cut(std::stop_token stop) { perform(PTSLCommand::cut, stop); }

void GRPCPTSLClient::paste(std::stop_token stop) { perform(PTSLCommand::paste, stop); }

void GRPCPTSLClient::togglePlayState(std::stop_token stop) { perform(PTSLCommand::togglePlayState, stop); }

// A parsed reply without a string "current_setting" does not throw; it yields the `other` state
// with an empty token. A failed command or an unreadable body still throws.
PTSLTransportState GRPCPTSLClient::transportState(std::stop_token stop) {
  const PTSLResponse response = perform(PTSLCommand::getTransportState, stop);
  const platform::Value body = readReplyBody(response);
  const platform::Dictionary* reply = body.dictionaryIf();
  const platform::Value* setting = reply != nullptr ? reply->find("current_setting") : nullptr;
  // Both checks are needed: the key may be missing, or present with a value that is not a string,
  // and either case falls through to the logged fallback.
  if (setting != nullptr && setting->stringIf() != nullptr) return PTSLTransportState::fromToken(*setting->stringIf());
  ptslLog().error("PTSL GetTransportState: no 'current_setting' in body: {}", bodyExcerpt(response.bodyJSON, 300));
  return PTSLTransportState::other("");
}

}  // namespace varda::protools

// ProToolsTemplateMatcherRecords: the records of template matching and the pure rules its job and
// gestures share.
//
// Template matching puts each imported track onto a fresh copy of the template track the user chose
// for it (ProToolsTemplateTrackMatcher). Its requests are grouped by template track so that one
// Duplicate gesture makes every copy a template track needs; the track Pro Tools is asked to copy
// (the seed) is the template track itself, or for a folder its first audio member at any depth;
// each copy then takes the channel width of the imported track it receives (the width plan).
//
// groups, seed and widthPlan are pure; trackListWithRetry reads the session's tracks through the
// scripting client with a bounded number of attempts and pauses on the automator's clock. Nothing
// here keeps state; every function may be called from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Concurrency/Sleeper.h"
#include "VardaProToolsKit/Models/Track.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsTemplateMatcherRecords {
 public:
  // One imported track to put onto a template track; names as the session shows them.
  struct Request {
    std::string track;
    std::string templateName;
    friend bool operator==(const Request&, const Request&) = default;
  };

  // The requests of one template track: its imported tracks in request order, repeats kept.
  struct Group {
    std::string templateName;
    std::vector<std::string> tracks;
    friend bool operator==(const Group&, const Group&) = default;
  };

  // What a job or one group achieved: the imported tracks whose clips now sit on a template copy,
  // and the user-facing warnings in the order they arose.
  struct Outcome {
    std::set<std::string> moved;
    std::vector<std::string> warnings;
    // A move left clips only on Pro Tools' clipboard: nothing more was cut, so that they stay there.
    bool clipboardHeld = false;
    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  // An imported track and the template copy that is to receive its clips.
  struct Pair {
    varda::protools::Track incoming;
    varda::protools::Track duplicate;
  };

  // The width changes a group's copies need, and the imports whose own width cannot be read.
  struct WidthPlan {
    std::vector<std::string> toMono;       // copies to convert to mono
    std::vector<std::string> toStereo;     // copies to convert to stereo
    std::vector<std::string> unreadable;   // imported tracks of unknown or surround width
    friend bool operator==(const WidthPlan&, const WidthPlan&) = default;
  };

  // Every warning of template matching starts with this.
  static constexpr std::string_view kWarningPrefix = "Match template";

  // The requests grouped by template name (exact), templates in order of first appearance, each
  // with its tracks in request order. Requests with an empty template or track name are left out.
  static std::vector<Group> groups(const std::vector<Request>& requests);

  // The track to duplicate for `templateName`: the first track of that exact name, else the first
  // of that name ignoring letter case; an audio track is its own seed, a folder's seed is the first
  // audio track (session order) inside it at any depth. Absent otherwise.
  static std::optional<varda::protools::Track> seed(std::string_view templateName,
                                                    const std::vector<varda::protools::Track>& tracks);

  // Which copies must change width so that each ends with its import's width, given the width the
  // copies start with (the seed's). The copies' own listed widths are not looked at.
  static WidthPlan widthPlan(const std::vector<Pair>& pairs, varda::protools::TrackFormat seedFormat);

  // The session's track list, asked up to `attempts` times (at least once) with a pause of `delayMs`
  // after every failed attempt, the last one included; absent when every attempt failed. Each
  // failure is logged. A stopped job ends a pause early but neither a read nor the attempts: the
  // reads take no stop token, so that a group under way reads what it acted on.
  static std::optional<std::vector<varda::protools::Track>> trackListWithRetry(varda::protools::PTSLClient& ptsl,
                                                                               platform::Sleeper& sleeper,
                                                                               int attempts, std::uint64_t delayMs,
                                                                               std::stop_token stop = {});

  // Names joined for a warning (", ") and for a log line (" | ").
  static std::string warningList(const std::vector<std::string>& names);
  static std::string logList(const std::vector<std::string>& names);
};

}  // namespace orvin2

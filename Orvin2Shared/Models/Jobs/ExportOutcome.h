// ExportOutcome: how an export job of the helper ended.
//
// An export job bounces every print in every requested audio format and ends with one of these: the
// bounces it planned, one BounceResult per bounce attempted (in the order the bounces ran), the
// prints it skipped, its warnings and the folder that received the files. The helper's usage report
// counts its failed bounces; the panel's queue keeps it in the finished job's status
// (QueueJobOutcome), shows its one-line summary and decides from it whether the job is complete.
//
// Not coded by itself: the export outcome message codes its fields. A plain value, built whole and
// not changed afterwards; safe to pass between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Paths/FileUrl.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

struct ExportOutcome {
  // The warnings that mean a delivered file lacks what its print asked for, so that the job is not
  // complete: a bounce that came out silent while its tracks play in its range ("<print> (<format>):
  // " kSilentBounceNote "<mix source>"), and a solo track whose sound reaches no mix source ("<print>:
  // <track> is routed to <bus>" kUnheardTrackNote "<mix source>" kUnheardTrackEnd). The helper writes
  // them, the panel's queue counts them.
  static constexpr std::string_view kSilentBounceNote = "the bounce is silent \u2014 check the tracks' routing to ";
  static constexpr std::string_view kUnheardTrackNote = ", which no aux input or folder takes on to ";
  static constexpr std::string_view kUnheardTrackEnd = " \u2014 it won't be heard in this print";

  // One bounce of one print in one format. Identified by `id`; equality compares every field, the
  // identifier included.
  struct BounceResult {
    platform::Uuid id;
    // Name of the print bounced.
    std::string printName;
    // Label of the audio format of this bounce ("WAV 48k").
    std::string formatLabel;
    // Name of the bounced file.
    std::string fileName;
    // Why the bounce failed; absent when it succeeded. An empty text still means it failed.
    std::optional<std::string> error;

    bool failed() const { return error.has_value(); }

    friend bool operator==(const BounceResult&, const BounceResult&) = default;
  };

  // Bounces the job planned.
  std::int64_t requestedBounces = 0;
  // One result per bounce attempted, in the order the bounces ran.
  std::vector<BounceResult> results;
  // Names of the prints that were not bounced.
  std::vector<std::string> skippedPrints;
  // Problems that did not stop the job.
  std::vector<std::string> warnings;
  // The folder the bounced files were moved into; absent when none is known.
  std::optional<platform::FileUrl> outputDirectory;

  // Results without an error. With failedBounces() it always adds up to the number of results;
  // neither depends on `requestedBounces`.
  std::int64_t completedBounces() const;
  // Results with an error, an empty error text included.
  std::int64_t failedBounces() const;

  // The warnings that carry kSilentBounceNote or kUnheardTrackNote.
  std::int64_t unheardWarnings() const;

  // The job's one-line summary, parts joined with " · ": "<n> file(s) rendered" always, then
  // "<n> failed", "<n> skipped" and "<n> warning(s)" where there is something to count
  // ("2 files rendered · 1 failed").
  std::string successMessage() const;

  friend bool operator==(const ExportOutcome&, const ExportOutcome&) = default;
};

}  // namespace orvin2

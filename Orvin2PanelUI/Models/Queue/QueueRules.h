// QueueRules: the pure rules of the panel's job queue. The one it carries is the line that sums up
// a finished run of the queue's engine, which the queue publishes as its completion summary and the
// processing screen shows.
//
// Stateless; callable from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvin2::QueueRules {

inline constexpr std::string_view kNothingRanCancelled = "Cancelled \u2014 nothing ran.";
inline constexpr std::string_view kNothingToProcess = "Nothing to process.";

// The summary of an engine run that started `ran` jobs, of which `succeeded` completed whole,
// `withIssues` ran to their end with a file failed, a print skipped or a warning unheard, and
// `failed` failed, cancelled or not: "<succeeded> of <ran> complete", then "<withIssues> with
// issues" and "<failed> failed" when above 0, then "cancelled" when the run was, joined with " · ".
// The counts are taken as they are (they need not add up). With `ran` below 1 only
// kNothingRanCancelled or kNothingToProcess.
std::string summary(std::int64_t ran, std::int64_t succeeded, std::int64_t failed, bool cancelled,
                    std::int64_t withIssues = 0);

}  // namespace orvin2::QueueRules

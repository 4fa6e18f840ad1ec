// PTSLTaskStatus: the task status Pro Tools reports in every reply header (numbers 0 to 7 of the
// published interface, in case order); the raw value is the case name, the text shown when a
// status is logged.
//
// Pure; call from any thread.
#pragma once

#include <cstdint>

#include "Platform/Coding/RawValueEnumeration.h"

namespace varda::protools {

enum class PTSLTaskStatus : std::uint8_t {
  queued,
  pending,
  inProgress,
  completed,
  failed,
  waitingForUserInput,
  completedWithBadResponse,
  failedWithBadErrorResponse,
};

inline constexpr platform::RawValueTable<PTSLTaskStatus, 8> kPTSLTaskStatusCases{
    "PTSLTaskStatus",
    {{
        {PTSLTaskStatus::queued, "queued"},
        {PTSLTaskStatus::pending, "pending"},
        {PTSLTaskStatus::inProgress, "inProgress"},
        {PTSLTaskStatus::completed, "completed"},
        {PTSLTaskStatus::failed, "failed"},
        {PTSLTaskStatus::waitingForUserInput, "waitingForUserInput"},
        {PTSLTaskStatus::completedWithBadResponse, "completedWithBadResponse"},
        {PTSLTaskStatus::failedWithBadErrorResponse, "failedWithBadErrorResponse"},
    }}};
constexpr const auto& rawValueTable(PTSLTaskStatus) { return kPTSLTaskStatusCases; }

// Failed, completed with a bad response, failed with a bad error response. Waiting for user input
// is not a failure.
constexpr bool isFailure(PTSLTaskStatus status) {
  return status == PTSLTaskStatus::failed || status == PTSLTaskStatus::completedWithBadResponse ||
         status == PTSLTaskStatus::failedWithBadErrorResponse;
}

// The status of a reply header's number: 0 to 7 their case, any other number `completed`.
constexpr PTSLTaskStatus taskStatusForNumber(std::int64_t number) {
  return number >= 0 && number <= 7 ? static_cast<PTSLTaskStatus>(number) : PTSLTaskStatus::completed;
}

}  // namespace varda::protools

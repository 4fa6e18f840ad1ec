/*
 * Converts finished job records, and the reply that lists them, to and from keyed values. The
 * reply's codec relies on the record's codec for its elements.
 */
#include "Orvin2Shared/PanelWire/PanelFinishedJob.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelFinishedJob PanelFinishedJob::decode(const platform::Decoder& decoder) {
  decoder.container();
  PanelFinishedJob job;
  job.id = decoder.decodeIfPresent<std::string>("id");
  // The command, request and end time have no defaults, so a record lacking one of them fails to
  // decode. The optional fields are read independently: nothing here checks that a record holds
  // either a result or an error.
  job.command = decoder.decode<std::uint8_t>("command");
  job.request = decoder.decode<platform::Data>("request");
  job.result = decoder.decodeIfPresent<platform::Data>("result");
  job.errorCode = decoder.decodeIfPresent<std::string>("errorCode");
  job.errorMessage = decoder.decodeIfPresent<std::string>("errorMessage");
  job.endedAt = decoder.decode<platform::Date>("endedAt");
  return job;
}

platform::Value PanelFinishedJob::encode() const {
  return platform::KeyedEncoder()
      .encodeIfPresent("id", id)
      .encode("command", command)
      .encode("request", request)
      .encodeIfPresent("result", result)
      .encodeIfPresent("errorCode", errorCode)
      .encodeIfPresent("errorMessage", errorMessage)
      .encode("endedAt", endedAt)
      .value();
}

// A reply without the key fails instead of reading as no jobs; having none is said with an empty
// array.
PanelFinishedJobsReply PanelFinishedJobsReply::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelFinishedJobsReply{decoder.decode<std::vector<PanelFinishedJob>>("jobs")};
}

platform::Value PanelFinishedJobsReply::encode() const { return platform::KeyedEncoder().encode("jobs", jobs).value(); }

}  // namespace orvin2

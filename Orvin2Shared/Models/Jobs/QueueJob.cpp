/*
 * Builds queue entries and converts them to and from a keyed form. Only a newly enqueued job draws
 * an identifier; a decoded one keeps the identifier it was stored with.
 */
#include "Orvin2Shared/Models/Jobs/QueueJob.h"

#include <utility>

#include "Orvin2Shared/Models/Coding/UuidCoding.h"
#include "Platform/Coding/Encoder.h"

namespace orvin2 {

QueueJob QueueJob::enqueued(std::string title, std::string subtitle, QueueJobKind kind, platform::Date createdAt) {
  // The values are matched to the fields by position, so title and subtitle, both strings, could
  // be swapped without a compile error if the fields were reordered.
  return QueueJob{platform::Uuid::random(), std::move(title), std::move(subtitle), std::move(kind), createdAt};
}

QueueJob QueueJob::decode(const platform::Decoder& decoder) {
  decoder.container();
  QueueJob job;
  job.id = decoder.decode<platform::Uuid>("id");
  job.title = decoder.decode<std::string>("title");
  job.subtitle = decoder.decode<std::string>("subtitle");
  job.kind = decoder.decode<QueueJobKind>("kind");
  job.createdAt = decoder.decode<platform::Date>("createdAt");
  return job;
}

platform::Value QueueJob::encode() const {
  return platform::KeyedEncoder()
      .encode("id", id)
      .encode("title", title)
      .encode("subtitle", subtitle)
      .encode("kind", kind)
      .encode("createdAt", createdAt)
      .value();
}

}  // namespace orvin2

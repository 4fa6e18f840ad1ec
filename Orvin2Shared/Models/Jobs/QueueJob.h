// QueueJob: one entry of the panel's processing queue: an import, organize or export job with the
// two lines the queue shows for it and the moment it was added.
//
// The panel's job queue wraps each committed payload in one (QueueJob::enqueued), keeps its jobs in
// order, runs them one at a time, and sends each job's payload, title and subtitle to the helper.
// The queue holds its jobs in memory only; the coded form below exists for completeness and is
// written and read by no component, so its date form is simply the coder's.
//
// Identified by `id`. A plain value, built whole; a changed job is a new value.
#pragma once

#include <string>

#include "Orvin2Shared/Models/Jobs/QueueJobKind.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

struct QueueJob {
  // The job's identity, a new random identifier for every enqueued job.
  platform::Uuid id;
  // First line of the job in the queue, supplied by the screen that committed it.
  std::string title;
  // Second line (a count of tracks or prints, say), supplied by the committing screen.
  std::string subtitle;
  // What the job does, with everything needed to run it.
  QueueJobKind kind;
  // When the job was added to the queue.
  platform::Date createdAt;

  // A job for `kind` with a fresh random identifier, added at `createdAt` (the queue passes its
  // clock's now).
  static QueueJob enqueued(std::string title, std::string subtitle, QueueJobKind kind, platform::Date createdAt);

  // Every key is required: "id" (an identifier text; dataCorrupted when malformed), "title",
  // "subtitle", "kind" and "createdAt" (a date, or seconds since the reference date). A missing key
  // is keyNotFound and a value of the wrong kind fails the whole record.
  static QueueJob decode(const platform::Decoder& decoder);
  // Writes "id", "title", "subtitle", "kind" and "createdAt", all five always.
  platform::Value encode() const;

  // Equal when all five fields are: two jobs of equal payloads differ by identifier and by the
  // moment they were enqueued.
  friend bool operator==(const QueueJob&, const QueueJob&) = default;
};

}  // namespace orvin2

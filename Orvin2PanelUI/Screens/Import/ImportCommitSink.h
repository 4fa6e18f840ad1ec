// ImportCommitSink: where a confirmed import or organize goes. The workspace builds the job body
// through the model, composes the title and subtitle and calls runNow once; the panel shell
// supplies runNow over its job queue (queue the job, start the queue for it). Called on the GUI
// thread; never fails towards the caller.
#pragma once

#include <functional>
#include <string>

#include "Orvin2Shared/Models/Jobs/ImportJobPayload.h"

namespace orvin2 {

struct ImportCommitSink {
  using Submit = std::function<void(const ImportJobPayload& payload, const std::string& title, const std::string& subtitle)>;
  Submit runNow;
};

}  // namespace orvin2

#include "Orvin2Shared/Models/Jobs/QueueJobStatus.h"

namespace orvin2 {

std::vector<QueueJobItem> QueueJobStatus::items() const {
  if (const auto* running = as<Running>()) return running->progress.items;
  if (const auto* completed = as<Completed>()) return completed->outcome.items();
  if (const auto* failed = as<Failed>()) return failed->partial ? failed->partial->items() : std::vector<QueueJobItem>{};
  return {};
}

}  // namespace orvin2

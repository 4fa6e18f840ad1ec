/*
 * Hands out checklists as copies, so changing the returned lines leaves the status untouched.
 */
#include "Orvin2Shared/Models/Jobs/QueueJobStatus.h"

namespace orvin2 {

std::vector<QueueJobItem> QueueJobStatus::items() const {
  if (const auto* running = as<Running>()) return running->progress.items;
  if (const auto* completed = as<Completed>()) return completed->outcome.items();
  // A partial outcome wins even when it yields no lines.
  if (const auto* failed = as<Failed>()) return failed->partial ? failed->partial->items() : failed->reached;
  if (const auto* cancelled = as<Cancelled>()) return cancelled->reached;
  return {};
}

// Call this before replacing the running status: a failed or cancelled one gives an empty list
// here.
std::vector<QueueJobItem> QueueJobStatus::reached() const {
  const auto* running = as<Running>();
  if (running == nullptr) return {};
  std::vector<QueueJobItem> items = running->progress.items;
  for (QueueJobItem& item : items) {
    if (item.state == QueueJobItem::State::running) item.state = QueueJobItem::State::pending;
  }
  return items;
}

}  // namespace orvin2

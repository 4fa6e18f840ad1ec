#include "OrvinEditorEngine/Core/EngineObservers.h"

#include <algorithm>
#include <utility>

namespace orvin::editor {

EngineSubscription EngineObservers::subscribe(Callback callback) {
  const std::uint64_t id = nextID_++;
  entries_->push_back({id, std::make_shared<Callback>(std::move(callback))});
  std::weak_ptr<std::vector<Entry>> weak = entries_;
  return EngineSubscription([weak, id] {
    if (auto entries = weak.lock()) {
      std::erase_if(*entries, [id](const Entry& entry) { return entry.id == id; });
    }
  });
}

void EngineObservers::announce(EngineProperty property) const {
  // A snapshot of the list, so that callbacks may subscribe and unsubscribe; one unsubscribed by an
  // earlier callback of this announcement is skipped.
  const std::vector<Entry> current = *entries_;
  for (const Entry& entry : current) {
    const bool stillSubscribed = std::any_of(entries_->begin(), entries_->end(),
                                             [&](const Entry& e) { return e.id == entry.id; });
    if (stillSubscribed) (*entry.callback)(property);
  }
}

}  // namespace orvin::editor

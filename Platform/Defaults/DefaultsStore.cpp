#include "Platform/Defaults/DefaultsStore.h"

#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Defaults/DefaultsDocument.h"
#include "Platform/Defaults/DefaultsError.h"
#include "Platform/Defaults/KeptAside.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Paths/PathError.h"
#include "Platform/Paths/Paths.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

const Logger& defaultsLog() {
  static const Logger instance("com.varda.platform", "defaults");
  return instance;
}

// The keys whose values differ between two versions of a domain, in `after`'s order followed by
// the keys only `before` had.
std::vector<std::string> changedKeys(const Dictionary& before, const Dictionary& after) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : after) {
    const Value* old = before.find(key);
    if (old == nullptr || !(*old == value)) keys.push_back(key);
  }
  for (const auto& [key, value] : before) {
    if (!after.contains(key)) keys.push_back(key);
  }
  return keys;
}

// Removes the calling thread from an observer's callers when its call ends, however it ends.
class CallScope {
 public:
  explicit CallScope(DefaultsObserver& observer) : observer_(observer) {}
  ~CallScope() {
    std::lock_guard lock(observer_.mutex);
    auto& callers = observer_.callers;
    callers.erase(std::find(callers.begin(), callers.end(), std::this_thread::get_id()));
    observer_.idle.notify_all();
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  DefaultsObserver& observer_;
};

}  // namespace

std::shared_ptr<DefaultsStore> DefaultsStore::forDocument(const fs::path& document) {
  // The process-wide registry is what lets every Defaults object of a document share one copy.
  // It holds the stores weakly: a store lives while a Defaults object or observation uses it.
  static std::mutex registryMutex;
  static std::map<std::string, std::weak_ptr<DefaultsStore>> registry;

  std::lock_guard lock(registryMutex);
  for (auto it = registry.begin(); it != registry.end();) {
    it = it->second.expired() ? registry.erase(it) : std::next(it);
  }
  auto& slot = registry[document.string()];
  if (auto store = slot.lock()) return store;
  auto store = std::make_shared<DefaultsStore>(document);
  slot = store;
  return store;
}

DefaultsStore::DefaultsStore(fs::path document) : document_(std::move(document)) {}

std::optional<Value> DefaultsStore::value(std::string_view key) {
  loadOnce();
  std::shared_lock lock(valuesMutex_);
  if (const Value* value = values_.find(key)) return *value;
  return std::nullopt;
}

Dictionary DefaultsStore::values() {
  loadOnce();
  std::shared_lock lock(valuesMutex_);
  return values_;
}

void DefaultsStore::set(std::string_view key, Value value) {
  loadOnce();
  // A value the document cannot hold fails here, alone, rather than failing a shared write.
  if (!value.isNull()) DefaultsDocument::checkEntry(key, value);
  PendingChange change{key, std::move(value)};
  {
    std::unique_lock lock(changeMutex_);
    pending_.push_back(&change);
    // Either the running write's successor picks this change up, or nothing is running and this
    // thread writes everything queued so far.
    changeDone_.wait(lock, [&] { return change.done || !busy_; });
    if (!change.done) writePending(lock);
  }
  if (change.error) std::rethrow_exception(change.error);
  if (change.changed) notify({std::string(key)});
}

void DefaultsStore::writePending(std::unique_lock<std::mutex>& lock) {
  busy_ = true;
  std::vector<PendingChange*> batch;
  batch.swap(pending_);
  lock.unlock();
  const std::exception_ptr error = applyAndWrite(batch);
  lock.lock();
  for (auto* change : batch) {
    if (error) {
      change->error = error;
      change->changed = false;
    }
    change->done = true;
  }
  busy_ = false;
  changeDone_.notify_all();
}

std::exception_ptr DefaultsStore::applyAndWrite(const std::vector<PendingChange*>& batch) {
  try {
    // Only the busy_ thread replaces the values, so this copy stays current until the swap.
    Dictionary next = values();
    bool anyChanged = false;
    for (auto* change : batch) {
      if (change->value.isNull()) {
        change->changed = next.erase(change->key);
      } else {
        next.set(std::string(change->key), std::move(change->value));
        change->changed = true;
      }
      anyChanged = anyChanged || change->changed;
    }
    if (!anyChanged) return nullptr;
    writeDocument(next);
    std::unique_lock lock(valuesMutex_);
    values_ = std::move(next);
    return nullptr;
  } catch (...) {
    return std::current_exception();
  }
}

void DefaultsStore::reload() {
  loadOnce();
  // Memory is all there is to read.
  if (document_.empty()) return;
  {
    std::unique_lock lock(changeMutex_);
    changeDone_.wait(lock, [&] { return !busy_; });
    busy_ = true;
  }
  std::vector<std::string> changed;
  std::exception_ptr error;
  try {
    Dictionary fresh = readDocument();
    std::unique_lock lock(valuesMutex_);
    changed = changedKeys(values_, fresh);
    values_ = std::move(fresh);
  } catch (...) {
    error = std::current_exception();  // only running out of memory; the values are unchanged
  }
  {
    std::lock_guard lock(changeMutex_);
    busy_ = false;
  }
  changeDone_.notify_all();
  if (error) std::rethrow_exception(error);
  notify(changed);
}

std::shared_ptr<DefaultsObserver> DefaultsStore::addObserver(std::function<void(const std::string&)> callback) {
  auto observer = std::make_shared<DefaultsObserver>(std::move(callback));
  std::lock_guard lock(observersMutex_);
  observers_.push_back(observer);
  return observer;
}

void DefaultsStore::removeObserver(const std::shared_ptr<DefaultsObserver>& observer) {
  {
    std::lock_guard lock(observersMutex_);
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
  }
  std::unique_lock lock(observer->mutex);
  observer->active = false;
  // A call in progress on this very thread (the observer cancelling itself) must not be waited
  // for: it is further up this thread's stack.
  observer->idle.wait(lock, [&] {
    const auto self = std::this_thread::get_id();
    return std::all_of(observer->callers.begin(), observer->callers.end(), [&](auto id) { return id == self; });
  });
}

void DefaultsStore::loadOnce() {
  std::call_once(loaded_, [this] {
    Dictionary values = readDocument();
    std::unique_lock lock(valuesMutex_);
    values_ = std::move(values);
  });
}

Dictionary DefaultsStore::readDocument() const {
  if (document_.empty()) return {};
  auto text = AtomicFile::read(document_, Defaults::kMaxDocumentSize);
  if (text) {
    if (auto values = DefaultsDocument::decode(*text)) return std::move(*values);
  }
  // Missing, or something that is no file of ours (a FIFO, a device): an empty domain.
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(document_, error))) return {};
  keepUnreadable();
  return {};
}

void DefaultsStore::keepUnreadable() const {
  // The next write would replace the damaged document and lose whatever the user could still
  // recover from it, so it is moved aside first; the domain reads as empty meanwhile.
  const std::optional<fs::path> aside = KeptAside::pathFor(document_);
  std::error_code error;
  if (!aside) {
    error = std::make_error_code(std::errc::permission_denied);
  } else {
    fs::rename(document_, *aside, error);
  }
  if (error) {
    defaultsLog().error("defaults: '{}' is unreadable and couldn't be kept aside ({}) — reading it as empty",
                        document_.string(), error.message());
    return;
  }
  defaultsLog().error("defaults: '{}' is unreadable — kept as '{}'; reading it as empty", document_.string(),
                      aside->string());
  KeptAside::report(KeptAside::Kept{.original = document_, .copy = *aside});
}

void DefaultsStore::writeDocument(const Dictionary& values) const {
  if (document_.empty()) return;
  const std::string text = DefaultsDocument::encode(values);
  try {
    if (document_.has_parent_path()) Paths::makeFolders(document_.parent_path());
    AtomicFile::write(document_, text);
  } catch (const PathError& error) {
    throw DefaultsError(DefaultsError::Kind::writeFailed, error.what());
  } catch (const std::system_error& error) {
    throw DefaultsError(DefaultsError::Kind::writeFailed, error.what());
  }
}

void DefaultsStore::notify(const std::vector<std::string>& keys) {
  if (keys.empty()) return;
  std::vector<std::shared_ptr<DefaultsObserver>> observers;
  {
    std::lock_guard lock(observersMutex_);
    observers = observers_;
  }
  for (const auto& key : keys) {
    for (const auto& observer : observers) call(*observer, key);
  }
}

void DefaultsStore::call(DefaultsObserver& observer, const std::string& key) {
  {
    std::lock_guard lock(observer.mutex);
    if (!observer.active) return;
    observer.callers.push_back(std::this_thread::get_id());
  }
  CallScope scope(observer);
  observer.callback(key);
}

}  // namespace platform

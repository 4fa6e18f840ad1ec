// DefaultsStore: the one in-memory copy of a defaults document shared by every Defaults object of
// the process that names it, with the document's writes and the observers of its changes.
//
// Only Defaults uses this type; it is a header of its own so the sharing and locking rules sit in
// one place. Stores are found through forDocument, which keeps a weak registry keyed by the
// document's path: the store lives as long as some Defaults object or observation holds it.
//
// Writing: one thread at a time writes the document. Changes that arrive while it writes queue
// up, and the next write carries all of them at once (each caller still returns only after the
// document holding its change is on disk), so concurrent writers share the cost of flushing to
// disk instead of each paying it in turn. A batch succeeds or fails as a whole.
//
// Locking: changeMutex_ guards the queue and is never held during file I/O. The values are
// guarded by a reader/writer lock held only to copy or swap them, so readers never wait for the
// disk. Observers are called with no lock held.
#pragma once

#include "Platform/Coding/Value.h"

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {

// One registered observer and the threads currently running it, so that unregistering can wait
// for calls in flight on other threads.
struct DefaultsObserver {
  explicit DefaultsObserver(std::function<void(const std::string&)> callback) : callback(std::move(callback)) {}

  const std::function<void(const std::string&)> callback;
  std::mutex mutex;
  std::condition_variable idle;
  std::vector<std::thread::id> callers;  // guarded by mutex
  bool active = true;                    // guarded by mutex
};

class DefaultsStore {
 public:
  // The process's store for `document` (a normalised path), made on first request. Thread-safe.
  static std::shared_ptr<DefaultsStore> forDocument(const std::filesystem::path& document);

  // An empty `document` keeps the values in memory only: nothing is read or written.
  explicit DefaultsStore(std::filesystem::path document);
  DefaultsStore(const DefaultsStore&) = delete;
  DefaultsStore& operator=(const DefaultsStore&) = delete;

  // A document that exists as a regular file but cannot be read as one (damaged, too large) is
  // renamed to the first free copy name beside it (KeptAside: "<document>.unreadable", then
  // "-2", "-3", ...) before the domain is read as empty, so that no write overwrites it and no
  // later damage overwrites an earlier copy. Logged at error level.
  static constexpr std::string_view kUnreadableSuffix = ".unreadable";

  const std::filesystem::path& document() const { return document_; }

  std::optional<Value> value(std::string_view key);
  Dictionary values();

  // A null value removes the key. Returns after the document holding the change is written and
  // the observers have been called. Throws DefaultsError; the store is unchanged after a throw.
  void set(std::string_view key, Value value);
  void reload();

  std::shared_ptr<DefaultsObserver> addObserver(std::function<void(const std::string&)> callback);
  // Returns once `observer` runs on no other thread; it is never called again.
  void removeObserver(const std::shared_ptr<DefaultsObserver>& observer);

 private:
  // A caller's change waiting for a write; it lives in the caller's frame until `done`.
  struct PendingChange {
    std::string_view key;
    Value value;             // null removes the key
    bool done = false;       // guarded by changeMutex_
    // Set by the writing thread before `done`, read by the caller after it.
    bool changed = false;    // whether the change altered the domain (a removed key was there)
    std::exception_ptr error;
  };

  void loadOnce();
  // Writes every queued change in one document. Called with `lock` held and busy_ false;
  // returns with it held again.
  void writePending(std::unique_lock<std::mutex>& lock);
  // Applies `batch` to a copy of the values and writes it; returns the error if that failed.
  std::exception_ptr applyAndWrite(const std::vector<PendingChange*>& batch);
  Dictionary readDocument() const;
  // Moves a damaged document aside (KeptAside) and logs it.
  void keepUnreadable() const;
  void writeDocument(const Dictionary& values) const;
  void notify(const std::vector<std::string>& keys);
  static void call(DefaultsObserver& observer, const std::string& key);

  const std::filesystem::path document_;
  std::once_flag loaded_;

  std::mutex changeMutex_;
  std::condition_variable changeDone_;
  std::vector<PendingChange*> pending_;  // guarded by changeMutex_
  bool busy_ = false;                    // a write or reload is running; guarded by changeMutex_

  mutable std::shared_mutex valuesMutex_;
  Dictionary values_;  // guarded by valuesMutex_; replaced only by the busy_ thread

  std::mutex observersMutex_;
  std::vector<std::shared_ptr<DefaultsObserver>> observers_;  // guarded by observersMutex_
};

}  // namespace platform

// ElementIds: the element ids of the stand-in's user interface, one per element key, never reused
// within a run.
//
// Each element the interface derives has a key that names it structurally: the window instance it
// belongs to, the strip generation it was built in, the track it stands for, its place. The same
// key keeps its id across rebuilds of the tree, so a client's cached element stays valid while the
// element does; a key that is gone (its window closed, its strips rebuilt, its track deleted) loses
// its id for good, and a new key gets a fresh id, so a removed element answers invalidElement.
//
// Not thread-safe: the interface model uses it under the session store's lock.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace standin::ui {

class ElementIds {
 public:
  // The application element's id; its key is the same text.
  static constexpr std::string_view kApplication = "app";

  // The id of `key`: the one it has, or a new one ("e1", "e2", ...).
  std::string idFor(const std::string& key);
  // Forgets every key not in `live`; those ids are never given out again.
  void keepOnly(const std::unordered_set<std::string>& live);

 private:
  std::uint64_t next_ = 1;
  std::unordered_map<std::string, std::string> byKey_;
};

}  // namespace standin::ui

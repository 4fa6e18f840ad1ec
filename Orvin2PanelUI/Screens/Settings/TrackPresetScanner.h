// TrackPresetScanner: keeps the list of Pro Tools track presets the import settings offer in the
// track-preset placement mode, scanning the chosen folder (or Pro Tools' own) on a worker thread.
//
// The Import & Organize pane hands it the folder setting and the mode on every change (scan());
// an unchanged pair starts nothing. Leaving the track-preset mode empties the list at once. A scan
// walks at most kEntryLimit entries, so a folder such as "/" answers quickly with what it found
// (`complete` false) instead of walking the disk; a newer scan stops the older one and only the
// newest publishes.
//
// Threads: every member is called on the main thread, and observers are called there; scans run
// on threads the scanner owns and hand their result back through `postToMain`. The destructor
// stops the scan in flight and waits for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsTrackPreset.h"
#include "Orvin2PanelUI/Screens/Settings/SessionRouteCatalogue.h"
#include "Platform/Concurrency/TaskGroup.h"

namespace orvin2 {

class TrackPresetScanner {
 public:
  static constexpr std::size_t kEntryLimit = 20000;

  explicit TrackPresetScanner(SettingsMainThreadPost postToMain, std::size_t entryLimit = kEntryLimit)
      : postToMain_(std::move(postToMain)), entryLimit_(entryLimit) {}
  ~TrackPresetScanner();
  TrackPresetScanner(const TrackPresetScanner&) = delete;
  TrackPresetScanner& operator=(const TrackPresetScanner&) = delete;

  // The folder setting (none: Pro Tools' default folder) and whether presets are wanted at all.
  void scan(const std::optional<std::string>& folderPath, bool wanted);

  const std::vector<ProToolsTrackPreset>& presets() const { return presets_; }
  // False when the last scan stopped at the entry limit.
  bool isComplete() const { return complete_; }
  // Called on the main thread after each publication.
  void setObserver(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  struct Key {
    std::optional<std::string> folderPath;
    bool wanted = false;
    friend bool operator==(const Key&, const Key&) = default;
  };

  void publish(std::vector<ProToolsTrackPreset> presets, bool complete);

  SettingsMainThreadPost postToMain_;
  std::size_t entryLimit_;
  std::optional<Key> key_;
  std::uint64_t generation_ = 0;
  std::vector<ProToolsTrackPreset> presets_;
  bool complete_ = true;
  std::function<void()> observer_;
  std::stop_source current_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  platform::TaskGroup scans_;
};

}  // namespace orvin2

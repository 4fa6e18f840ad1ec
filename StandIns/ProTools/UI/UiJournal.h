// UiJournal: what the stand-in's user interface observed, for tests and for people: every posted
// input event, every accessibility request, the windows opened and closed, the menu items pressed,
// the Scroll To Track history, the desktop's front changes, the routes chosen and the Strip presses.
//
// Tests read it in process (standIn.ui()) and over the endpoint ("standin.log", "standin.state");
// `protools-standin dump` prints it. Times are milliseconds on the injected clock (its
// time_since_epoch), so a test that shares a VirtualClock with the stand-in compares them with its
// own clock, and the gaps between input events (gapMs) read like "Shift↓, 4 ms, key(A), 4 ms,
// Shift↑, 12 ms".
//
// Bounded: each log keeps its newest kMaxEntries entries. Not thread-safe: the interface model
// uses it under the session store's lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace standin::ui {

// One posted input event as it arrived and what became of it.
struct InputRecord {
  std::uint64_t sequence = 0;
  std::int64_t timeMs = 0;
  // Milliseconds since the input event before it (0 for the first).
  std::int64_t gapMs = 0;
  // "key", "leftDown", "leftUp", "rightDown", "rightUp".
  std::string kind;
  std::uint16_t code = 0;  // key events
  std::uint64_t flags = 0;
  bool down = true;        // key events
  std::string payload;     // the UTF-16 payload as UTF-8, key events
  std::optional<std::array<double, 2>> point;  // mouse events
  // "hid" or "pid <n>".
  std::string target;
  // The application it reached (a bundle identifier).
  std::string reached;
  // What consumed it: "menu …", "window 'T' AXTextField ''", "" when nothing did.
  std::string consumer;
  // What it did: "typed 'K' into 'Scroll To Track' field", "ignored", ...
  std::string effect;

  nlohmann::json encode() const;
};

// One accessibility request and its outcome.
struct AccessibilityRecord {
  std::uint64_t sequence = 0;
  std::int64_t timeMs = 0;
  std::string op;
  std::string element;  // the id
  std::string role;
  std::string title;
  std::string name;     // the attribute(s) or action
  std::string result;   // "success" or the error kind

  nlohmann::json encode() const;
};

struct WindowRecord {
  std::int64_t timeMs = 0;
  std::string event;  // "opened", "closed"
  std::string title;
  std::string subrole;
  std::string how;    // what closed it

  nlohmann::json encode() const;
};

struct MenuRecord {
  std::int64_t timeMs = 0;
  std::string path;    // "Track > Scroll to Track…"
  std::string result;  // "success" or the error kind
  std::string effect;

  nlohmann::json encode() const;
};

// One use of the Scroll To Track dialog.
struct ScrollToTrackRecord {
  std::int64_t timeMs = 0;
  std::string name;       // the field's text when it closed
  std::string arrivedBy;  // "hidKeycodes", "pidKeycodes", "selectedText", "valueWrite", "" (untouched)
  std::string confirmedBy;  // "OK", "Return", "keypad Enter", "Cancel", "Escape", "close button"
  // The track scrolled to; "unknown" when the name is not a shown track; "" when cancelled.
  std::string track;

  nlohmann::json encode() const;
};

struct DesktopRecord {
  std::int64_t timeMs = 0;
  std::string event;  // "front", "hidden", "refused", ...
  std::string application;

  nlohmann::json encode() const;
};

// One choice made in the output pop-up's menu or in "Search Outputs".
struct RouteRecord {
  std::int64_t timeMs = 0;
  std::string route;               // "Bus 1-2", "no output"
  std::string clickedTrack;        // the track whose pop-up was opened
  bool toSelected = false;         // opened with Shift+Option
  std::vector<std::string> routed;  // the tracks whose output changed
  std::string result;              // "routed", "refused (switch)", "cancelled"

  nlohmann::json encode() const;
};

// One press of the Strip Silence window's "Strip".
struct StripSilenceRecord {
  std::int64_t timeMs = 0;
  double thresholdDb = 0;
  double minDurationMs = 0;
  double startPadMs = 0;
  double endPadMs = 0;
  std::vector<std::string> tracks;  // the selected tracks it worked on
  std::size_t clipsBefore = 0;      // the session's clips before and after
  std::size_t clipsAfter = 0;
  std::string result;               // "stripped", "inert (switch)"

  nlohmann::json encode() const;
};

// One entry committed in a track name context menu.
struct ContextMenuRecord {
  std::int64_t timeMs = 0;
  std::string menu;                 // "Move to", "Recall Track Preset", "" for the menu's own items
  std::string entry;                // the committed item's title
  std::vector<std::string> tracks;  // the tracks selected when it was committed
  std::string effect;               // what it did: "moved 2 track(s) into 'Drums'", "nothing (switch)"

  nlohmann::json encode() const;
};

// One track preset recalled.
struct PresetRecallRecord {
  std::int64_t timeMs = 0;
  std::string file;                 // the preset file's path
  std::vector<std::string> tracks;  // the tracks it was recalled onto
  std::string applied;              // what it changed ("output, color"), or why nothing ("unreadable")

  nlohmann::json encode() const;
};

class UiJournal {
 public:
  static constexpr std::size_t kMaxEntries = 20000;

  // Adds `record`, numbering it and measuring its gap; returns its sequence number.
  std::uint64_t add(InputRecord record);
  std::uint64_t add(AccessibilityRecord record);
  void add(WindowRecord record);
  void add(MenuRecord record);
  void add(ScrollToTrackRecord record);
  void add(DesktopRecord record);
  void add(RouteRecord record);
  void add(StripSilenceRecord record);
  void add(ContextMenuRecord record);
  void add(PresetRecallRecord record);

  const std::deque<InputRecord>& inputs() const { return inputs_; }
  const std::deque<AccessibilityRecord>& requests() const { return requests_; }
  const std::deque<WindowRecord>& windows() const { return windows_; }
  const std::deque<MenuRecord>& menus() const { return menus_; }
  const std::deque<ScrollToTrackRecord>& scrollToTrack() const { return scrollToTrack_; }
  const std::deque<DesktopRecord>& desktop() const { return desktop_; }
  const std::deque<RouteRecord>& routes() const { return routes_; }
  const std::deque<StripSilenceRecord>& stripSilence() const { return stripSilence_; }
  const std::deque<ContextMenuRecord>& contextMenus() const { return contextMenus_; }
  const std::deque<PresetRecallRecord>& presetRecalls() const { return presetRecalls_; }

  // The input or accessibility log from sequence number `since` on, as JSON.
  nlohmann::json inputsSince(std::uint64_t since) const;
  nlohmann::json requestsSince(std::uint64_t since) const;

 private:
  template <typename T>
  static void keep(std::deque<T>& log, T record) {
    if (log.size() >= kMaxEntries) log.pop_front();
    log.push_back(std::move(record));
  }

  std::uint64_t nextInput_ = 1;
  std::uint64_t nextRequest_ = 1;
  std::optional<std::int64_t> lastInputMs_;
  std::deque<InputRecord> inputs_;
  std::deque<AccessibilityRecord> requests_;
  std::deque<WindowRecord> windows_;
  std::deque<MenuRecord> menus_;
  std::deque<ScrollToTrackRecord> scrollToTrack_;
  std::deque<DesktopRecord> desktop_;
  std::deque<RouteRecord> routes_;
  std::deque<StripSilenceRecord> stripSilence_;
  std::deque<ContextMenuRecord> contextMenus_;
  std::deque<PresetRecallRecord> presetRecalls_;
};

}  // namespace standin::ui

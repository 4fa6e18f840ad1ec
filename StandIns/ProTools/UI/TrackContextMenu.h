// TrackContextMenu: the context menu of a track name control in the Edit window ("Rename…",
// "Hide", "Make Inactive", "Move to", "Recall Track Preset", "Save Track Preset…", "Delete"),
// opened by AXShowMenu on the control (whose reply is held until the menu closes) or by a right
// click at it.
//
// The menu is a window first in AXWindows: subrole "AXDialog", empty title, 220 wide and 20 per
// item, its top-left corner 2 points above and left of the control's centre. Its direct children
// are the "AXMenuItem"s; its AXSelectedChildren holds the highlighted item (none before a key).
// A submenu ("Move to", "Recall Track Preset" and each preset folder) is published as a child
// "AXWindow" of its item, or, by switch, as a window of its own (TrackContextSubmenu) beside its
// parent; it has the same shape.
//
// Keys, in the innermost open menu: printable characters type ahead (the buffer restarts after
// 1000 ms without typing, and whenever a submenu opens or an arrow moves the highlight; the
// highlight goes to the first enabled item whose title starts with the buffer, ignoring case;
// no match leaves it); Down/Up move the highlight over the enabled items with wrap-around; Right
// opens the highlighted item's submenu and highlights its first enabled item; Left closes a
// submenu; Return commits a highlighted leaf and closes every menu (on a submenu item it opens
// it); Escape closes the innermost menu.
//
// "Move to" lists "Top", then every folder track in session order, nested ones too (a switch
// keeps the top-level ones); a folder among the selected tracks or inside one is disabled.
// Committing moves the selected tracks (moveSelected). "Recall Track Preset" lists the stand-in
// user's track preset folder (TrackPresets); committing a preset recalls it onto the selected
// tracks. Every commit is journalled (menu, entry, tracks). Switches: TrackMenuSwitches.
//
// Not thread-safe: see UiWindow.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Accessibility/Geometry.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/ProTools/UI/TrackMenuSwitches.h"
#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

struct TrackMenuEntry {
  enum class Kind {
    plain,         // one of the menu's own items the stand-in does not act on
    moveToMenu,    // "Move to"
    recallMenu,    // "Recall Track Preset"
    moveTo,        // a "Move to" entry; target: the folder's name, empty for "Top"
    inert,         // an entry that moves nothing (a switch's extra entry)
    presetFolder,  // a preset category; target: its path
    preset,        // a preset file; target: its path
  };

  std::string title;
  bool enabled = true;
  Kind kind = Kind::plain;
  std::string target;

  bool opensSubmenu() const { return kind == Kind::moveToMenu || kind == Kind::recallMenu || kind == Kind::presetFolder; }
  friend bool operator==(const TrackMenuEntry&, const TrackMenuEntry&) = default;
};

class TrackContextMenu final : public UiWindow {
 public:
  static constexpr double kWidth = 220;
  static constexpr double kItemHeight = 20;
  static constexpr std::int64_t kTypeAheadRestartMs = 1000;

  // The menu's own items, top to bottom.
  static std::vector<TrackMenuEntry> rootEntries();
  // The "Move to" entries for the session's selection.
  static std::vector<TrackMenuEntry> moveToEntries(const SessionDocument& session, const TrackMenuSwitches& switches);
  // Moves the selected tracks (a selected folder with its members) into the folder `folder`,
  // appended after its members in session order, or with an empty `folder` to the top level, each
  // directly below the top-level folder it was in (tracks at the top level stay). Returns the names
  // of the tracks whose folder changed.
  static std::vector<std::string> moveSelected(SessionDocument& session, const std::string& folder);

  // How far (points, to the right) the name controls are shifted now: 0 unless they keep moving.
  static double nameControlDrift(const UiModel& model);
  // Makes a strip's name control open the menu of the track `trackId`: AXShowMenu (reply held
  // until the menu closes) and a right click.
  static void wire(UiElement& control, const std::string& trackId);
  // The track menu switches were set: the name controls start moving when the switch says so.
  static void switchesSet(UiModel& model);

  TrackContextMenu(std::string trackId, platform::ax::Point centre, bool away);

  std::string title(const UiModel&) const override { return {}; }
  std::optional<std::string> subrole() const override { return "AXDialog"; }
  Frame frame() const override { return levelFrame(0); }
  bool isPopUpMenu() const override { return true; }
  bool hasCloseButton() const override { return false; }

  std::optional<std::string> key(UiModel& model, const KeyPress& press) override;

  // The open menus: 1 + the submenus open.
  std::size_t depth() const { return levels_.size(); }
  Frame levelFrame(std::size_t level) const;
  // Adds the items of `level` under `parentId` (a window element), with their submenus as child
  // windows when they are not windows of their own.
  void buildLevel(ElementTree::Builder& builder, const std::string& parentId, std::size_t level, UiModel& model);
  // Describes the menu window of `level` (its highlighted item).
  void describeLevel(UiElement& window, ElementTree::Builder& builder, std::size_t level) const;
  // The window the submenu of `level` is published as (0: a child window of its item).
  int levelWindow(std::size_t level) const { return level < levels_.size() ? levels_[level].window : 0; }
  // Closes every menu (this one last); `how` for the window log.
  void closeAll(UiModel& model, const std::string& how);

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;

 private:
  struct Level {
    std::vector<TrackMenuEntry> entries;
    std::optional<std::size_t> highlight;
    // The item of the level above that opened it.
    std::size_t parentItem = 0;
    // The window it is published as, when it is a window of its own.
    int window = 0;
    // Tells the openings of submenus apart, so a reopened submenu's elements get new ids.
    std::uint64_t serial = 0;
  };

  std::string itemKey(std::size_t level, std::size_t index) const;
  // Opens the submenu of the innermost level's item `index`; what happened.
  std::string openSubmenu(UiModel& model, std::size_t index);
  void closeInnermost(UiModel& model, const std::string& how);
  std::string commit(UiModel& model, std::size_t level, std::size_t index);
  std::string moveTo(UiModel& model, const TrackMenuEntry& entry, const std::vector<TrackMenuEntry>& entries,
                     const std::vector<std::string>& selected);
  std::string typeAhead(UiModel& model, const std::string& text);
  std::string arrow(bool down);

  std::string trackId_;
  platform::ax::Point centre_;
  bool away_ = false;
  std::vector<Level> levels_;
  std::uint64_t nextSerial_ = 1;
  std::string typed_;
  std::int64_t lastTypedMs_ = 0;
};

// A submenu of a track context menu published as a window of its own: it shows one level of its
// root menu, and passes the keys that reach it on to that menu.
class TrackContextSubmenu final : public UiWindow {
 public:
  TrackContextSubmenu(int root, std::size_t level) : root_(root), level_(level) {}

  std::string title(const UiModel&) const override { return {}; }
  std::optional<std::string> subrole() const override { return "AXDialog"; }
  Frame frame() const override { return frame_; }
  bool isPopUpMenu() const override { return true; }
  bool hasCloseButton() const override { return false; }

  std::optional<std::string> key(UiModel& model, const KeyPress& press) override;

  void setFrame(Frame frame) { frame_ = frame; }

 protected:
  void buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) override;

 private:
  TrackContextMenu* rootMenu(UiModel& model) const;

  int root_;
  std::size_t level_;
  Frame frame_;
};

}  // namespace standin::ui

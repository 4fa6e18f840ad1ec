// TrackHeaderController: what a track header does, without the view: a press that never travels
// 6 pt is a click that selects on release (Command toggles, Shift extends, Command wins); one that
// does arms a reorder drag for the rest of the gesture, reports its vertical travel to the gutter
// and, released, moves the track (or the selection it belongs to) by the rows travelled, rounded
// half away from zero. It also holds the inline rename, the header's layout tiers and texts, and
// builds the context menu.
//
// Every edit is one engine call with the header's track id. A translation or row height that is
// not finite moves nothing. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Views/Timeline/Track/TrackMenuAction.h"
#include "Platform/Events/EventFlags.h"

namespace orvin::editor {

class MultiTrackEngine;

// One entry of a header's context menu: an item, a submenu of items, a section break, or the title
// of the section it opens (shown, never chosen).
struct TrackMenuItem {
  enum class Kind { item, submenu, separator, title };
  Kind kind = Kind::item;
  std::string title;
  bool enabled = true;
  bool checked = false;
  bool destructive = false;
  std::function<void()> action;
  std::vector<TrackMenuItem> items;
};

class TrackHeaderController {
 public:
  static constexpr double reorderThreshold = 6.0;

  struct Inputs {
    Track track;
    bool isSelected = false;
    bool isMuted = false;
    bool isSoloed = false;
    float faderDB = 0;
    double rowHeight = 96;
    std::optional<std::int64_t> channelCount;
    std::vector<TrackCategory> trackCategories;
    std::vector<TrackMenuAction> trackMenuActions;
    // This header publishes the frames of its mute and solo cells and its fader for the guided
    // tour (the gutter chooses the first track's).
    bool reportsControlFrames = false;
  };

  TrackHeaderController(MultiTrackEngine& engine, Inputs inputs);
  TrackHeaderController(const TrackHeaderController&) = delete;
  TrackHeaderController& operator=(const TrackHeaderController&) = delete;

  // The gutter's: the drag's vertical travel while armed, and the end of every gesture.
  std::function<void(double dy)> onReorderChanged;
  std::function<void()> onReorderEnded;
  // Called when the rename begins, so that the view can give the field focus.
  std::function<void()> onRenameBegan;

  const Inputs& inputs() const { return inputs_; }
  // New inputs from the engine's published state; a deselected header commits a rename first.
  void setInputs(Inputs inputs);

  // The header's drag gesture, in its own coordinates.
  void dragMoved(double dx, double dy);
  void dragReleased(double dx, double dy, platform::EventFlags modifiers);
  void dragCancelled();
  bool isReorderArmed() const { return armed_; }
  double dragOffset() const { return dragOffset_; }

  // Inline rename.
  void beginRename();
  void draftEdited(std::string text) { draftName_ = std::move(text); }
  void commitRename();
  void cancelRename() { editingName_ = false; }
  bool isEditingName() const { return editingName_; }
  const std::string& draftName() const { return draftName_; }

  // Mute and solo cells.
  void toggleMute();
  void toggleSolo();

  // Layout and texts.
  bool showsCategoryLine() const { return inputs_.rowHeight >= 58; }
  bool showsFaderRow() const { return inputs_.rowHeight >= 76; }
  double columnSpacing() const;
  double stripInset() const;
  std::int64_t movingTrackCount() const;
  std::string movingTracksLabel() const;
  std::string reorderHelp() const;
  std::vector<TrackMenuItem> contextMenu();

 private:
  void selectByClick(platform::EventFlags modifiers);
  void finishGesture();

  MultiTrackEngine& engine_;
  Inputs inputs_;
  bool dragging_ = false;
  bool armed_ = false;
  double dragOffset_ = 0;
  bool editingName_ = false;
  std::string draftName_;
};

}  // namespace orvin::editor

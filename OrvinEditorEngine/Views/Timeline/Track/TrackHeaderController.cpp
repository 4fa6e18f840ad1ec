/*
 * Handles a track header's reorder drag, click selection, inline rename, layout metrics and
 * context menu, passing every edit to the engine by track id. A drag runs through dragMoved() to
 * dragReleased() or dragCancelled(), and armed_ decides whether the release moves the track or
 * counts as a click. Both endings go through finishGesture(), which clears the drag state. Inputs
 * are a snapshot, so labels and menu states are only as fresh as the last setInputs().
 */
#include "OrvinEditorEngine/Views/Timeline/Track/TrackHeaderController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "OrvinEditorEngine/Core/FaderLevel.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "Platform/Logging/Logger.h"

namespace orvin::editor {

namespace {

const platform::Logger& selectionLog() {
  static const platform::Logger logger("OrvinEditorEngine", "selection");
  return logger;
}

// Whole points toward zero, for the log; 0 for what has no integer.
long wholePoints(double value) {
  // Converting a double that does not fit is undefined in C++, so such values are caught first. A
  // value such as -12.7 becomes -12.
  if (!std::isfinite(value) || std::fabs(value) >= static_cast<double>(std::numeric_limits<long>::max())) return 0;
  return static_cast<long>(value);
}

}  // namespace

TrackHeaderController::TrackHeaderController(MultiTrackEngine& engine, Inputs inputs)
    : engine_(engine), inputs_(std::move(inputs)) {}

void TrackHeaderController::setInputs(Inputs inputs) {
  // Compared before inputs_ is overwritten, since the old selection is gone afterwards. Losing the
  // selection commits an open rename instead of dropping it.
  const bool deselected = inputs_.isSelected && !inputs.isSelected;
  inputs_ = std::move(inputs);
  if (deselected && editingName_) commitRename();
}

void TrackHeaderController::dragMoved(double dx, double dy) {
  dragging_ = true;
  // Travel on either axis arms the drag, and it stays armed when the pointer returns. The negated
  // comparison keeps a NaN distance from arming it.
  if (!armed_ && !(std::max(std::fabs(dx), std::fabs(dy)) >= reorderThreshold)) {
    dragOffset_ = 0;
    return;
  }
  armed_ = true;
  dragOffset_ = std::isfinite(dy) ? dy : 0;
  if (onReorderChanged) onReorderChanged(dy);
}

void TrackHeaderController::dragReleased(double, double dy, platform::EventFlags modifiers) {
  selectionLog().notice("header release '{}' armed={} dy={} rowH={} selected={}", inputs_.track.name, armed_,
                        wholePoints(dy), wholePoints(inputs_.rowHeight), engine_.selectedTrackIDs().size());
  if (armed_) {
    // Rounds to the nearest row: at row height 60, dy 100 gives 2 and dy -29 gives no move. A zero
    // height yields infinity or NaN, which the finite test below drops.
    const double rows = std::round(dy / inputs_.rowHeight);
    // Far drags are clamped to the engine's range, which clamps again to the tracks.
    const double limit = static_cast<double>(engine_.tracks().size()) + 1;
    if (std::isfinite(rows) && rows != 0) {
      // The clamp comes before the cast because a huge row count would not fit 64 bits; with 5
      // tracks the range is -6 to 6.
      engine_.moveTrack(inputs_.track.id, static_cast<std::int64_t>(std::clamp(rows, -limit, limit)));
    }
  } else {
    selectByClick(modifiers);
  }
  finishGesture();
}

void TrackHeaderController::dragCancelled() { finishGesture(); }

void TrackHeaderController::finishGesture() {
  dragging_ = false;
  armed_ = false;
  dragOffset_ = 0;
  if (onReorderEnded) onReorderEnded();
}

void TrackHeaderController::selectByClick(platform::EventFlags modifiers) {
  const bool command = (modifiers & platform::ModifierFlag::command) != 0;
  const bool shift = (modifiers & platform::ModifierFlag::shift) != 0;
  selectionLog().notice("header click '{}' \u2318={} \u21e7={}", inputs_.track.name, command, shift);
  // Command is tested first, so with Command and Shift both held the click toggles.
  if (command) {
    engine_.toggleTrackSelection(inputs_.track.id);
  } else if (shift) {
    engine_.selectTrackRange(inputs_.track.id);
  } else {
    engine_.selectTrack(inputs_.track.id);
  }
}

void TrackHeaderController::beginRename() {
  draftName_ = inputs_.track.name;
  editingName_ = true;
  if (onRenameBegan) onRenameBegan();
}

void TrackHeaderController::commitRename() {
  // Makes a second commit harmless, for instance when a deselection follows one that already ended
  // the edit.
  if (!editingName_) return;
  editingName_ = false;
  engine_.renameTrack(inputs_.track.id, draftName_);
}

void TrackHeaderController::toggleMute() { engine_.toggleMute(inputs_.track.id); }
void TrackHeaderController::toggleSolo() { engine_.toggleSolo(inputs_.track.id); }

double TrackHeaderController::columnSpacing() const {
  // Grows with the row between two stops: 68 points or less gives 4, 78 gives 8, and 98 or more
  // gives 16.
  return std::clamp((inputs_.rowHeight - 58) / 2.5, 4.0, 16.0);
}

double TrackHeaderController::stripInset() const { return std::clamp(inputs_.rowHeight / 7, 3.0, 14.0); }

std::int64_t TrackHeaderController::movingTrackCount() const {
  const auto selected = static_cast<std::int64_t>(engine_.selectedTrackIDs().size());
  // A track outside the selection counts as 1 however many others are selected; with three
  // selected, this one among them, the result is 3.
  return inputs_.isSelected && selected > 1 ? selected : 1;
}

std::string TrackHeaderController::movingTracksLabel() const {
  const std::int64_t count = movingTrackCount();
  return count == 1 ? "Track" : std::to_string(count) + " Tracks";
}

std::string TrackHeaderController::reorderHelp() const {
  const std::int64_t count = movingTrackCount();
  if (count > 1) return "Drag to move the " + std::to_string(count) + " selected tracks together";
  return "Drag up or down to reorder. Select several tracks (Ctrl-click / Shift-click) to move them together.";
}

// Titles, check marks and enabled states are fixed when the menu is built, so it has to be built
// anew to reflect later changes.
std::vector<TrackMenuItem> TrackHeaderController::contextMenu() {
  const platform::Uuid id = inputs_.track.id;
  MultiTrackEngine* engine = &engine_;
  auto item = [](std::string title, std::function<void()> action, bool enabled = true) {
    TrackMenuItem entry;
    entry.title = std::move(title);
    entry.action = std::move(action);
    entry.enabled = enabled;
    return entry;
  };
  const TrackMenuItem separator{TrackMenuItem::Kind::separator, {}, true, false, false, {}, {}};
  std::vector<TrackMenuItem> menu;
  TrackMenuItem title = item(inputs_.track.name, nullptr, false);
  title.kind = TrackMenuItem::Kind::title;
  menu.push_back(std::move(title));
  // This action captures the controller itself, so the controller must outlive the menu. The other
  // built-in actions hold the engine pointer and a copy of the id, and need only the engine to
  // live on.
  menu.push_back(item("Rename Track\u2026", [this] { beginRename(); }));
  menu.push_back(separator);
  menu.push_back(item("Reset Fader to 0.0 dB", [engine, id] { engine->setFaderDB(FaderLevel::unity, id); },
                      inputs_.faderDB != 0));
  menu.push_back(separator);
  if (!inputs_.trackCategories.empty()) {
    TrackMenuItem categories;
    categories.kind = TrackMenuItem::Kind::submenu;
    categories.title = "Category";
    for (const TrackCategory& category : inputs_.trackCategories) {
      TrackMenuItem choice = item(category.name, [engine, id, category] { engine->setTrackCategory(id, category); });
      choice.checked = category == inputs_.track.category;
      categories.items.push_back(std::move(choice));
    }
    menu.push_back(std::move(categories));
  }
  const std::string label = movingTracksLabel();
  menu.push_back(item("Move " + label + " Up", [engine, id] { engine->moveTrack(id, -1); }, inputs_.track.index != 0));
  menu.push_back(item("Move " + label + " Down", [engine, id] { engine->moveTrack(id, 1); }));
  menu.push_back(separator);
  if (!inputs_.trackMenuActions.empty()) {
    for (const TrackMenuAction& action : inputs_.trackMenuActions) {
      // The callback is copied into the entry, so it does not depend on inputs_ staying unchanged;
      // an empty one does nothing when chosen.
      menu.push_back(item(action.title, [callback = action.action, id] {
        if (callback) callback(id);
      }));
    }
    menu.push_back(separator);
  }
  TrackMenuItem remove = item("Remove Track", [engine, id] { engine->removeTrack(id); });
  remove.destructive = true;
  menu.push_back(std::move(remove));
  return menu;
}

}  // namespace orvin::editor

// Snapshot undo and redo: the first observed change of a main-loop turn captures the state from
// before it; the commit after the turn makes it one entry unless nothing changed or it continues a
// fader movement.
#include <chrono>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"
#include "Platform/Concurrency/Clock.h"

namespace orvin::editor {

namespace {

constexpr std::size_t kUndoLimit = 64;
// Fader steps closer together than this merge into one entry.
constexpr double kFaderMergeWindowSeconds = 0.75;

}  // namespace

// The before-pointers carry the old value of whatever has just changed; a null one means that part
// still holds its earlier value and is read from the engine. Only the first change of a turn
// builds a snapshot, and later ones return early because it already describes the state to go back
// to.
void MultiTrackEngine::noteUndoable(const char* defaultActionName, const std::vector<Track>* tracksBefore,
                                    const std::vector<Marker>* markersBefore, const IDSet* mutedBefore,
                                    const IDSet* soloedBefore, const FaderMap* faderBefore) {
  // Taken before the early returns, so a key meant for this change can't stick to a later,
  // unrelated one.
  auto key = std::exchange(nextUndoCoalescingKey_, std::nullopt);
  if (!isUndoEnabled_ || isRestoringUndo_) return;
  if (pendingUndo_) {
    // A landing and a user's edit in one turn are still two entries: the one pending first.
    const bool pendingIsLanding = pendingUndo_->coalescingKey && pendingUndo_->coalescingKey->isAdditions();
    // Inside a group everything joins the pending entry. Outside one, a landing after a user's
    // edit (false against true) commits the edit first, while two edits (false against false)
    // share one entry.
    if (undoGroupDepth_ != 0 || pendingIsLanding == (isLandingAdditions_ && !undoGroupActionName_)) return;
    commitPendingUndo();
  }
  std::string actionName = undoGroupActionName_.value_or(defaultActionName);
  // An open group outranks a landing: its name is kept and the entry gets no additions key.
  if (isLandingAdditions_ && !undoGroupActionName_) {
    actionName = additionActionName_;
    key = TimelineSnapshot::CoalescingKey::additions(additionRun_);
  }
  TimelineSnapshot snapshot = currentUndoSnapshot(std::move(actionName), key);
  if (tracksBefore) snapshot.tracks = *tracksBefore;
  if (markersBefore) snapshot.markers = *markersBefore;
  if (mutedBefore) snapshot.mutedTrackIDs = *mutedBefore;
  if (soloedBefore) snapshot.soloedTrackIDs = *soloedBefore;
  if (faderBefore) snapshot.faderDB = *faderBefore;
  pendingUndo_ = std::move(snapshot);
  // If the entry was committed earlier, by an undo for instance, this call finds nothing pending
  // and returns.
  mainLoop_.post(whileAlive([](MultiTrackEngine& engine) { engine.commitPendingUndo(); }));
}

TimelineSnapshot MultiTrackEngine::currentUndoSnapshot(
    std::string actionName, std::optional<TimelineSnapshot::CoalescingKey> coalescingKey) const {
  TimelineSnapshot snapshot;
  snapshot.tracks = tracks_;
  snapshot.markers = markers_;
  snapshot.mutedTrackIDs = mutedTrackIDs_;
  snapshot.soloedTrackIDs = soloedTrackIDs_;
  snapshot.faderDB = faderDB_;
  snapshot.selectedTrackID = selectedTrackID_;
  snapshot.selectedTrackIDs = selectedTrackIDs_;
  snapshot.selectedClipID = selectedClipID_;
  snapshot.selection = selection_;
  snapshot.actionName = std::move(actionName);
  snapshot.coalescingKey = coalescingKey;
  snapshot.timestamp = std::chrono::duration<double>(clock_.now().time_since_epoch()).count();
  return snapshot;
}

void MultiTrackEngine::commitPendingUndo() {
  if (undoGroupDepth_ != 0 || !pendingUndo_) return;
  TimelineSnapshot snapshot = std::move(*pendingUndo_);
  pendingUndo_.reset();
  // Selection is stored in the snapshot but not compared, so a change of selection alone makes no
  // entry.
  if (snapshot.tracks == tracks_ && snapshot.markers == markers_ && snapshot.mutedTrackIDs == mutedTrackIDs_ &&
      snapshot.soloedTrackIDs == soloedTrackIDs_ && snapshot.faderDB == faderDB_) {
    return;
  }
  // Merging drops the newer snapshot and keeps the older one, which holds the state from before
  // the whole movement. Additions of one run merge however far apart they land.
  if (snapshot.coalescingKey && !undoStack_.empty() && undoStack_.back().coalescingKey == snapshot.coalescingKey &&
      (snapshot.coalescingKey->isAdditions() ||
       snapshot.timestamp - undoStack_.back().timestamp < kFaderMergeWindowSeconds)) {
    // The window slides with each step: fader steps at 0, 0.5 and 1.0 s become one entry, since
    // each gap is under 0.75 s.
    undoStack_.back().timestamp = snapshot.timestamp;
    return;
  }
  undoStack_.push_back(std::move(snapshot));
  if (undoStack_.size() > kUndoLimit) {
    // The oldest entries go first: with 65 on the stack, the one at the front is erased.
    undoStack_.erase(undoStack_.begin(), undoStack_.end() - static_cast<std::ptrdiff_t>(kUndoLimit));
  }
  redoStack_.clear();
  refreshUndoAvailability();
}

void MultiTrackEngine::refreshUndoAvailability() {
  publish(canUndo_, !undoStack_.empty(), EngineProperty::canUndo);
  publish(canRedo_, !redoStack_.empty(), EngineProperty::canRedo);
  publish(undoActionName_, undoStack_.empty() ? std::nullopt : std::optional(undoStack_.back().actionName),
          EngineProperty::undoActionName);
  publish(redoActionName_, redoStack_.empty() ? std::nullopt : std::optional(redoStack_.back().actionName),
          EngineProperty::redoActionName);
}

void MultiTrackEngine::undo() {
  // An edit made earlier in this same turn becomes an entry now, so it is the one undone.
  commitPendingUndo();
  if (undoStack_.empty()) return;
  TimelineSnapshot entry = std::move(undoStack_.back());
  undoStack_.pop_back();
  // Captured before the restore overwrites it. Without a key, no later fader step can merge into
  // this entry.
  redoStack_.push_back(currentUndoSnapshot(entry.actionName, std::nullopt));
  applyUndoSnapshot(entry);
  refreshUndoAvailability();
}

void MultiTrackEngine::redo() {
  // Committing a fresh edit as a new entry empties the redo stack, so the redo then does nothing.
  commitPendingUndo();
  if (redoStack_.empty()) return;
  TimelineSnapshot entry = std::move(redoStack_.back());
  redoStack_.pop_back();
  undoStack_.push_back(currentUndoSnapshot(entry.actionName, std::nullopt));
  applyUndoSnapshot(entry);
  refreshUndoAvailability();
}

void MultiTrackEngine::applyUndoSnapshot(const TimelineSnapshot& snapshot) {
  // Makes noteUndoable return early, so that restoring a state doesn't record an entry of its own.
  isRestoringUndo_ = true;
  assignTracks(snapshot.tracks);
  assignMarkers(snapshot.markers);
  assignMuted(snapshot.mutedTrackIDs);
  assignSoloed(snapshot.soloedTrackIDs);
  assignFaderDB(snapshot.faderDB);
  publish(selectedTrackID_, snapshot.selectedTrackID, EngineProperty::selectedTrackID);
  publish(selectedTrackIDs_, snapshot.selectedTrackIDs, EngineProperty::selectedTrackIDs);
  publish(selectedClipID_, snapshot.selectedClipID, EngineProperty::selectedClipID);
  publish(selection_, snapshot.selection, EngineProperty::selection);
  ++orderVersion_;
  // Comes after the tracks, mutes, solos and faders are back, so the player is given the restored
  // state.
  handTracksToPlayer();
  isRestoringUndo_ = false;
}

void MultiTrackEngine::beginUndoGroup(std::string actionName) {
  // Groups nest, and only the outermost one names the entry.
  if (undoGroupDepth_++ == 0) undoGroupActionName_ = std::move(actionName);
}

void MultiTrackEngine::endUndoGroup() {
  if (undoGroupDepth_ <= 0) return;
  // The depth must reach 0 before the commit, which refuses to run inside a group.
  if (--undoGroupDepth_ == 0) {
    undoGroupActionName_.reset();
    commitPendingUndo();
  }
}

void MultiTrackEngine::beginAdditionUndo(const char* actionName) {
  // Overlapping additions share one run number, and so one undo entry: a second begin before the
  // first end raises the count from 1 to 2 and keeps the run and its name.
  if (additionsInFlight_++ == 0) {
    ++additionRun_;
    additionActionName_ = actionName;
  }
}

void MultiTrackEngine::endAdditionUndo() {
  if (additionsInFlight_ > 0) --additionsInFlight_;
}

void MultiTrackEngine::clearUndoHistory() {
  undoStack_.clear();
  redoStack_.clear();
  // The commit already posted for this entry then finds nothing to do.
  pendingUndo_.reset();
  nextUndoCoalescingKey_.reset();
  refreshUndoAvailability();
}

void MultiTrackEngine::setUndoEnabled(bool enabled) {
  isUndoEnabled_ = enabled;
  // Switching undo off discards the history for good; fillRecognisedCategory sets the flag
  // directly instead, which keeps the stacks.
  if (!enabled) clearUndoHistory();
}

}  // namespace orvin::editor

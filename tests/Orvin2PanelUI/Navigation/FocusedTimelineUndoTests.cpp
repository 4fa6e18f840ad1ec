// The focused editor's undo state: values built from an engine compare by availability and names
// only, and the panel's publisher tells its readers of a change only when one of those changes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Navigation/FocusedTimelineUndo.h"

namespace orvin2 {
namespace {

// An editor's stacks reduced to their tops: undo moves the top name across, as the engine does.
class RecordingHistory final : public EditorUndoHistory {
 public:
  std::vector<std::string> undoStack;
  std::vector<std::string> redoStack;
  std::vector<std::string> calls;

  bool canUndo() const override { return !undoStack.empty(); }
  bool canRedo() const override { return !redoStack.empty(); }
  std::optional<std::string> undoActionName() const override { return top(undoStack); }
  std::optional<std::string> redoActionName() const override { return top(redoStack); }
  void undo() override { move("undo", undoStack, redoStack); }
  void redo() override { move("redo", redoStack, undoStack); }

 private:
  static std::optional<std::string> top(const std::vector<std::string>& stack) {
    return stack.empty() ? std::nullopt : std::optional(stack.back());
  }
  void move(const char* call, std::vector<std::string>& from, std::vector<std::string>& to) {
    calls.emplace_back(call);
    if (from.empty()) return;
    to.push_back(from.back());
    from.pop_back();
  }
};

TEST(TimelineUndoActionsTest, ComparesAvailabilityAndNamesButNeverTheActions) {
  const auto engine = std::make_shared<RecordingHistory>();
  engine->undoStack = {"Add Tracks"};
  const TimelineUndoActions first = TimelineUndoActions::of(engine);
  const TimelineUndoActions second = TimelineUndoActions::of(engine);
  EXPECT_EQ(first, second);

  struct Case {
    const char* name;
    TimelineUndoActions other;
  };
  const Case cases[] = {
      {"redo available", {.canUndo = true, .canRedo = true, .undoActionName = "Add Tracks"}},
      {"undo name absent", {.canUndo = true}},
      {"undo name differs", {.canUndo = true, .undoActionName = "Move Clip"}},
      {"redo name present", {.canUndo = true, .undoActionName = "Add Tracks", .redoActionName = ""}},
  };
  for (const Case& c : cases) EXPECT_NE(first, c.other) << c.name;
  EXPECT_EQ(first, (TimelineUndoActions{.canUndo = true, .undoActionName = "Add Tracks"}));
}

TEST(FocusedTimelineUndoTest, TellsOfAChangeOnlyWhenAvailabilityOrANameChanges) {
  const auto engine = std::make_shared<RecordingHistory>();
  FocusedTimelineUndo focused;
  int changes = 0;
  QObject::connect(&focused, &FocusedTimelineUndo::changed, [&] { ++changes; });
  // What the editor screen does whenever its engine changes.
  const auto republish = [&] { focused.publish(TimelineUndoActions::of(engine)); };

  focused.undo();
  EXPECT_TRUE(engine->calls.empty());
  EXPECT_FALSE(focused.isPublished());

  republish();  // appears, nothing to undo
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(focused.isPublished());
  republish();  // an engine change that leaves the four values alone
  EXPECT_EQ(changes, 1);

  engine->undoStack = {"Add Tracks", "Move Clip"};
  republish();
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(focused.canUndo());
  EXPECT_EQ(focused.undoActionName(), "Move Clip");

  focused.undo();
  republish();
  EXPECT_EQ(engine->calls, std::vector<std::string>{"undo"});
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(focused.undoActionName(), "Add Tracks");
  EXPECT_EQ(focused.redoActionName(), "Move Clip");

  focused.redo();
  republish();
  EXPECT_EQ(engine->calls, (std::vector<std::string>{"undo", "redo"}));
  EXPECT_EQ(focused.undoActionName(), "Move Clip");
  EXPECT_FALSE(focused.canRedo());
  focused.redo();  // nothing to redo: the engine is not asked
  EXPECT_EQ(engine->calls.size(), 2u);

  focused.publish(std::nullopt);  // the editor leaves focus
  EXPECT_EQ(changes, 5);
  EXPECT_FALSE(focused.canUndo());
  EXPECT_TRUE(focused.undoActionName().isEmpty());
  focused.undo();
  EXPECT_EQ(engine->calls.size(), 2u);
}

}  // namespace
}  // namespace orvin2

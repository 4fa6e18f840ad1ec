// The dialog card's rules: which button is the default, the order the card shows them in, which
// keys they answer, and when the invisible Escape button is there and what it runs.
#include <gtest/gtest.h>

#include "Orvin2PanelUI/Controls/OrvinDialogButton.h"
#include "tests/Orvin2PanelUI/Controls/DialogShapes.h"

namespace orvin2 {
namespace {

// Runs the layout rules on plain button lists, without a window, and compares the result with what
// each shared shape expects. Rows come in display order and point back into the input list by
// index, which is how labels are recovered.
TEST(OrvinDialogLayoutTest, OrdersTheButtonsAndBindsReturnAndEscape) {
  for (const testing::DialogShape& shape : testing::dialogShapes()) {
    SCOPED_TRACE(shape.what);
    const OrvinDialogLayout layout = OrvinDialogLayout::of(shape.buttons);
    std::vector<std::string> shown;
    std::optional<std::string> onReturn;
    std::optional<std::string> firstEscape;
    for (const OrvinDialogLayout::Row& row : layout.rows) {
      const std::string& label = shape.buttons[row.button].label;
      shown.push_back(label);
      EXPECT_EQ(row.isDefault, row.key == OrvinDialogLayout::Key::returnKey) << label;
      if (row.key == OrvinDialogLayout::Key::returnKey) onReturn = label;
      // Several rows may hold Escape; the first counts, so Close is expected before Dismiss.
      if (row.key == OrvinDialogLayout::Key::escapeKey && !firstEscape) firstEscape = label;
    }
    EXPECT_EQ(shown, shape.shown);
    EXPECT_EQ(onReturn, shape.onReturn);
    EXPECT_EQ(OrvinDialogButton::defaultID(shape.buttons), shape.onReturn);
    EXPECT_EQ(layout.hasInvisibleEscape, shape.invisibleEscape);
    const std::optional<std::string> escapeRuns =
        layout.invisibleEscapeRuns ? std::optional(shape.buttons[*layout.invisibleEscapeRuns].label)
                                   : std::nullopt;
    // A lone OK marked as default holds Return, so Escape goes through the invisible button, which
    // runs OK too. Without an invisible button the first visible Escape row decides.
    EXPECT_EQ(layout.hasInvisibleEscape ? escapeRuns : firstEscape, shape.onEscape);
  }
}

// Neither button is marked default, and a cancel button does not become one by being first, so no
// row may hold Return.
TEST(OrvinDialogLayoutTest, EveryCancelButtonThatIsNotTheDefaultTakesEscape) {
  using Role = OrvinDialogButton::Role;
  const OrvinDialogLayout layout =
      OrvinDialogLayout::of({{"Close", Role::cancel, false}, {"Dismiss", Role::cancel, false}});
  for (const OrvinDialogLayout::Row& row : layout.rows) {
    EXPECT_EQ(row.key, OrvinDialogLayout::Key::escapeKey);
    EXPECT_FALSE(row.isDefault);
  }
}

}  // namespace
}  // namespace orvin2

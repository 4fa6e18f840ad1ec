/*
 * Takes every key while it is up and counts down the Escapes left before it closes.
 */
#include "StandIns/ProTools/UI/OrphanPopUpWindow.h"

#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {

// Zero or less becomes -1, the mark for never closing. With 2, the first Escape leaves 1 and the
// second closes it.
OrphanPopUpWindow::OrphanPopUpWindow(int escapes, platform::ax::Point origin)
    : escapesLeft_(escapes <= 0 ? -1 : escapes), origin_(origin) {}

std::optional<std::string> OrphanPopUpWindow::key(UiModel& model, const KeyPress& press) {
  if (!press.isEscape()) return "taken by the orphan pop-up";
  if (escapesLeft_ < 0) return "the orphan pop-up ignores Escape";
  if (--escapesLeft_ > 0) return "the orphan pop-up stays";
  model.close(instance(), "Escape");
  return "closed the orphan pop-up";
}

}  // namespace standin::ui

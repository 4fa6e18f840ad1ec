/*
 * Opens and closes the workstation's Color Palette window and clicks a colour cell or the None
 * control in it. A colouring call first makes sure the window is open, then tries to bring the
 * 'Apply to' selector to the wanted target, and acts unless the selector is seen showing another
 * one. Clicking prefers an accessibility press and falls back to mouse positions worked out from
 * ever coarser geometry. State is read again from the live window after each write or menu press,
 * because the reply to a request does not prove its effect.
 */
#include "Orvin2PanelDaemon/CoreAutomation/ColorPaletteDriver.h"

#include <algorithm>
#include <string>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "Platform/Text/BlankTrimmed.h"

namespace orvin2 {

using namespace axname;

namespace ax = platform::ax;

namespace {

// Half the size is added to the position: (100, 40) with size 20 by 10 gives (110, 45). An element
// with no area gives nothing, so no click lands on a bare corner.
std::optional<ax::Point> centreOf(const AXUIElement& element) {
  const std::optional<ax::Point> position = element.position();
  const std::optional<ax::Size> size = element.size();
  if (!position || !size || size->width <= 0 || size->height <= 0) return std::nullopt;
  return ax::Point{position->x + size->width / 2, position->y + size->height / 2};
}

}  // namespace

// Titles as AXQuery::menuItem takes them: the menu bar item, then the entry in its menu. Opening
// and closing both press this entry.
const std::vector<std::string>& ColorPaletteDriver::menuPath() {
  static const std::vector<std::string> path = {"Window", "Color Palette"};
  return path;
}

// A static text titled "None" is not among these roles, so a mere label is not taken for the
// control.
const std::vector<std::string>& ColorPaletteDriver::noneRoles() {
  static const std::vector<std::string> roles = {"AXButton", "AXRadioButton", "AXCheckBox"};
  return roles;
}

ColorPaletteDriver::ColorPaletteDriver(ProToolsWindowOps& windows) : windows_(windows) {}

// The title has to contain kWindowTitle, not equal it, and the first such window wins. Every call
// reads the window list again, which is what lets the polling loops see a change.
std::optional<AXUIElement> ColorPaletteDriver::paletteWindow(const AXUIElement& app) const {
  return windows_.automator().query().window(app, kWindowTitle);
}

std::optional<AXUIElement> ColorPaletteDriver::openColorPalette() {
  AXUIAutomator& automator = windows_.automator();
  automator.focus().activate();
  const std::optional<AXUIElement> app =
      windows_.waitUntilResponsive(ProToolsWindowOps::kResponsiveTimeoutMs, ProToolsWindowOps::kResponsivePollMs);
  if (!app) return std::nullopt;
  // The menu entry is pressed only when the window is not there, because the same entry is what
  // closeColorPalette uses to close it.
  if (!paletteWindow(*app)) {
    const std::optional<AXUIElement> item = automator.query().menuItem(menuPath(), *app);
    if (!item || !item->press()) {
      Log::automation().error("openColorPalette: Window ▸ Color Palette not found");
      return std::nullopt;
    }
  }
  // Looks before it pauses, so a window that is already open is returned without delay. The pauses
  // add up to at most kAppearLooks times kLookIntervalMs.
  for (int look = 0; look < kAppearLooks; ++look) {
    if (std::optional<AXUIElement> window = paletteWindow(*app)) return window;
    windows_.pause(kLookIntervalMs);
  }
  Log::automation().error("openColorPalette: Color Palette window never appeared");
  return std::nullopt;
}

// True means that no open palette was seen, and it is also the answer when no responsive
// application was found. False means the window outlasted every look.
bool ColorPaletteDriver::closeColorPalette() {
  AXUIAutomator& automator = windows_.automator();
  const std::optional<AXUIElement> app =
      windows_.waitUntilResponsive(ProToolsWindowOps::kResponsiveTimeoutMs, ProToolsWindowOps::kResponsivePollMs);
  if (!app || !paletteWindow(*app)) return true;
  automator.focus().activate();
  // The result of the press is ignored on purpose: the looks that follow judge by whether the
  // window is gone.
  if (const std::optional<AXUIElement> item = automator.query().menuItem(menuPath(), *app)) (void)item->press();
  if (!paletteWindow(*app)) return true;
  for (int look = 0; look < kCloseLooks; ++look) {
    windows_.pause(kLookIntervalMs);
    if (!paletteWindow(*app)) return true;
  }
  Log::automation().error("closeColorPalette: the Color Palette window is still open — later clicks may land in it");
  return false;
}

// Returns true only when the selector has been read back showing the wanted text. False covers
// both a wrong target and an unreadable one; otherTargetShown() tells the callers which it was.
bool ColorPaletteDriver::alignPaletteApplyTarget(PaletteApplyTarget target, const AXUIElement& window) {
  const std::string wanted(selectorText(target));
  const std::optional<AXUIElement> selector = windows_.automator().ax().paletteApplyPopUp(window);
  if (!selector) {
    Log::automation().notice("colorSelection: 'Apply to' not identified — selection decides");
    return false;
  }
  if (selector->stringValue() == wanted) return true;
  if (selector->isSettable(kValue).value_or(false)) {
    // The write's result goes to the log only. An element can accept a value without changing, so
    // the read after the pause decides.
    const bool accepted = selector->set(kValue, ax::Value::fromString(wanted)) == ax::AxError::success;
    windows_.pause(kAfterSelectorWriteMs);
    if (selector->stringValue() == wanted) {
      Log::automation().debug("colorSelection: 'Apply to' aligned via AXValue write");
      return true;
    }
    Log::automation().notice("colorSelection: 'Apply to' AXValue write accepted={} but did not stick", accepted ? 1 : 0);
  } else {
    Log::automation().notice("colorSelection: 'Apply to' kAXValue is not settable");
  }
  std::optional<std::string> last;
  // These reads write nothing; they give a selector that is slow to update more time. The last
  // text read is kept for the log line.
  for (int read = 0; read < kSelectorReads; ++read) {
    last = selector->stringValue();
    if (last == wanted) return true;
    windows_.pause(kSelectorReadIntervalMs);
  }
  Log::automation().notice("colorSelection: 'Apply to' reads '{}', wanted '{}' — no gesture taken", last.value_or("nil"),
                           wanted);
  return false;
}

// Names the other target only when one was really read. A missing selector, an unreadable value
// and the wanted target all give nothing, so callers refuse to act on a text only.
std::optional<std::string> ColorPaletteDriver::otherTargetShown(PaletteApplyTarget target, const AXUIElement& window) {
  const std::optional<AXUIElement> selector = windows_.automator().ax().paletteApplyPopUp(window);
  if (!selector) return std::nullopt;
  std::optional<std::string> shown = selector->stringValue();
  if (!shown || *shown == selectorText(target)) return std::nullopt;
  return shown;
}

// Tries three routes from most to least exact: the cell element, a position in the table's grid,
// then fixed offsets from the window's corner. True means a press was accepted or a click was
// sent, not that the colour was seen to change.
bool ColorPaletteDriver::clickPaletteCell(const AXUIElement& window, int row, int column, std::stop_token stop) {
  if (!isPaletteCell(row, column)) {
    Log::automation().error(kCellOutsidePalette, row, column);
    return false;
  }
  MouseEvents& mouse = windows_.automator().mouse();
  const std::optional<AXUIElement> table = window.firstDescendant(
      kTableDepth, [](const AXUIElement& element) { return element.title().value_or("") == kTableTitle; }, stop);

  // The cell itself, through the table's rows.
  if (table) {
    // Rows and columns count from 1 and the lists from 0, so row 3 is index 2. A table with fewer
    // rows or cells than asked for falls through to the grid.
    if (const std::optional<std::vector<AXUIElement>> rows = table->rows();
        rows && row >= 1 && static_cast<std::size_t>(row) <= rows->size()) {
      const std::vector<AXUIElement> cells = (*rows)[static_cast<std::size_t>(row - 1)].children();
      if (column >= 1 && static_cast<std::size_t>(column) <= cells.size()) {
        const AXUIElement& cell = cells[static_cast<std::size_t>(column - 1)];
        if (cell.press()) {
          Log::automation().debug("clickPaletteCell: {}_{} via AX table", row, column);
          return true;
        }
        // The press was refused, so the cell's own frame is clicked; if that has no usable size,
        // the grid below is tried.
        if (const std::optional<ax::Point> centre = centreOf(cell)) {
          mouse.click(*centre);
          Log::automation().debug("clickPaletteCell: {}_{} via the cell's own frame", row, column);
          return true;
        }
      }
    }
  }

  // The table's grid, with the palette's column count.
  if (table) {
    const std::optional<ax::Point> position = table->position();
    const std::optional<ax::Size> size = table->size();
    // The source of palette cells may be unset, in which case the column count comes from an empty
    // palette.
    const int columns = ProToolsPalette::columnCount(
        windows_.sources().paletteCells ? windows_.sources().paletteCells() : ProToolsPalette::Palette{});
    if (position && size && size->width > 0 && size->height > 0 && column <= columns && row <= kGridRows) {
      // The 0.5 aims at the middle of the cell. In a table at x = 100, 240 wide with 24 columns,
      // column 3 is clicked at 100 + 2.5 * 10 = 125.
      mouse.click({position->x + (column - 0.5) * (size->width / columns),
                   position->y + (row - 0.5) * (size->height / kGridRows)});
      Log::automation().debug("clickPaletteCell: {}_{} via the table's grid", row, column);
      return true;
    }
  }

  // The window's fixed geometry.
  const std::optional<ax::Point> origin = window.position();
  if (!origin) return false;
  // Cell 1, 1 lies at the fixed origin itself and later cells add whole steps, so column 4 is
  // three column steps to the right.
  mouse.click({origin->x + kFixedOriginX + (column - 1) * kFixedColumnStep,
               origin->y + kFixedOriginY + (row - 1) * kFixedRowStep});
  Log::automation().debug("clickPaletteCell: {}_{} via V1's fixed geometry", row, column);
  return true;
}

bool ColorPaletteDriver::colorSelection(int paletteRow, int paletteColumn, std::optional<PaletteApplyTarget> target,
                                        std::stop_token stop) {
  if (!isPaletteCell(paletteRow, paletteColumn)) {
    Log::automation().error(kCellOutsidePalette, paletteRow, paletteColumn);
    return false;
  }
  const std::optional<AXUIElement> window = openColorPalette();
  if (!window) return false;
  // Without a target there is nothing to align and the selector is left alone; "import-selection"
  // serves only as the log's name for that case.
  const bool confirmed = target ? alignPaletteApplyTarget(*target, *window) : true;
  const std::string targetText = target ? std::string(selectorText(*target)) : std::string("import-selection");
  // Reached only when a target was given, which is why target can be dereferenced inside.
  if (!confirmed) {
    // Seen showing another target, a click would colour the wrong things; a selector that cannot
    // be found or read leaves the click to the selection.
    if (const std::optional<std::string> shown = otherTargetShown(*target, *window)) {
      Log::automation().error("colorSelection: 'Apply to' reads '{}', not '{}' — cell {}_{} NOT clicked", *shown,
                              targetText, paletteRow, paletteColumn);
      return false;
    }
  }
  const bool clicked = clickPaletteCell(*window, paletteRow, paletteColumn, stop);
  Log::automation().debug("colorSelection: cell {}_{} target={} confirmed={} clicked={}", paletteRow, paletteColumn,
                          targetText, confirmed ? 1 : 0, clicked ? 1 : 0);
  return clicked;
}

std::optional<AXUIElement> ColorPaletteDriver::paletteNoneControl(const AXUIElement& window, std::stop_token stop) {
  return window.firstDescendant(
      kNoneDepth,
      [](const AXUIElement& element) {
        const std::optional<std::string> role = element.role();
        // The role is checked before the title, which spares a title request for every element of
        // another kind.
        if (!role || std::find(noneRoles().begin(), noneRoles().end(), *role) == noneRoles().end()) return false;
        // Blanks around the title are ignored, but the rest must be exactly "None", so a longer
        // title containing the word does not match.
        return platform::blankTrimmed(element.title().value_or("")) == "None";
      },
      stop);
}

bool ColorPaletteDriver::colorSelectionNone(std::optional<PaletteApplyTarget> target, std::stop_token stop) {
  AXUIAutomator& automator = windows_.automator();
  const std::optional<AXUIElement> window = openColorPalette();
  if (!window) return false;
  // The same rule as in colorSelection: an unconfirmed selector blocks the press only if it
  // visibly shows another target.
  if (target && !alignPaletteApplyTarget(*target, *window)) {
    if (const std::optional<std::string> shown = otherTargetShown(*target, *window)) {
      Log::automation().error("colorSelectionNone: 'Apply to' reads '{}', not '{}' — None NOT pressed", *shown,
                              selectorText(*target));
      return false;
    }
  }
  const std::optional<AXUIElement> control = paletteNoneControl(*window, stop);
  if (!control) {
    automator.ax().logChildInventory(*window, "colorSelectionNone", 4, 60);
    Log::automation().error("colorSelectionNone: no 'None' control in the Color Palette window");
    return false;
  }
  if (control->press()) {
    Log::automation().debug("colorSelectionNone: pressed");
    return true;
  }
  // A control that refuses the press may still take a mouse click, provided it reports a position
  // and a real size.
  if (const std::optional<ax::Point> centre = centreOf(*control)) {
    automator.mouse().click(*centre);
    Log::automation().debug("colorSelectionNone: clicked at the control's own frame");
    return true;
  }
  Log::automation().error("colorSelectionNone: the 'None' control took neither a press nor a click");
  return false;
}

}  // namespace orvin2

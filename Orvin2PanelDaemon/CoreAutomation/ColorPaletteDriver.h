// ColorPaletteDriver: colours the selected tracks (or removes their colour) through the
// workstation's Color Palette window, and closes that window again.
//
// The caller has selected what to colour and chosen the cell (ProToolsPalette). colorSelection
// opens the window ("Window" ▸ "Color Palette", a toggle), makes its "Apply to" selector show the
// wanted target when one is given, and presses or clicks the cell: the cell's own press, else a
// click on its frame, on the table's grid, or at the window's fixed geometry. A cell is not
// clicked when the selector visibly shows another target (a click with the wrong target colours
// the wrong things, which no read-back can undo); a selector that cannot be found or read does
// not stop the click, and without a target the selection decides. colorSelectionNone does the
// same with the "None" control. No mouse or keyboard gesture is ever used on the selector itself,
// only its value. Rows and columns count from 1: a cell below that is refused before anything is
// opened or clicked (kCellOutsidePalette), since every fallback would click beside the palette.
//
// Owned by ProToolsWindowOps. Waits go through the injected Sleeper and run to their limits.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreAutomation/PaletteApplyTarget.h"

namespace orvin2 {

class ProToolsWindowOps;

class ColorPaletteDriver {
 public:
  static constexpr std::string_view kWindowTitle = "Color Palette";
  static constexpr std::string_view kTableTitle = "Color Palette View";
  static constexpr int kTableDepth = 4;
  static constexpr int kGridRows = 3;
  static constexpr int kNoneDepth = 6;
  static constexpr int kAppearLooks = 30;
  static constexpr int kCloseLooks = 9;
  static constexpr int kLookIntervalMs = 100;
  static constexpr int kAfterSelectorWriteMs = 300;
  static constexpr int kSelectorReads = 8;
  static constexpr int kSelectorReadIntervalMs = 250;
  // Where cell (1, 1) is clicked from the window's top-left corner, and the step per column and row.
  static constexpr double kFixedOriginX = 20;
  static constexpr double kFixedOriginY = 65;
  static constexpr double kFixedColumnStep = 23;
  static constexpr double kFixedRowStep = 17;

  // Logged, with the row and column, when a cell below row 1 or column 1 is asked for.
  static constexpr std::string_view kCellOutsidePalette =
      "colorSelection: cell {}_{} is outside the palette (rows and columns count from 1) — nothing clicked";

  static const std::vector<std::string>& menuPath();  // "Window" ▸ "Color Palette"
  static const std::vector<std::string>& noneRoles();

  explicit ColorPaletteDriver(ProToolsWindowOps& windows);

  ColorPaletteDriver(const ColorPaletteDriver&) = delete;
  ColorPaletteDriver& operator=(const ColorPaletteDriver&) = delete;

  // True when no Color Palette window is open at the end (also when the workstation does not
  // answer); false when it stayed open.
  bool closeColorPalette();
  // True when the cell was pressed or clicked.
  bool colorSelection(int paletteRow, int paletteColumn, std::optional<PaletteApplyTarget> target,
                      std::stop_token stop);
  // True when the "None" control was pressed or clicked.
  bool colorSelectionNone(std::optional<PaletteApplyTarget> target, std::stop_token stop);

  // The window, opened when needed; nothing when it cannot be.
  std::optional<AXUIElement> openColorPalette();
  // Whether the selector is confirmed to show the target's text.
  bool alignPaletteApplyTarget(PaletteApplyTarget target, const AXUIElement& window);
  // The text the "Apply to" selector shows when it visibly shows another target than `target`;
  // nothing when it shows the target or cannot be found or read.
  std::optional<std::string> otherTargetShown(PaletteApplyTarget target, const AXUIElement& window);
  // Whether (row, column) can be a palette cell at all: both at least 1.
  static bool isPaletteCell(int row, int column) { return row >= 1 && column >= 1; }
  // True when a press or a click was delivered for cell (row, column), both from 1; false, with
  // nothing clicked, for a cell that is not isPaletteCell.
  bool clickPaletteCell(const AXUIElement& window, int row, int column, std::stop_token stop);
  static std::optional<AXUIElement> paletteNoneControl(const AXUIElement& window, std::stop_token stop = {});

 private:
  std::optional<AXUIElement> paletteWindow(const AXUIElement& app) const;

  ProToolsWindowOps& windows_;
};

}  // namespace orvin2

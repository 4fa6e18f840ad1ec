/*
 * Builds the palette window's elements and carries out their presses. The grid's cells and the
 * "None" button both end in applyCell, which colours through TrackCommands and reports a session
 * change only when something was coloured. What gets coloured depends on the "Apply to" text,
 * which the selector keeps in the session's view and not in the window. cellFrame and buildContent
 * share the same constants and column count, which keeps the cells inside their rows.
 */
#include "StandIns/ProTools/UI/ColorPaletteWindow.h"

#include <cstdio>

#include "StandIns/ProTools/UI/TrackCommands.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {
namespace {

using platform::ax::AxError;
using platform::ax::Value;

// The row count is fixed and the columns grow with the palette; the column count must leave room
// for the whole palette in three rows, since later positions get no cell.
constexpr std::size_t kRows = 3;

// Applies a cell (or None) and records it; the press itself always succeeds.
AxError applyCell(UiModel& model, std::optional<std::size_t> cell) {
  // Without a session the press still reports success and changes nothing.
  auto* session = model.session();
  if (!session) return AxError::success;
  // The position was fixed when the button was built, so it is checked against the palette as it
  // is now, which may be shorter.
  if (cell && *cell >= session->palette.size()) return AxError::invalidElement;
  if (TrackCommands::applyColor(*session, cell) > 0) model.sessionChanged();
  return AxError::success;
}

// A press and a click share applyCell, but only the press passes its error on; the click reports
// the cell it picked, counted from 1, whatever the result.
UiElement cellButton(std::size_t position, Frame frame, std::uint32_t color) {
  const auto press = [position](UiModel& model) { return applyCell(model, position); };
  UiElement cell;
  cell.role = "AXButton";
  cell.frame = frame;
  // Eight hex digits and the terminator need nine characters. The zero padding keeps the length
  // constant: 0xFF8000 is described as "#00FF8000".
  char hex[10];
  std::snprintf(hex, sizeof hex, "%08X", color);
  cell.with("AXDescription", Value::fromString(std::string("#") + hex)).with("AXEnabled", Value::fromBool(true));
  cell.action("AXPress", press);
  cell.click = [position](UiModel& model, const UiClick&) {
    applyCell(model, position);
    return ClickOutcome{"picked palette cell " + std::to_string(position + 1)};
  };
  return cell;
}

}  // namespace

// Cells run row by row. With 72 colours in 24 columns, position 25 is row 1, column 1, so its
// corner lies at x = 900 + 9 + 23 = 932 and y = 120 + 57 + 17 = 194.
Frame ColorPaletteWindow::cellFrame(std::size_t position, std::size_t size) {
  const std::size_t columns = SessionDocument::paletteColumns(size);
  const auto row = static_cast<double>(position / columns);
  const auto column = static_cast<double>(position % columns);
  return Frame{kFrame.x + kTableX + column * kCellWidth, kFrame.y + kTableY + row * kCellHeight, kCellWidth,
               kCellHeight};
}

void ColorPaletteWindow::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) {
  const Frame f = kFrame;
  const auto* session = model.session();
  const std::string applyTo =
      session ? session->view.paletteApplyTo : std::string(StandInViewState::kApplyToTracks);

  // The selector sits in a group with a second pop-up beside it.
  UiElement controls;
  controls.role = "AXGroup";
  controls.frame = f.offset(9, 26, 400, 24);
  const auto controlsId = builder.add(windowId, elementKey("controls"), std::move(controls));
  UiElement selector;
  selector.role = "AXPopUpButton";
  selector.title = "";
  selector.frame = f.offset(9, 28, 140, 20);
  selector.with("AXIdentifier", Value::fromString("CPSl"))
      .with("AXDescription", Value::fromString("Apply to"))
      .with("AXValue", Value::fromString(applyTo))
      .with("AXEnabled", Value::fromBool(true));
  // Only the two known texts are taken, and the value is checked before the session: a wrong text
  // gives illegalArgument even when no session is open.
  selector.settable("AXValue", [](UiModel& m, const Value& value) {
    const auto text = value.asString();
    if (!text) return AxError::illegalArgument;
    if (*text != StandInViewState::kApplyToTracks && *text != StandInViewState::kApplyToClipsInTracks) {
      return AxError::illegalArgument;
    }
    auto* s = m.session();
    if (!s) return AxError::cannotComplete;
    s->view.paletteApplyTo = *text;
    m.sessionChanged();
    return AxError::success;
  });
  // Its menu belongs to later work; the presses are taken and change nothing yet.
  selector.action("AXPress", [](UiModel&) { return AxError::success; });
  selector.action("AXShowMenu", [](UiModel&) { return AxError::success; });
  builder.add(controlsId, elementKey("selector"), std::move(selector));
  UiElement saturation;
  saturation.role = "AXPopUpButton";
  saturation.title = "";
  saturation.frame = f.offset(160, 28, 120, 20);
  saturation.with("AXValue", Value::fromString("Default")).with("AXEnabled", Value::fromBool(true));
  builder.add(controlsId, elementKey("saturation"), std::move(saturation));

  builder.add(windowId, elementKey("none"), button("None", f.offset(300, 28, 60, 20), [](UiModel& m) {
                return applyCell(m, std::nullopt);
              }));

  // With no session the default palette is drawn, so the grid keeps its shape although its cells
  // then colour nothing.
  const std::vector<std::uint32_t> palette = session ? session->palette : SessionDocument::defaultPalette();
  const std::size_t columns = SessionDocument::paletteColumns(palette.size());
  UiElement table;
  table.role = "AXTable";
  table.title = "Color Palette View";
  table.frame = Frame{f.x + kTableX, f.y + kTableY, kCellWidth * static_cast<double>(columns),
                      kCellHeight * static_cast<double>(kRows)};
  const auto tableId = builder.add(windowId, elementKey("table"), std::move(table));
  std::vector<Value> rows;
  std::vector<platform::ax::Element> rowElements;
  for (std::size_t r = 0; r < kRows; ++r) {
    UiElement row;
    row.role = "AXRow";
    row.frame = Frame{f.x + kTableX, f.y + kTableY + kCellHeight * static_cast<double>(r),
                      kCellWidth * static_cast<double>(columns), kCellHeight};
    const auto rowId = builder.add(tableId, elementKey("row" + std::to_string(r)), std::move(row));
    rowElements.emplace_back("", rowId);
    for (std::size_t c = 0; c < columns; ++c) {
      const std::size_t position = r * columns + c;
      // The last row may be short: 70 colours in 24 columns leave 22 cells for row 2, which starts
      // at position 48.
      if (position >= palette.size()) break;
      builder.add(rowId, elementKey("cell" + std::to_string(position)),
                  cellButton(position, cellFrame(position, palette.size()), palette[position]));
    }
  }
  // The rows' identifiers exist only once the rows have been added beneath the table, so AXRows is
  // set last, on the element the builder now holds.
  builder.element(tableId)->with("AXRows", Value::fromElements(rowElements));
}

}  // namespace standin::ui

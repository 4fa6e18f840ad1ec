// ProToolsPalettePainting: colours tracks, or clears their colour, through the workstation's Color
// Palette window, and confirms every painting by reading the colours back.
//
// The runs paint here what no palette index can name: every colour when the palette list could
// not be read (hosts before 2025.10), and cleared colours the scripting interface refuses. A
// painting selects exactly the tracks of one cell through the scripting interface, clicks that
// cell (or "None") with "Apply to" set to "Tracks" (DAWWindowOps::colorSelection), and reads the
// track list back: a track counts as painted when its colour lies within kConfirmDistance of the
// clicked cell's colour (not of the colour first asked for), and as cleared when it lies within
// kConfirmDistance of the no-colour grey and nearer to it than to every cell of the palette model.
// Clicks can miss, so a cell is clicked once more for the tracks not yet confirmed; None is pressed
// once.
//
// One click per distinct cell, cells in row then column order; a wait of at most kQuiescenceMs for
// a quiet workstation before each painting request; kClickPauseMs before and after each click.
//
// Failure behaviour: nothing throws. A selection, a timeline request or a pause that fails (or that
// a stopped job cuts short) does not stop a painting; the read-back decides. A track list that
// cannot be read confirms nothing. Every operation returns what it could not confirm, and the
// callers warn about each name. The window stays open afterwards; the runs close it.
//
// Threads: a plain value over the job's collaborators, made per job; strictly one selection and
// one click at a time on the caller's thread, since a click applies to whatever is selected. Each
// click is a gesture sequence of its own and takes the workstation gate (when the context has one)
// for that click only; the selections and read-backs are scripting calls and take none. A job
// stopped while waiting for the gate clicks nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2Shared/ProTools/PaletteCell.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

class ProToolsPalettePainting {
 public:
  // The largest squared RGB distance at which a colour read back counts as the one painted.
  static constexpr std::int64_t kConfirmDistance = 5000;
  static constexpr int kQuiescenceMs = 20000;
  static constexpr int kClickPauseMs = 200;
  static constexpr int kCellAttempts = 2;

  // One track and the colour it is to show.
  struct PaintItem {
    std::string name;
    std::uint32_t argb = 0;
  };

  // One track and the cell that paints it.
  struct NamedCell {
    std::string name;
    PaletteCell cell;
  };

  // The tracks one click paints.
  struct CellGroup {
    PaletteCell cell;
    std::vector<std::string> names;
    friend bool operator==(const CellGroup&, const CellGroup&) = default;
  };

  explicit ProToolsPalettePainting(const ProToolsJobContext& context);

  // --- Pure rules --------------------------------------------------------------------------------

  // One group per distinct cell (row, column and colour all equal), sorted by row and then column,
  // each with its names in input order.
  static std::vector<CellGroup> groupNamesByPaletteCell(const std::vector<NamedCell>& items);

  // The cell that paints `argb`: the nearest cell of `modelCells` (ProToolsPalette::nearestCell),
  // or, with no cells, the nearest cell of the built-in colour map to the colour the workstation
  // shows for it.
  static PaletteCell cellFor(std::uint32_t argb, const ProToolsPalette::Palette& modelCells);

  // Whether `colour` reads as painted with `cell`: within kConfirmDistance of its colour.
  static bool confirms(std::uint32_t colour, const PaletteCell& cell);

  // Whether `colour` reads as cleared: within kConfirmDistance of the no-colour grey and nearer to
  // it than to every colour of `modelCells` (with no cells, the distance alone decides).
  static bool readsAsCleared(std::uint32_t colour, const ProToolsPalette::Palette& modelCells);

  // Each name's colour in `tracks`; of several tracks with one name, the first counts.
  static std::map<std::string, std::uint32_t> coloursByName(const std::vector<varda::protools::Track>& tracks);

  // --- Steps ---------------------------------------------------------------------------------------

  // Paints every item with the cell of its colour (cellFor over the palette model's cells as the
  // helper's defaults hold them), one cell after another. The names not confirmed, in cell order.
  // An empty request touches nothing.
  std::vector<std::string> paintViaPalette(const std::vector<PaintItem>& items, std::stop_token stop = {}) const;

  // Paints the tracks `names` with `cell`: selects them, clicks the cell, reads back; then once
  // more for the names not yet confirmed. The names confirmed.
  std::set<std::string> paintViaPalette(const std::vector<std::string>& names, const PaletteCell& cell,
                                        std::stop_token stop = {}) const;

  // Clears the colour of the tracks `names` with the window's "None" control, after collapsing the
  // timeline selection. The names not confirmed as cleared, in input order: all of them when "None"
  // could not be pressed. An empty list touches nothing.
  std::vector<std::string> paintNoneViaPalette(const std::vector<std::string>& names,
                                               std::stop_token stop = {}) const;

 private:
  // Selects exactly `names`; a failure is logged at most and ignored.
  void selectOnly(const std::vector<std::string>& names, std::stop_token stop) const;
  // Pauses on the automator's Sleeper; a stopped job ends the pause early and the step goes on.
  void pause(int milliseconds, std::stop_token stop) const;
  // The track list, or an empty one when it cannot be read.
  std::vector<varda::protools::Track> trackListOrEmpty(std::stop_token stop) const;

  ProToolsJobContext context_;
};

}  // namespace orvin2

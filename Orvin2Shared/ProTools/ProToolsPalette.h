// ProToolsPalette: turns a track colour into a cell of the workstation's Color Palette window.
//
// Track colours are 32-bit ARGB values; some are the system's standard colours (which the panel
// offers), others colours of the workstation's palette. The colour steps of import and organize
// translate the wanted colour with proToolsARGB, look for the nearest cell of the palette in use,
// and hand its row and column to the window operations that click it. The palette in use is the
// list stored under kDefaultsKey in the program's own defaults (hex strings, row-major over three
// rows), or the built-in default palette (ProToolsColorMap) when that list is empty.
//
// A palette of n cells has ⌈n/3⌉ columns (at least 1); row r (from 1) starts at index
// (r − 1) · columns, so the last row may be shorter and a short list has fewer than three rows.
//
// Pure functions over their arguments; the defaults are read afresh at every call that takes them,
// so a change takes effect at the next call. Safe to call from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Orvin2Shared/ProTools/PaletteCell.h"
#include "Orvin2Shared/ProTools/ProToolsColorMap.h"
#include "Platform/Coding/Value.h"

namespace platform {
class Defaults;
}

namespace orvin2 {

class ProToolsPalette final {
 public:
  ProToolsPalette() = delete;

  // The key of the palette list in the program's own defaults.
  static constexpr std::string_view kDefaultsKey = "proToolsColorPalette";
  // The system's grey, which has no cell of its own.
  static constexpr std::uint32_t kSystemGreyArgb = 0xFF8E8E93;
  // The grey Pro Tools shows on a track with no colour: the system grey translates to it, and a
  // cleared track shows it. (An instrument with no colour chosen is Instrument::kNoColorArgb.)
  static constexpr std::uint32_t kNoneGreyArgb = 0xFF2A2A2A;
  // Columns assumed when neither a configured nor the built-in palette gives any.
  static constexpr int kFallbackColumnCount = 23;

  using Palette = std::vector<std::uint32_t>;

  // A place in the palette grid, both counted from 1.
  struct Square {
    int row = 1;
    int column = 1;
    friend bool operator==(const Square&, const Square&) = default;
  };

  // The configured palette: every entry of the string list under kDefaultsKey that argbFromHex
  // reads, in order. A missing key, or a value that is not a list of strings only, gives the empty
  // list; unreadable entries are dropped.
  static Palette cells(const platform::Defaults& defaults);
  // The same from a stored value (what the defaults hold under the key, or nothing).
  static Palette cells(const std::optional<platform::Value>& stored);

  // One palette entry: "#" optional, then hexadecimal digits (an optional leading sign as integer
  // parsing allows) that fit in 32 bits. Fewer than 7 characters after the "#" get an opaque alpha
  // byte OR-ed in ("FF9500" → 0xFFFF9500, "F90" → 0xFF000F90); longer texts keep the alpha they
  // spell ("80FF9500"). Anything else gives nothing.
  static std::optional<std::uint32_t> argbFromHex(std::string_view text);

  // The cell of the default palette that has the same hue as each of nine system colours.
  static const std::unordered_map<std::uint32_t, Square>& sameHueSquareByAppleColour();

  // The cell a default-palette colour occupies, read from its name in ProToolsColorMap.
  static std::optional<Square> versionOneSquare(std::uint32_t argb);

  // `palette` cut into rows; an empty palette gives the built-in default rows.
  static ProToolsColorMap::Rows rows(const Palette& palette);

  // The palette colour that stands for `colour`: the grey gives kNoneGreyArgb; a system colour or a
  // default-palette colour gives the value at its square in rows(palette); anything else, or a
  // square outside those rows, gives `colour` unchanged.
  static std::uint32_t proToolsARGB(std::uint32_t colour, const Palette& palette);

  // The cell of `palette` nearest to proToolsARGB(colour, palette) by squared RGB distance, the
  // first in order on a tie; nothing for an empty palette (the caller then uses the default one).
  static std::optional<PaletteCell> nearestCell(std::uint32_t colour, const Palette& palette);

  // Columns of the palette in use: ⌈n/3⌉ of the configured cells, else the built-in row length,
  // else kFallbackColumnCount.
  static int columnCount(const Palette& configured);
  static int columnCount(const platform::Defaults& defaults);
};

}  // namespace orvin2

// PrintsTableLayout: which columns the prints table shows at a given width.
//
// The prints list measures its width, takes away its own margins (kListChrome) and asks columns()
// for the set to show; both section headers and every print row get the same RowColumns, so titles
// and cells line up. Columns come in a fixed order of priority (mix-source menu, format words,
// pinned name, range, audio format), and one already shown survives a width 20 points below the
// one that brought it in, so a width near a threshold does not make columns flicker.
//
// In list widths: the source menu comes in at 591, format words at 753, the pinned name at 823,
// the range at 1025 (with no print ranged; with one it is always shown) and the audio format at
// 1149; each goes again 20 points lower. Pure; any thread.
#pragma once

namespace orvin2 {

class PrintsTableLayout final {
 public:
  // What the list takes from its width before the rows' content: 52 points of insets and a
  // 24-point scroll gutter.
  static constexpr double kListChrome = 76;
  // How much narrower than its threshold a shown column may get before it goes.
  static constexpr double kHysteresis = 20;

  struct RowColumns {
    // The mix-source column is wide (160) with the full control, else a 22-point compact one.
    bool showsSourceMenu = false;
    // The type column is wide (184) with words, else a 30-point glyph.
    bool showsFormatWords = false;
    // The range column (190) is shown.
    bool showsRangeAlways = false;
    // The name column is held at 190, else it may shrink to 120.
    bool pinsName = false;
    // The audio-format column (112) is shown.
    bool showsAudioFormat = false;

    friend bool operator==(const RowColumns&, const RowColumns&) = default;
  };

  PrintsTableLayout() = delete;

  // The columns for rows whose content is `contentWidth` wide, given whether any print is ranged
  // and the columns now shown. Walks the rungs in priority order with a running threshold starting
  // at 541 (some print ranged) or 339: source menu +156, format words +162, pinned name +70, range
  // +202 (only when no print is ranged; otherwise always on), audio format +124. A rung turns on at
  // the threshold when it is shown now, at the threshold + 20 when not; the first that fails ends
  // the walk, and every later one is off.
  static RowColumns columns(double contentWidth, bool hasAnyRange, const RowColumns& previous);
  // columns() of the content width of a list `listWidth` wide.
  static RowColumns columnsForListWidth(double listWidth, bool hasAnyRange, const RowColumns& previous);
};

}  // namespace orvin2

// MuteSoloPickerState: where the mute and solo picker's highlight sits. The highlight is under
// "M" (column 0) or "S" (column 1); it starts under "S" only when the picker is first shown soloed,
// slides to the cell of a new mute or solo, and stays where it is while it fades out for none.
// GUI thread only.
#pragma once

namespace orvin::editor {

class MuteSoloPickerState {
 public:
  enum class Selection { none, mute, solo };

  explicit MuteSoloPickerState(Selection initial)
      : selection_(initial), column_(initial == Selection::solo ? 1 : 0) {}

  Selection selection() const { return selection_; }
  int column() const { return column_; }

  // A new selection from the builder; true when the highlight moves (the move is animated).
  bool setSelection(Selection selection) {
    selection_ = selection;
    if (selection == Selection::none) return false;
    const int column = selection == Selection::solo ? 1 : 0;
    const bool moves = column != column_;
    column_ = column;
    return moves;
  }

 private:
  Selection selection_;
  int column_;
};

}  // namespace orvin::editor

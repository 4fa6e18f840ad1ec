/*
 * Corrects both values on construction, so Tempo can divide by them unchecked, and 1920 ticks
 * split evenly by each accepted note value.
 */
#include "OrvinEditorEngine/Models/TimeSignature.h"

#include <algorithm>

namespace orvin::editor {

TimeSignature::TimeSignature(std::int64_t beats, std::int64_t noteValue)
    : beats_(std::max<std::int64_t>(beats, 1)),
      noteValue_(noteValue == 1 || noteValue == 2 || noteValue == 4 || noteValue == 8 || noteValue == 16 ? noteValue
                                                                                                         : 4) {}

const std::vector<TimeSignature>& TimeSignature::presets() {
  // Built on the first call and shared by later ones, so callers get a reference to one list.
  static const std::vector<TimeSignature> kPresets{{4, 4}, {3, 4}, {2, 4}, {6, 8}, {12, 8}, {9, 8}, {5, 4}, {7, 8}};
  return kPresets;
}

std::string TimeSignature::label() const { return std::to_string(beats_) + "/" + std::to_string(noteValue_); }

}  // namespace orvin::editor

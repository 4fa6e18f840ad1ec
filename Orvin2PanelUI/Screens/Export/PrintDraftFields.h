// PrintDraftFields: what the print editor lets the user change about one print, as a flat value,
// and the range and editor-mode choices around it.
//
// The export screen model turns a print into these fields when the editor opens and back into a
// print when the user saves (PrintDraftRules); the editor's draft (PrintDraft, its Qt face) carries
// them. A plain value.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Orvin2Shared/Models/Export/MarkerRange.h"
#include "Orvin2Shared/Models/Export/MultipleAudioFormat.h"
#include "Orvin2Shared/Models/Export/Print.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"

namespace orvin2 {

// A print's file layout: one stacked file or one file per track, stereo or mono.
enum class PrintLayout { interleaved, mono, individualInterleaved, individualMono };

// The part of the session a print covers.
struct RangeChoice {
  struct Time {
    std::string start;
    std::string stop;
    friend bool operator==(const Time&, const Time&) = default;
  };
  struct None {
    friend bool operator==(const None&, const None&) = default;
  };
  std::variant<Time, MarkerRange, None> value = Time{};

  static RangeChoice time(std::string start, std::string stop) { return {Time{std::move(start), std::move(stop)}}; }
  static RangeChoice markers(MarkerRange range) { return {std::move(range)}; }
  static RangeChoice none() { return {None{}}; }
  friend bool operator==(const RangeChoice&, const RangeChoice&) = default;
};

struct PrintDraftFields {
  std::string name;
  std::set<std::string> trackNames;
  PrintLayout layout = PrintLayout::interleaved;
  Mode mode = Mode::solo;
  std::optional<RouteOutput> mixSource;
  std::optional<std::vector<MultipleAudioFormat>> formatOverrides;
  RangeChoice range;
  bool addToFavorites = false;
  std::set<std::string> categoryIDs;
  bool isWholeMix = false;

  friend bool operator==(const PrintDraftFields&, const PrintDraftFields&) = default;
};

// Whether the editor makes a new print or edits `print` (as it was when the editor opened).
struct EditorMode {
  std::optional<Print> editing;
  static EditorMode create() { return {}; }
  static EditorMode edit(Print print) { return {std::move(print)}; }
  friend bool operator==(const EditorMode&, const EditorMode&) = default;
};

}  // namespace orvin2

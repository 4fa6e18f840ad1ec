// ImportPaneOptions: the pop-up options of the Import & Organize pane (Pro Tools, naming and colour,
// normalising, stereo-to-mono), each with its title, its offered values' labels in menu order and
// the value chosen now, and the one way a choice is written into the import settings.
//
// The pane's view model lists them and writes a choice through choose(); pure functions, any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"

namespace orvin2 {

struct ImportPaneOption {
  // "importAudio", "clipRenaming", "trackHeight", "rename", "namingStyle", "colourStyle",
  // "normalizeMode", "monoContent", "hardLeft", "hardRight", "splitStereoContent".
  std::string key;
  std::string title;
  std::vector<std::string> labels;
  // The chosen value's place among the offered ones; -1 when a stored value is not offered (its
  // label still shows as the pop-up's text).
  int chosen = -1;
  std::string currentLabel;
  // The row's help, shown over its title; empty for most.
  std::string help;
};

inline constexpr std::string_view kSplitStereoContentHelp =
    "A pair named “Name.L” / “Name.R” — two mono files on import, two mono session tracks on organize — folded "
    "into one stereo track. “Convert (Split Stereo)” above does the opposite: it turns ONE stereo file into such a "
    "pair.";

class ImportPaneOptions final {
 public:
  ImportPaneOptions() = delete;

  // Every option, in the pane's order.
  static std::vector<ImportPaneOption> all(const ImportDefaults& defaults);
  // `defaults` with the option `key` set to its offered value at `index`; unchanged for an unknown
  // key or an index outside the offered values.
  static ImportDefaults choosing(const ImportDefaults& defaults, std::string_view key, int index);
};

}  // namespace orvin2

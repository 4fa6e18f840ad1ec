// The pure batch rules of the group import, apart from its steps so that they link on their own.
#include <cctype>
#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsGroupImport.h"
#include "Orvin2Shared/ProTools/ProToolsColorMap.h"

namespace orvin2 {

namespace {

using BatchRuns = std::vector<std::vector<ImportItem>>;

std::string runLowerAscii(std::string_view text) {
  std::string lowered(text);
  for (auto& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

bool runIsDigit(char c) { return c >= '0' && c <= '9'; }

// Case-insensitive, digit runs compared by their value: "take 2" before "take 10".
int runCompareNumeric(std::string_view a, std::string_view b) {
  // Two indices are kept because equal numbers can differ in length: "007" and "7" each move their
  // own index past the whole digit run.
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (runIsDigit(a[i]) && runIsDigit(b[j])) {
      std::size_t ie = i;
      std::size_t je = j;
      while (ie < a.size() && runIsDigit(a[ie])) ++ie;
      while (je < b.size() && runIsDigit(b[je])) ++je;
      auto ai = a.substr(i, ie - i);
      auto bj = b.substr(j, je - j);
      while (ai.size() > 1 && ai.front() == '0') ai.remove_prefix(1);
      while (bj.size() > 1 && bj.front() == '0') bj.remove_prefix(1);
      // With leading zeros stripped, the longer run is the larger number, so no integer conversion
      // is needed and long digit strings cannot overflow. "2" against "10" gives lengths 1 and 2,
      // hence -1; equal lengths fall through to a plain text compare.
      if (ai.size() != bj.size()) return ai.size() < bj.size() ? -1 : 1;
      if (const int c = ai.compare(bj); c != 0) return c < 0 ? -1 : 1;
      i = ie;
      j = je;
      continue;
    }
    const auto ca = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(a[i])));
    const auto cb = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(b[j])));
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  // Zero means equal by value, not identical: "Kick 01" and "kick 1" both end here. Otherwise the
  // name that ran out first, a prefix of the other, sorts first.
  if (i == a.size() && j == b.size()) return 0;
  return i == a.size() ? -1 : 1;
}

std::string runStemOf(const std::filesystem::path& file) { return file.stem().string(); }

}  // namespace

std::string ProToolsGroupImport::colourKey(std::uint32_t argb) {
  if (argb == Instrument::kNoColorArgb) return "none";
  const auto cell = ProToolsColorMap::nearestCell(argb);
  return fmt::format("{}_{}", cell.row, cell.column);
}

std::vector<std::vector<ImportItem>> ProToolsGroupImport::colorRuns(const std::vector<ImportItem>& items) {
  BatchRuns runs;
  std::string previous;
  for (const auto& item : items) {
    const auto key = colourKey(item.instrument.colorArgb);
    // The emptiness test must come first, since the first item has no previous key and back()
    // needs a run to exist.
    if (runs.empty() || key != previous) runs.emplace_back();
    runs.back().push_back(item);
    previous = key;
  }
  return runs;
}

std::vector<std::vector<ImportItem>> ProToolsGroupImport::nameOrderRuns(const std::vector<ImportItem>& run) {
  BatchRuns runs;
  std::string previous;
  for (const auto& item : run) {
    const auto stem = runStemOf(item.file);
    // Both orders must agree before a run continues. "take 2" then "take 10" ascends by number but
    // not as text ('1' < '2'), so it is cut; "take 01" then "take 1" ascends as text but is equal
    // by number, so it is cut too. Equal stems, such as "a.wav" and "a.aif", never share a run.
    const bool ascends = !runs.empty() && runLowerAscii(stem) > runLowerAscii(previous) && runCompareNumeric(stem, previous) > 0;
    if (!ascends) runs.emplace_back();
    runs.back().push_back(item);
    previous = stem;
  }
  return runs;
}

std::optional<std::string> ProToolsGroupImport::pairRoot(std::string_view fileName) {
  const auto stem = runLowerAscii(std::filesystem::path(std::string(fileName)).stem().string());
  // Rejects a bare "_l", whose root would be empty, and keeps the size() - 2 index below from
  // wrapping.
  if (stem.size() <= 2) return std::nullopt;
  const char last = stem.back();
  const char before = stem[stem.size() - 2];
  if ((last != 'l' && last != 'r') || kChannelPairSeparators.find(before) == std::string_view::npos) {
    return std::nullopt;
  }
  return stem.substr(0, stem.size() - 2);
}

std::vector<std::vector<ImportItem>> ProToolsGroupImport::unpairedFileNameRuns(const std::vector<ImportItem>& run) {
  BatchRuns runs;
  std::set<std::string> roots;
  for (const auto& item : run) {
    const auto root = pairRoot(item.file.filename().string());
    // The set holds the roots of the current run only, so it is cleared at each cut. Kick_L,
    // Snare_L, Kick_R becomes [Kick_L, Snare_L] and [Kick_R]. The side is not compared: "Kick_L"
    // and "Kick-L" share the root "kick" and are cut as well.
    if (runs.empty() || (root && roots.contains(*root))) {
      runs.emplace_back();
      roots.clear();
    }
    runs.back().push_back(item);
    if (root) roots.insert(*root);
  }
  return runs;
}

std::vector<std::vector<ImportItem>> ProToolsGroupImport::unreadableAloneRuns(const std::vector<ImportItem>& run) {
  BatchRuns runs;
  bool previousAlone = false;
  for (const auto& item : run) {
    const bool alone = !item.libraryReadable;
    // An unreadable file needs a cut on both sides, and previousAlone supplies the one after it:
    // readable a, unreadable b, readable c gives [a], [b], [c].
    if (runs.empty() || alone || previousAlone) runs.emplace_back();
    runs.back().push_back(item);
    previousAlone = alone;
  }
  return runs;
}

std::vector<std::vector<ImportItem>> ProToolsGroupImport::batches(const std::vector<ImportItem>& items) {
  BatchRuns all;
  // Each cut only splits the runs of the one before into adjacent pieces, so colour, ascending
  // order and pair separation survive the later cuts. Joining the batches gives back the items in
  // their original order, and no items give no batches.
  for (const auto& colour : colorRuns(items)) {
    for (const auto& ordered : nameOrderRuns(colour)) {
      for (const auto& unpaired : unpairedFileNameRuns(ordered)) {
        for (auto& readable : unreadableAloneRuns(unpaired)) all.push_back(std::move(readable));
      }
    }
  }
  return all;
}

}  // namespace orvin2

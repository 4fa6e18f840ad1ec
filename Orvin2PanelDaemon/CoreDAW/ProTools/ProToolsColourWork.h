// ProToolsColourWork: the colours one import batch or organize pass sets, and the one rule that
// decides how each track's colour is set.
//
// A run adds its tracks one by one and applies the whole work once. The rule: an instrument with no
// colour chosen (Instrument::kNoColorArgb) keeps the track's colour; a colour the workstation shows
// as its None grey clears it; any other colour goes by the index of the nearest palette entry, or is
// painted through the Color Palette window when the host reports no palette that can name it. A
// clear (or a given index) goes by index when the host reported a palette, else through the
// window's None cell.
//
// Applying: the window's paints and Nones first, then one index request per distinct index and the
// read-back of the first, then the window is closed under the workstation gate and, after paints,
// its last click is given time to settle. Every track whose colour could not be confirmed comes
// back as a warning "Colour — <track>".
//
// Threads: a plain value, filled and applied on the run's thread.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsPalettePainting.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackColour.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"

namespace orvin2 {

class ProToolsColourWork {
 public:
  static constexpr std::string_view kWarningPrefix = "Colour — ";
  // How long the window's last click is given before the run goes on.
  static constexpr int kPaintSettleMs = 300;

  // `palette`: the workstation's palette as it reported it (empty before 2025.10); `modelCells`:
  // the palette model's cells (ProToolsPalette::cells).
  ProToolsColourWork(std::vector<std::string> palette, ProToolsPalette::Palette modelCells);

  // `name` takes the instrument colour `argb` by the rule above.
  void add(const std::string& name, std::uint32_t argb);
  // `name` takes palette index `index` (ProToolsTrackColour::kNoColourIndex clears it).
  void addIndex(const std::string& name, std::int64_t index);
  // `name` loses its colour.
  void clear(const std::string& name) { addIndex(name, ProToolsTrackColour::kNoColourIndex); }

  bool empty() const { return byIndex_.empty() && painted_.empty() && cleared_.empty(); }
  bool hasIndexRequests() const { return !byIndex_.empty(); }

  // Sets every colour added; the warnings of the tracks left unconfirmed. `logContext` names the
  // job in the log lines (ProToolsTrackColour::kImportContext, kOrganizeContext). Nothing is done,
  // and the window is not touched, when nothing was added.
  std::vector<std::string> apply(const ProToolsJobContext& context, std::string_view logContext,
                                 std::stop_token stop) const;

 private:
  std::vector<std::string> palette_;
  ProToolsPalette::Palette modelCells_;
  std::vector<ProToolsTrackColour::NamedIndex> byIndex_;
  std::vector<ProToolsPalettePainting::PaintItem> painted_;
  std::vector<std::string> cleared_;
};

}  // namespace orvin2

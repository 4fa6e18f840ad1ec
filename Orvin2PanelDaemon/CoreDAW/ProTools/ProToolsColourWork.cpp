/*
 * Sorts each track's colour into one of three lists (by palette index, painted through the window,
 * cleared through the window) and later applies the lists in that order of need: window paints,
 * window clears, then index requests. The palette and model cells given at construction decide the
 * sorting, so they must be known before the first add. apply is const and leaves the lists as they
 * are; every track it cannot confirm becomes a warning.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsColourWork.h"

#include <chrono>
#include <optional>
#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/Models/Import/Instrument.h"

namespace orvin2 {

ProToolsColourWork::ProToolsColourWork(std::vector<std::string> palette, ProToolsPalette::Palette modelCells)
    : palette_(std::move(palette)), modelCells_(std::move(modelCells)) {}

void ProToolsColourWork::add(const std::string& name, std::uint32_t argb) {
  if (argb == Instrument::kNoColorArgb) return;
  // This test comes before the search for the nearest index; a colour shown as the None grey would
  // otherwise be matched to some palette entry.
  if (ProToolsPalette::proToolsARGB(argb, modelCells_) == ProToolsPalette::kNoneGreyArgb) {
    clear(name);
  } else if (const std::optional<std::int64_t> index = ProToolsTrackColour::nearestColorIndex(argb, palette_, modelCells_)) {
    byIndex_.push_back({.name = name, .index = *index});
  } else {
    painted_.push_back({.name = name, .argb = argb});
  }
}

void ProToolsColourWork::addIndex(const std::string& name, std::int64_t index) {
  if (palette_.empty()) {
    cleared_.push_back(name);
  } else {
    byIndex_.push_back({.name = name, .index = index});
  }
}

std::vector<std::string> ProToolsColourWork::apply(const ProToolsJobContext& context, std::string_view logContext,
                                                   std::stop_token stop) const {
  std::vector<std::string> warnings;
  if (empty()) return warnings;
  const auto warn = [&](const std::string& name) { warnings.push_back(std::string(kWarningPrefix) + name); };

  const ProToolsPalettePainting painting(context);
  for (const std::string& name : painting.paintViaPalette(painted_, stop)) {
    Log::automation().error("{}: palette track colour unverified for '{}'", logContext, name);
    warn(name);
  }
  for (const std::string& name : painting.paintNoneViaPalette(cleared_, stop)) {
    Log::automation().error("{}: palette 'None' unverified for '{}'", logContext, name);
    warn(name);
  }
  const ProToolsTrackColour colour(context);
  const std::vector<ProToolsTrackColour::ColourGroup> groups = ProToolsTrackColour::groupNamesByColorIndex(byIndex_);
  for (const ProToolsTrackColour::ColourGroup& group : groups) {
    for (const std::string& name : colour.sendColourGroup(group, logContext, stop)) warn(name);
  }
  // The read-back adds no warnings here; its result is not used.
  if (!groups.empty()) colour.verifyColorIndex(groups, palette_, stop);
  {
    // Closing the window is clean-up: it is done even when the job is being stopped.
    std::optional<WorkstationGate::Ticket> ticket;
    // A fresh stop token lets the wait for the gate go on after the run is stopped. The ticket
    // lives to the end of this block, so the gate is held while the window closes.
    if (context.workstationGate) ticket.emplace(context.workstationGate->acquire(std::stop_token{}));
    context.windowOps.closeColorPalette();
  }
  if (!painted_.empty()) {
    try {
      // An exception from the wait is swallowed, so the warnings gathered above still reach the
      // caller.
      context.automator.sleeper().sleepFor(std::chrono::milliseconds(kPaintSettleMs), std::stop_token{});
    } catch (const std::exception&) {
    }
  }
  return warnings;
}

}  // namespace orvin2

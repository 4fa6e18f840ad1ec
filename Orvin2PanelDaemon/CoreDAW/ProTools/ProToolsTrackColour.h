// ProToolsTrackColour: colours tracks by the index of an entry of the workstation's palette, the
// way the import and organize runs colour the tracks whose colour the palette can name.
//
// The panel gives each track a 32-bit ARGB colour; the workstation (from 2025.10) colours tracks
// by a palette index: entry i of the list it reports (from 0) is index i + 1, and -1 asks for no
// colour. The pure rules here turn a colour into the index of the nearest readable entry and group
// tracks by index so that one request colours every track that shares an index. sendColourGroup
// sends one such request; when the host refuses to clear a colour (-1) it clears it through the
// Color Palette window instead (ProToolsPalettePainting). verifyColorIndex reads back how the
// workstation reports the first track's colour and only logs it. paletteBestEffort reads the
// palette once per run and stores a non-empty one in the helper's defaults, where the palette
// model (ProToolsPalette) reads its cells.
//
// The runs decide, track by track, whether a colour goes by index, through the Color Palette
// window or not at all; they send the groups one after another and read back after the last.
//
// Failure behaviour: nothing throws (but a stopped job, which the palette read passes up as
// platform::CancellationError). A refused request reports the names it left uncoloured; the
// callers turn each into a warning. Log lines go to the automation log.
//
// Threads: a plain value over the job's collaborators, made per job; one request at a time on the
// caller's thread. Only the palette-window fallback drives the interface, and it takes the
// workstation gate for its own clicks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"

namespace orvin2 {

class ProToolsTrackColour {
 public:
  // The index that asks the workstation for no colour.
  static constexpr std::int64_t kNoColourIndex = -1;
  // The context texts of the log lines.
  static constexpr std::string_view kImportContext = "importAudio";
  static constexpr std::string_view kOrganizeContext = "organize";

  struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
  };

  // One track and the index it is to get.
  struct NamedIndex {
    std::string name;
    std::int64_t index = 0;
  };

  // The tracks that share one index: one request.
  struct ColourGroup {
    std::int64_t index = 0;
    std::vector<std::string> names;
    friend bool operator==(const ColourGroup&, const ColourGroup&) = default;
  };

  explicit ProToolsTrackColour(const ProToolsJobContext& context);

  // --- Pure rules --------------------------------------------------------------------------------

  // Red, green and blue of a palette entry: one optional leading "#", then an unsigned 32-bit
  // hexadecimal number (either case); bits 16-23, 8-15 and 0-7, anything above ignored. Nothing for
  // an empty or non-hexadecimal text ("", "#", "#GG0000").
  static std::optional<Rgb> rgbComponents(std::string_view hex);

  // The index (position + 1) of the entry of `palette` nearest to the colour the workstation shows
  // for `argb` (ProToolsPalette::proToolsARGB over `modelCells`, the palette model's cells), by
  // squared RGB distance; the earlier entry on a tie. Unreadable entries are skipped but keep their
  // place. Nothing when no entry can be read.
  static std::optional<std::int64_t> nearestColorIndex(std::uint32_t argb, const std::vector<std::string>& palette,
                                                       const ProToolsPalette::Palette& modelCells);

  // One group per distinct index, in ascending order of index, each with its names in input order.
  static std::vector<ColourGroup> groupNamesByColorIndex(const std::vector<NamedIndex>& items);

  // --- Steps ---------------------------------------------------------------------------------------

  // The workstation's palette as hexadecimal texts, in its order; a non-empty one is stored in the
  // helper's defaults under ProToolsPalette::kDefaultsKey. Empty when the read fails (hosts before
  // 2025.10); the runs then colour through the Color Palette window.
  std::vector<std::string> paletteBestEffort(std::stop_token stop = {}) const;

  // nearestColorIndex with the palette model's cells as the helper's defaults hold them now.
  std::optional<std::int64_t> nearestColorIndex(std::uint32_t argb, const std::vector<std::string>& palette) const;

  // Colours every track of `group` with its index in one request. The names left uncoloured: none
  // on success; all of them when the request is refused, except for a refused -1, which clears the
  // colours through the Color Palette window and returns the names it could not confirm.
  // `context` names the job in the log lines (kImportContext, kOrganizeContext).
  std::vector<std::string> sendColourGroup(const ColourGroup& group, std::string_view context,
                                           std::stop_token stop = {}) const;

  // Reads the colour of the first group's first track back and logs it beside the palette entries
  // the index would name counted from 0 and from 1. Changes nothing; logs nothing when there is no
  // group, the list cannot be read or no track has that name.
  void verifyColorIndex(const std::vector<ColourGroup>& groups, const std::vector<std::string>& palette,
                        std::stop_token stop = {}) const;

 private:
  ProToolsJobContext context_;
};

}  // namespace orvin2

// PanelTaskFamily: the four kinds of drop the host hands a panel as a task: onto a track, onto the
// timeline, onto the host, or as files into a folder. The raw value is the host's four-character
// task type (first letter in the most significant byte); the text form, used in messages, is the
// case name.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace varda::panelkit {

enum class PanelTaskFamily : std::uint32_t {
  dropToTrack = 0x41586454,     // AXdT
  dropToTimeline = 0x4158644C,  // AXdL
  dropToHost = 0x41586448,      // AXdH
  dropToFile = 0x41586446,      // AXdF
};

inline constexpr std::array<PanelTaskFamily, 4> kAllPanelTaskFamilies = {
    PanelTaskFamily::dropToTrack, PanelTaskFamily::dropToTimeline, PanelTaskFamily::dropToHost,
    PanelTaskFamily::dropToFile};

std::optional<PanelTaskFamily> panelTaskFamily(std::uint32_t rawValue);
std::string_view panelTaskFamilyName(PanelTaskFamily family);

}  // namespace varda::panelkit

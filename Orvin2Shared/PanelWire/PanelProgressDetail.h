// The product's progress records carried inside the kit's progress body.
//
// Every product progress frame (import phases, export bounces) travels as the `detail` bytes of a
// kit progress body, beside the clamped counts the kit shows. These two functions are the one
// place that wraps and unwraps them, so all progress frames agree on what a failure means: a frame
// that cannot be encoded travels with an empty detail (the counts still move the bar), and a
// payload whose either layer does not decode yields nothing, so the panel drops that one update.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "Platform/Coding/CodingError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodecError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"

namespace orvin2 {

template <class Frame>
varda::panelkit::PanelProgress wrapInPanelProgress(const Frame& frame, std::uint64_t completed, std::uint64_t total) {
  varda::panelkit::PanelProgress progress{completed, total, {}};
  try {
    progress.detail = varda::panelkit::PanelCodec::encode(frame);
  } catch (const varda::panelkit::PanelCodecError&) {
    progress.detail.clear();
  } catch (const platform::EncodingError&) {
    progress.detail.clear();
  }
  return progress;
}

template <class Frame>
std::optional<Frame> unwrapPanelProgress(std::span<const std::uint8_t> payload) {
  try {
    const auto progress = varda::panelkit::PanelCodec::decode<varda::panelkit::PanelProgress>(payload);
    return varda::panelkit::PanelCodec::decode<Frame>(progress.detail);
  } catch (const varda::panelkit::PanelCodecError&) {
    return std::nullopt;
  }
}

}  // namespace orvin2

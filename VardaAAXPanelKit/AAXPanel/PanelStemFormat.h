// PanelStemFormat: the channel layout of a clip offered to the host, as the host's stem-format code:
// the format's index in the upper 16 bits (read as a signed number), its channel count in the lower
// 16. Any raw value makes a stem format; only those in `supported` may travel in a drag payload.
// Written as the raw value; reading refuses a number outside `supported`. A plain value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace varda::panelkit {

class PanelStemFormat {
 public:
  constexpr explicit PanelStemFormat(std::uint32_t rawValue) : rawValue_(rawValue) {}

  constexpr std::uint32_t rawValue() const { return rawValue_; }
  constexpr std::uint32_t channelCount() const { return rawValue_ & 0xFFFFu; }
  constexpr std::int16_t index() const { return static_cast<std::int16_t>(static_cast<std::uint16_t>(rawValue_ >> 16)); }
  bool isDroppable() const;

  // The 34 formats a payload may carry; built once on first use, any thread.
  static const std::unordered_set<PanelStemFormat>& supported();

  static const PanelStemFormat mono, stereo, lcr, lcrs, quad, fiveZero, fiveOne, sixZero, sixOne, sevenZeroSDDS,
      sevenOneSDDS, sevenZeroDTS, sevenOneDTS, sevenZeroTwo, sevenOneTwo, fiveZeroTwo, fiveOneTwo, fiveZeroFour,
      fiveOneFour, sevenZeroFour, sevenOneFour, sevenZeroSix, sevenOneSix, nineZeroFour, nineOneFour, nineZeroSix,
      nineOneSix, ambisonics1ACN, ambisonics2ACN, ambisonics3ACN, ambisonics4ACN, ambisonics5ACN, ambisonics6ACN,
      ambisonics7ACN, none, any;

  // Reads an unsigned 32-bit number; one outside `supported` throws
  // PanelDragValidationError(unsupportedStemFormat).
  static PanelStemFormat decode(const platform::Decoder& decoder);
  platform::Value encode() const;

  friend constexpr bool operator==(PanelStemFormat a, PanelStemFormat b) { return a.rawValue_ == b.rawValue_; }

 private:
  std::uint32_t rawValue_;
};

}  // namespace varda::panelkit

template <>
struct std::hash<varda::panelkit::PanelStemFormat> {
  std::size_t operator()(varda::panelkit::PanelStemFormat format) const noexcept {
    return std::hash<std::uint32_t>()(format.rawValue());
  }
};

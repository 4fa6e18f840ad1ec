/*
 * Defines the stem-format constants and the set of formats a drag payload may carry, and moves a
 * format in and out of coded form. Reading builds a format from one bare number and asks
 * isDroppable(), which looks it up in supported(); a number outside the set becomes a validation
 * error. Writing does no such check, so a format outside the set can be written but will not read
 * back. The set is written out as its own list of numbers, so a new droppable format has to be
 * added both as a constant and there.
 */
#include "VardaAAXPanelKit/AAXPanel/PanelStemFormat.h"

#include "Platform/Coding/Encoder.h"
#include "VardaAAXPanelKit/AAXPanel/PanelDragValidationError.h"

namespace varda::panelkit {

// Upper half index, lower half channels: sevenOneTwo is 0x000D000A, index 13 with 10 channels, and
// mono has index 0 with 1 channel.
const PanelStemFormat PanelStemFormat::mono{0x00000001};
const PanelStemFormat PanelStemFormat::stereo{0x00010002};
const PanelStemFormat PanelStemFormat::lcr{0x00020003};
const PanelStemFormat PanelStemFormat::lcrs{0x00030004};
const PanelStemFormat PanelStemFormat::quad{0x00040004};
const PanelStemFormat PanelStemFormat::fiveZero{0x00050005};
const PanelStemFormat PanelStemFormat::fiveOne{0x00060006};
const PanelStemFormat PanelStemFormat::sixZero{0x00070006};
const PanelStemFormat PanelStemFormat::sixOne{0x00080007};
const PanelStemFormat PanelStemFormat::sevenZeroSDDS{0x00090007};
const PanelStemFormat PanelStemFormat::sevenOneSDDS{0x000A0008};
const PanelStemFormat PanelStemFormat::sevenZeroDTS{0x000B0007};
const PanelStemFormat PanelStemFormat::sevenOneDTS{0x000C0008};
const PanelStemFormat PanelStemFormat::sevenZeroTwo{0x00140009};
const PanelStemFormat PanelStemFormat::sevenOneTwo{0x000D000A};
const PanelStemFormat PanelStemFormat::fiveZeroTwo{0x00150007};
const PanelStemFormat PanelStemFormat::fiveOneTwo{0x00160008};
const PanelStemFormat PanelStemFormat::fiveZeroFour{0x00170009};
const PanelStemFormat PanelStemFormat::fiveOneFour{0x0018000A};
const PanelStemFormat PanelStemFormat::sevenZeroFour{0x0019000B};
const PanelStemFormat PanelStemFormat::sevenOneFour{0x001A000C};
const PanelStemFormat PanelStemFormat::sevenZeroSix{0x0023000D};
const PanelStemFormat PanelStemFormat::sevenOneSix{0x0024000E};
const PanelStemFormat PanelStemFormat::nineZeroFour{0x001B000D};
const PanelStemFormat PanelStemFormat::nineOneFour{0x001C000E};
const PanelStemFormat PanelStemFormat::nineZeroSix{0x001D000F};
const PanelStemFormat PanelStemFormat::nineOneSix{0x001E0010};
// An ambisonic format of order n has (n + 1) squared channels: order 3 ends in 0x0010, 16
// channels, and order 7 in 0x0040, 64 channels.
const PanelStemFormat PanelStemFormat::ambisonics1ACN{0x000E0004};
const PanelStemFormat PanelStemFormat::ambisonics2ACN{0x00120009};
const PanelStemFormat PanelStemFormat::ambisonics3ACN{0x00130010};
const PanelStemFormat PanelStemFormat::ambisonics4ACN{0x001F0019};
const PanelStemFormat PanelStemFormat::ambisonics5ACN{0x00200024};
const PanelStemFormat PanelStemFormat::ambisonics6ACN{0x00210031};
const PanelStemFormat PanelStemFormat::ambisonics7ACN{0x00220040};
// As signed indices these two are -100 (0xFF9C) and -1 (0xFFFF), both with a channel count of 0.
// Neither is in supported(), so isDroppable() is false for them and decode() refuses them.
const PanelStemFormat PanelStemFormat::none{0xFF9C0000};
const PanelStemFormat PanelStemFormat::any{0xFFFF0000};

const std::unordered_set<PanelStemFormat>& PanelStemFormat::supported() {
  // Raw values, not the constants above: the set may be built during another unit's static start-up.
  static const std::unordered_set<PanelStemFormat> formats = [] {
    std::unordered_set<PanelStemFormat> set;
    for (std::uint32_t raw :
         {0x00000001u, 0x00010002u, 0x00020003u, 0x00030004u, 0x00040004u, 0x00050005u, 0x00060006u, 0x00070006u,
          0x00080007u, 0x00090007u, 0x000A0008u, 0x000B0007u, 0x000C0008u, 0x00140009u, 0x000D000Au, 0x00150007u,
          0x00160008u, 0x00170009u, 0x0018000Au, 0x0019000Bu, 0x001A000Cu, 0x0023000Du, 0x0024000Eu, 0x001B000Du,
          0x001C000Eu, 0x001D000Fu, 0x001E0010u, 0x000E0004u, 0x00120009u, 0x00130010u, 0x001F0019u, 0x00200024u,
          0x00210031u, 0x00220040u}) {
      set.insert(PanelStemFormat(raw));
    }
    return set;
  }();
  return formats;
}

bool PanelStemFormat::isDroppable() const { return supported().contains(*this); }

PanelStemFormat PanelStemFormat::decode(const platform::Decoder& decoder) {
  const PanelStemFormat format(decoder.decodeSingle<std::uint32_t>());
  // The constructor takes any number, so this test is what keeps an unknown format out of a
  // decoded payload.
  if (!format.isDroppable()) {
    throw PanelDragValidationError(PanelDragValidationError::Kind::unsupportedStemFormat);
  }
  return format;
}

platform::Value PanelStemFormat::encode() const { return platform::encodeValue(rawValue_); }

}  // namespace varda::panelkit

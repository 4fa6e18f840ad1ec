/*
 * Carries a read phase as its name inside binary property list bytes. detailBytes() chains from(),
 * encode() and the property list encoder; phaseFromDetail() goes back through decode() and
 * toPhase(). Coding errors are caught here and become empty bytes or no phase, so callers test the
 * result instead of catching them.
 */
#include "Orvin2Shared/PanelWire/PanelTemplateProgressFrame.h"

#include <cstddef>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Encoder.h"

namespace orvin2 {

PanelTemplateProgressFrame PanelTemplateProgressFrame::from(SessionTemplateReadPhase phase) {
  return PanelTemplateProgressFrame{std::string(platform::rawValue(phase))};
}

std::uint64_t PanelTemplateProgressFrame::position(SessionTemplateReadPhase phase) {
  // The position is the index in the enum's case table, so reordering that table changes the
  // reported counts. With seven entries the last phase gives 6, one below kTotalPhases.
  const auto& cases = platform::casesOf<SessionTemplateReadPhase>();
  for (std::size_t index = 0; index < cases.size(); ++index) {
    if (cases[index].value == phase) return index;
  }
  return 0;  // every declared phase is in the table
}

platform::Data PanelTemplateProgressFrame::detailBytes(SessionTemplateReadPhase phase) {
  try {
    return platform::BinaryPropertyList::encode(from(phase).encode());
  } catch (const platform::EncodingError&) {
    return {};
  }
}

std::optional<SessionTemplateReadPhase> PanelTemplateProgressFrame::phaseFromDetail(
    std::span<const std::uint8_t> detail) {
  try {
    // Two steps can throw here, bytes to value and value to frame, and the one handler covers
    // both; an unknown phase name does not throw but comes back as nothing from toPhase().
    return platform::decodeValue<PanelTemplateProgressFrame>(platform::BinaryPropertyList::decode(detail)).toPhase();
  } catch (const platform::DecodingError&) {
    return std::nullopt;  // a report that cannot be read is dropped; the read goes on
  }
}

std::optional<SessionTemplateReadPhase> PanelTemplateProgressFrame::toPhase() const {
  return platform::fromRawValue<SessionTemplateReadPhase>(phase);
}

PanelTemplateProgressFrame PanelTemplateProgressFrame::decode(const platform::Decoder& decoder) {
  decoder.container();
  return PanelTemplateProgressFrame{decoder.decode("phase", std::string{})};
}

platform::Value PanelTemplateProgressFrame::encode() const {
  return platform::KeyedEncoder().encode("phase", phase).value();
}

}  // namespace orvin2

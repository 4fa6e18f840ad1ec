#include "Orvin2Shared/Models/Export/BounceFormat.h"

#include "Platform/Coding/NumberText.h"

namespace orvin2 {

std::string kiloHertzText(std::int64_t sampleRate) {
  if (sampleRate % 1000 == 0) return std::to_string(sampleRate / 1000);
  // Not printf: the suffix names files, so it must not take the process locale's decimal comma.
  return platform::NumberText::fixed(static_cast<double>(sampleRate) / 1000.0, 1);
}

std::string formatSuffix(FormatSuffixStyle style, std::int64_t sampleRate, std::int64_t bitDepth) {
  const std::string bits = std::to_string(bitDepth);
  switch (style) {
    case FormatSuffixStyle::underscoreBit:
      // Whole kilohertz in integer arithmetic: 44100 Hz gives "44k_", not "44.1k_".
      return std::to_string(sampleRate / 1000) + "k_" + bits + "bit";
    case FormatSuffixStyle::kiloHertzBits:
      return kiloHertzText(sampleRate) + "kHz" + bits + "b";
    case FormatSuffixStyle::atBits:
      return kiloHertzText(sampleRate) + "k@" + bits + "b";
  }
  return {};
}

}  // namespace orvin2

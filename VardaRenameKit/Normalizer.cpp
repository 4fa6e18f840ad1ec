/*
 * Reduces a raw name in two stages that share no state. The extension and BPM marks are cut from
 * the original text to give the cleaned name, and that text is then folded to 7 bits and reduced
 * to letters, digits and spaces. The extension has to go first, because the second stage turns its
 * dot into a space and would leave "wav" behind as a word.
 */
#include "VardaRenameKit/Normalizer.h"

#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/Normalization.h"
#include "Platform/Text/Utf8.h"

#include <array>
#include <cstddef>

namespace varda::rename {

namespace {

constexpr std::array<std::string_view, 14> kAudioExtensions{"wav", "wave", "bwf", "aif",  "aiff", "aifc", "caf",
                                                            "mp3", "m4a",  "aac", "flac", "ogg",  "opus", "wma"};

bool isAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isAsciiAlphanumeric(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || isAsciiDigit(c);
}

std::string_view withoutAudioExtension(std::string_view text) {
  // Only the part after the last dot is tested, so "Kick.L.wav" gives "Kick.L" and "Kick.L" stays
  // whole.
  const auto dot = text.rfind('.');
  if (dot == std::string_view::npos) return text;
  return Normalizer::isAudioExtension(text.substr(dot + 1)) ? text.substr(0, dot) : text;
}

// The code points of `text` folded to 7 bits: compatibility decomposition, then every code point
// above 0x7F dropped. A 7-bit text is taken as it is.
std::vector<char32_t> foldedTo7Bits(const std::string& text) {
  if (platform::Utf8::isAscii(text)) return platform::Utf8::codePoints(text);
  std::vector<char32_t> folded;
  for (const char32_t c : platform::Utf8::codePoints(platform::Normalization::toNFKD(text))) {
    // A dropped code point leaves no gap: "é" decomposes to "e" plus an accent and gives "e",
    // while "a–b" with an en dash gives "ab", not "a b".
    if (c <= 0x7F) folded.push_back(c);
  }
  return folded;
}

}  // namespace

bool Normalizer::isAudioExtension(std::string_view extension) {
  if (extension.empty() || extension.size() > 8) return false;  // longer than any audio extension
  const std::string lowered = platform::CaseMapping::lowercased(extension);
  for (const auto candidate : kAudioExtensions) {
    if (lowered == candidate) return true;
  }
  return false;
}

std::string Normalizer::stripBPM(std::string_view text) {
  // The shortest mark, two digits and "bpm", takes 5 bytes.
  if (text.size() <= 4 || text.find("bpm") == std::string_view::npos) return std::string(text);
  const std::vector<char32_t> codePoints = platform::Utf8::codePoints(text);
  const std::size_t n = codePoints.size();
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < n) {
    std::size_t j = i;
    while (j < n && isAsciiDigit(codePoints[j])) ++j;
    const std::size_t digits = j - i;
    // A run of four digits fails here, so its first digit is copied and the scan restarts one
    // further: "1128bpm" gives "1".
    if ((digits == 2 || digits == 3) && j + 2 < n && codePoints[j] == U'b' && codePoints[j + 1] == U'p' &&
        codePoints[j + 2] == U'm') {
      i = j + 3;
      continue;
    }
    platform::Utf8::append(out, codePoints[i]);
    ++i;
  }
  return out;
}

Normalizer::Result Normalizer::normalizeBytes(std::string_view text) {
  Result result;
  result.cleaned = stripBPM(withoutAudioExtension(text));
  const std::vector<char32_t> folded = foldedTo7Bits(result.cleaned);
  result.normalized.reserve(folded.size());
  // Starting at false lets a leading separator write its space: "_Kick" gives " Kick".
  bool previousWasSeparator = false;
  for (const char32_t c : folded) {
    if (isAsciiAlphanumeric(c)) {
      result.normalized.push_back(static_cast<std::uint8_t>(c));
      previousWasSeparator = false;
    } else if (!previousWasSeparator) {
      result.normalized.push_back(' ');
      previousWasSeparator = true;
    }
  }
  return result;
}

}  // namespace varda::rename

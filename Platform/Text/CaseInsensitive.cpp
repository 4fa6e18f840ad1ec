/*
 * Reduces both texts to folded keys and then works on the keys' bytes alone. Equality tries the
 * raw bytes first, the two orderings differ in how they walk a pair of keys, and the substring
 * search also needs the character boundaries of the folded haystack. Keys are not cached, so
 * repeated comparisons fold the same text again.
 */
#include "Platform/Text/CaseInsensitive.h"

#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Normalization.h"
#include "Platform/Text/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The run of ASCII digits of `text` starting at `i`, without its leading zeros, and the index
// just past the run.
std::string_view digitRun(std::string_view text, std::size_t& i) {
  std::size_t end = i;
  while (end < text.size() && isDigit(text[end])) ++end;
  // Stops one digit short of the end, so a run of zeros keeps its last one: "000" gives "0", not
  // an empty view.
  std::size_t significant = i;
  while (significant + 1 < end && text[significant] == '0') ++significant;
  const std::string_view run = text.substr(significant, end - significant);
  i = end;
  return run;
}

// Needs runs without leading zeros: the longer one is then the larger number, and equal lengths
// compare digit by digit. "10" beats "2" by size alone, and no run is too long, since nothing is
// converted to an integer.
std::weak_ordering compareDigitRuns(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() <=> b.size();
  return a <=> b;
}

bool isBoundary(const std::vector<std::size_t>& boundaries, std::size_t offset) {
  return std::binary_search(boundaries.begin(), boundaries.end(), offset);
}

}  // namespace

std::string CaseInsensitive::key(std::string_view text) {
  if (Utf8::isAscii(text)) return CaseMapping::folded(text);
  // Decomposing first makes composed and decomposed spellings fold from the same sequence;
  // composing last is needed because folding can itself leave text unnormalized.
  return Normalization::toNFC(CaseMapping::folded(Normalization::toNFD(text)));
}

bool CaseInsensitive::equal(std::string_view a, std::string_view b) { return a == b || key(a) == key(b); }

std::strong_ordering CaseInsensitive::compare(std::string_view a, std::string_view b) {
  // Keys are UTF-8, whose unsigned byte order is code point order.
  return key(a) <=> key(b);
}

std::weak_ordering CaseInsensitive::compareNumerically(std::string_view a, std::string_view b) {
  const std::string keyA = key(a);
  const std::string keyB = key(b);
  const std::string_view x(keyA);
  const std::string_view y(keyB);
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < x.size() && j < y.size()) {
    if (isDigit(x[i]) && isDigit(y[j])) {
      // Each call moves its own index past the whole run, zeros included, so equal runs leave both
      // indexes ready for the next round.
      const auto order = compareDigitRuns(digitRun(x, i), digitRun(y, j));
      if (order != 0) return order;
      continue;
    }
    // Where char is signed, bytes of non-ASCII characters would sort before ASCII without these
    // casts.
    const auto byteA = static_cast<unsigned char>(x[i]);
    const auto byteB = static_cast<unsigned char>(y[j]);
    if (byteA != byteB) return byteA <=> byteB;
    ++i;
    ++j;
  }
  return (x.size() - i) <=> (y.size() - j);
}

bool CaseInsensitive::contains(std::string_view haystack, std::string_view needle) {
  const std::string folded = key(haystack);
  const std::string wanted = key(needle);
  if (wanted.empty()) return false;
  std::size_t at = folded.find(wanted);
  if (at == std::string::npos) return false;
  // These are offsets into the folded key, not into `haystack`, whose length may differ.
  const std::vector<std::size_t> boundaries = Graphemes::boundaries(folded);
  for (; at != std::string::npos; at = folded.find(wanted, at + 1)) {
    if (isBoundary(boundaries, at) && isBoundary(boundaries, at + wanted.size())) return true;
  }
  return false;
}

}  // namespace platform

// Fuzz target "read any cache file": the compiled knowledge-base file comes from the user's cache
// folder, which is outside input. Whatever its bytes, the validating reader must return without
// crashing, and a file it accepts must be safe to classify with: every match the automaton reports
// lies inside the searched text and names an existing pattern, the search ends, and the whole
// pipeline runs at every level.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VardaRenameKit/ByteBlob.h"
#include "VardaRenameKit/CompiledKB.h"
#include "VardaRenameKit/KBBinaryFormat.h"
#include "VardaRenameKit/KnowledgeBase.h"
#include "VardaRenameKit/VardaClassifier.h"

namespace {

using namespace varda::rename;

// Names cut from the input itself, plus text that walks every symbol of the alphabet.
constexpr std::size_t kMaxNameLength = 256;
constexpr std::string_view kAlphabetWalk = "abcdefghijklmnopqrstuvwxyz 0123456789 piano kick Kick01 snare BD 2";

void checkMatches(const CompiledAutomaton& automaton, std::span<const std::uint8_t> text) {
  for (const PatternMatch& match : automaton.search(text)) {
    const bool inside = match.start >= 0 && match.start <= match.end &&
                        static_cast<std::size_t>(match.end) <= text.size() && match.patternIndex >= 0 &&
                        match.patternIndex < automaton.patternCount();
    if (!inside) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto blob = ByteBlob::fromBytes(std::vector<std::uint8_t>(data, data + size));
  auto compiled = CompiledKB::validating(blob, std::nullopt);
  if (!compiled) return 0;

  // An accepted file also passes when its own header digest is the one expected.
  const std::span<const std::uint8_t> digest(data + KBBinaryFormat::kDigestOffset, KBBinaryFormat::kDigestSize);
  if (!CompiledKB::validating(blob, digest)) std::abort();

  const KnowledgeBase kb(std::move(*compiled), KBCache::Outcome::hit);
  checkMatches(kb.automaton(), std::span<const std::uint8_t>(data, size));
  checkMatches(kb.automaton(), std::span(reinterpret_cast<const std::uint8_t*>(kAlphabetWalk.data()),
                                         kAlphabetWalk.size()));

  const VardaClassifier classifier(kb);
  const std::string tail(reinterpret_cast<const char*>(data) + (size > kMaxNameLength ? size - kMaxNameLength : 0),
                         size > kMaxNameLength ? kMaxNameLength : size);
  for (const ProcessingLevel level : kAllProcessingLevels) {
    (void)classifier.classify(kAlphabetWalk, level);
    (void)classifier.classify(tail, level);
  }
  return 0;
}

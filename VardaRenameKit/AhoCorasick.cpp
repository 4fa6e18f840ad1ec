/*
 * Builds a trie over byte patterns, links its states for a one-pass search and writes the result
 * out as flat integer tables. The constructor does all the building: it inserts the patterns into
 * nodes_ and then adds the failure links, so flattened() only reads. States refer to one another
 * by index into nodes_, with 0 as the root.
 */
#include "VardaRenameKit/AhoCorasick.h"

#include "VardaRenameKit/KBBinaryFormat.h"

#include <cstddef>
#include <deque>
#include <limits>
#include <stdexcept>

namespace varda::rename {

namespace {

constexpr auto kMaxTableValue = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

std::int32_t checkedInt32(std::size_t value) {
  if (value > kMaxTableValue) throw std::length_error("knowledge base too large for the compiled format");
  return static_cast<std::int32_t>(value);
}

}  // namespace

AhoCorasick::AhoCorasick(const std::vector<std::string>& patterns) {
  nodes_.emplace_back();
  patternLengths_.reserve(patterns.size());
  // Empty patterns get a length too, so patternLengths_[i] keeps belonging to pattern i.
  for (const auto& pattern : patterns) patternLengths_.push_back(checkedInt32(pattern.size()));
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (!patterns[i].empty()) insert(patterns[i], checkedInt32(i));
  }
  buildFailureLinks();
}

// Shares existing prefixes: after "he" (states 1 and 2), "hers" reuses both and adds 3 and 4. A
// duplicate pattern ends in the same state, which then lists both indices.
void AhoCorasick::insert(const std::string& pattern, std::int32_t index) {
  std::size_t state = 0;
  for (char character : pattern) {
    const auto byte = static_cast<std::uint8_t>(character);
    auto found = nodes_[state].children.find(byte);
    if (found != nodes_[state].children.end()) {
      state = static_cast<std::size_t>(found->second);
      continue;
    }
    const auto next = checkedInt32(nodes_.size());
    nodes_.emplace_back();
    // The parent is indexed anew because emplace_back may have moved the nodes.
    nodes_[state].children.emplace(byte, next);
    state = static_cast<std::size_t>(next);
  }
  nodes_[state].outputs.push_back(index);
}

// Works breadth first, so a failure target, being shallower, already has its final link and
// outputs. With "she" (states 1 to 3) and "he" (4 and 5), state 3 fails to 5 and reports patterns
// 0 and 1.
void AhoCorasick::buildFailureLinks() {
  std::deque<std::int32_t> queue;
  for (const auto& [byte, child] : nodes_[0].children) {
    nodes_[static_cast<std::size_t>(child)].fail = 0;
    queue.push_back(child);
  }
  while (!queue.empty()) {
    const auto current = static_cast<std::size_t>(queue.front());
    queue.pop_front();
    for (const auto& [byte, child] : nodes_[current].children) {
      std::int32_t m = nodes_[current].fail;
      while (m != 0 && !nodes_[static_cast<std::size_t>(m)].children.contains(byte)) {
        m = nodes_[static_cast<std::size_t>(m)].fail;
      }
      const auto& candidates = nodes_[static_cast<std::size_t>(m)].children;
      auto found = candidates.find(byte);
      std::int32_t target = found == candidates.end() ? 0 : found->second;
      if (target == child) target = 0;
      auto& node = nodes_[static_cast<std::size_t>(child)];
      node.fail = target;
      const auto& inherited = nodes_[static_cast<std::size_t>(target)].outputs;
      node.outputs.insert(node.outputs.end(), inherited.begin(), inherited.end());
      queue.push_back(child);
    }
  }
}

FlatAutomaton AhoCorasick::flattened() const {
  constexpr std::size_t columns = KBBinaryFormat::kAlphabetSize;
  const std::size_t n = nodes_.size();
  // Dividing avoids overflow in n * columns; with 37 columns, up to 58,040,098 states pass.
  if (n > kMaxTableValue / columns) throw std::length_error("knowledge base too large for the compiled format");
  FlatAutomaton flat;
  flat.nodeCount = checkedInt32(n);
  // Zero can mean "no edge" because no edge leads back to the root.
  flat.gotoTable.assign(n * columns, 0);
  flat.failLinks.assign(n, 0);
  // The extra slot closes the last list: output counts 0, 2, 1 give offsets 0, 0, 2, 3.
  flat.outputOffsets.assign(n + 1, 0);
  const auto& ordinals = KBBinaryFormat::asciiOrdinals();
  for (std::size_t s = 0; s < n; ++s) {
    for (const auto& [byte, child] : nodes_[s].children) {
      if (byte >= 0x80) continue;  // no 7-bit code, no edge
      const std::int8_t symbol = ordinals[byte];
      if (symbol < 0) continue;
      flat.gotoTable[s * columns + static_cast<std::size_t>(symbol)] = child;
    }
    flat.failLinks[s] = nodes_[s].fail;
    flat.outputData.insert(flat.outputData.end(), nodes_[s].outputs.begin(), nodes_[s].outputs.end());
    flat.outputOffsets[s + 1] = checkedInt32(flat.outputData.size());
  }
  flat.patternLengths = patternLengths_;
  return flat;
}

}  // namespace varda::rename

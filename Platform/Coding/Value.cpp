#include "Platform/Coding/Value.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace platform {

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
  for (const auto& entry : entries) set(entry.first, entry.second);
}

Dictionary::Dictionary(std::vector<Entry> entries) {
  // Small dictionaries are cheaper to build by scanning than by hashing.
  constexpr std::size_t kScanLimit = 16;
  if (entries.size() <= kScanLimit) {
    entries_.reserve(entries.size());
    for (auto& entry : entries) set(std::move(entry.first), std::move(entry.second));
    return;
  }
  // First pass: for each position, the later position whose value replaces it (or itself). The
  // index holds views into `entries`, which are not moved until the second pass.
  const std::size_t count = entries.size();
  std::vector<std::size_t> winner(count);
  std::vector<bool> keep(count, false);
  {
    std::unordered_map<std::string_view, std::size_t> firstPosition;
    firstPosition.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      const auto [it, inserted] = firstPosition.try_emplace(entries[i].first, i);
      winner[i] = i;
      if (inserted) {
        keep[i] = true;
      } else {
        winner[it->second] = i;
      }
    }
  }
  entries_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (keep[i]) entries_.emplace_back(std::move(entries[i].first), std::move(entries[winner[i]].second));
  }
}

const Value* Dictionary::find(std::string_view key) const {
  for (const auto& entry : entries_) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

Value* Dictionary::find(std::string_view key) {
  for (auto& entry : entries_) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

void Dictionary::set(std::string key, Value value) {
  if (Value* existing = find(key)) {
    *existing = std::move(value);
    return;
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

bool Dictionary::erase(std::string_view key) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

std::vector<std::string> Dictionary::keys() const {
  std::vector<std::string> result;
  result.reserve(entries_.size());
  for (const auto& entry : entries_) result.push_back(entry.first);
  return result;
}

bool operator==(const Dictionary& a, const Dictionary& b) {
  if (a.size() != b.size()) return false;
  // Most comparisons are between dictionaries with the same key order: walk both in step while the
  // keys agree, and only look up the remainder.
  std::size_t same = 0;
  for (; same < a.entries_.size() && a.entries_[same].first == b.entries_[same].first; ++same) {
    if (!(a.entries_[same].second == b.entries_[same].second)) return false;
  }
  if (same == a.entries_.size()) return true;
  constexpr std::size_t kScanLimit = 16;
  if (a.entries_.size() - same <= kScanLimit) {
    for (std::size_t i = same; i < a.entries_.size(); ++i) {
      const Value* other = b.find(a.entries_[i].first);
      if (other == nullptr || !(*other == a.entries_[i].second)) return false;
    }
    return true;
  }
  // Large dictionaries in different orders: compare both remainders sorted by key (keys are unique).
  const auto sortedRest = [same](const std::vector<Dictionary::Entry>& entries) {
    std::vector<const Dictionary::Entry*> rest;
    rest.reserve(entries.size() - same);
    for (std::size_t i = same; i < entries.size(); ++i) rest.push_back(&entries[i]);
    std::sort(rest.begin(), rest.end(), [](const auto* x, const auto* y) { return x->first < y->first; });
    return rest;
  };
  const auto restA = sortedRest(a.entries_);
  const auto restB = sortedRest(b.entries_);
  for (std::size_t i = 0; i < restA.size(); ++i) {
    if (restA[i]->first != restB[i]->first || !(restA[i]->second == restB[i]->second)) return false;
  }
  return true;
}

void Value::setUnsigned(std::uint64_t value) {
  if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    storage_ = static_cast<std::int64_t>(value);
  } else {
    storage_ = value;
  }
}

std::optional<std::int64_t> Value::asInt64() const {
  if (const auto* v = std::get_if<std::int64_t>(&storage_)) return *v;
  return std::nullopt;  // unsigned values are all above INT64_MAX
}

std::optional<std::uint64_t> Value::asUInt64() const {
  if (const auto* v = std::get_if<std::int64_t>(&storage_)) {
    if (*v < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*v);
  }
  if (const auto* v = std::get_if<std::uint64_t>(&storage_)) return *v;
  return std::nullopt;
}

std::optional<double> Value::asDouble() const {
  if (const auto* v = std::get_if<double>(&storage_)) return *v;
  if (const auto* v = std::get_if<std::int64_t>(&storage_)) {
    const double d = static_cast<double>(*v);
    // 2^63 itself rounds up out of range; anything that does not convert back exactly loses digits.
    if (d >= 9223372036854775808.0 || static_cast<std::int64_t>(d) != *v) return std::nullopt;
    return d;
  }
  if (const auto* v = std::get_if<std::uint64_t>(&storage_)) {
    const double d = static_cast<double>(*v);
    if (d >= 18446744073709551616.0 || static_cast<std::uint64_t>(d) != *v) return std::nullopt;
    return d;
  }
  return std::nullopt;
}

std::string_view Value::describe(Kind kind) {
  switch (kind) {
    case Kind::null: return "null";
    case Kind::boolean: return "a boolean";
    case Kind::signedInteger:
    case Kind::unsignedInteger:
    case Kind::real: return "a number";
    case Kind::string: return "a string";
    case Kind::data: return "data";
    case Kind::date: return "a date";
    case Kind::array: return "an array";
    case Kind::dictionary: return "a dictionary";
  }
  return "a value";
}

bool operator==(const Value& a, const Value& b) {
  // Integers are canonical, so equal numbers are always held in the same alternative.
  return a.storage_ == b.storage_;
}

}  // namespace platform

#include "Platform/Coding/Value.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
  for (const auto& entry : entries) set(entry.first, entry.second);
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
  for (const auto& [key, value] : a) {
    const Value* other = b.find(key);
    if (other == nullptr || !(*other == value)) return false;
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

// Value: the tree every stored or exchanged record is coded through.
//
// Records never talk to JSON or to binary property lists directly: they encode themselves into a
// Value and decode from one, and the adapters (JsonCoding, BinaryPropertyList) turn a Value into
// bytes and back. One tree serves both formats, so a record written as JSON and as a property list
// goes through the same keyed coding code.
//
// The tree holds null, bool, signed and unsigned 64-bit integers, doubles, UTF-8 strings, byte
// data, dates and arrays and dictionaries of further values. Dictionaries keep their insertion
// order, because several documents must be written with their keys in a fixed order.
//
// Integers are canonical: an unsigned value that fits in int64 is stored as a signed integer, so
// only values above INT64_MAX are of kind `unsignedInteger`. Two integers are equal when their
// numeric values are equal.
//
// Values are plain copyable data with no shared state; a Value may be read from several threads at
// once but must not be written while it is read.
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Value;

// Raw bytes, as a property list's data object or a JSON Base64 string carries them.
using Data = std::vector<std::uint8_t>;

// A point in time as seconds since the reference date, 2001-01-01 00:00:00 UTC, which is how
// binary property lists store dates and how JSON documents of this system write them by default.
struct Date {
  // Seconds between the Unix epoch and the reference date.
  static constexpr double kUnixEpochToReferenceDate = 978307200.0;

  double secondsSinceReferenceDate = 0;

  static Date fromUnixTime(double secondsSince1970) {
    return Date{secondsSince1970 - kUnixEpochToReferenceDate};
  }
  double unixTime() const { return secondsSinceReferenceDate + kUnixEpochToReferenceDate; }

  friend bool operator==(const Date&, const Date&) = default;
  friend auto operator<=>(const Date&, const Date&) = default;
};

// A dictionary that keeps its keys in insertion order. Keys are unique: setting an existing key
// replaces its value in place. Equality ignores order (two dictionaries are equal when they map the
// same keys to equal values); compare encoded bytes where order matters.
class Dictionary {
 public:
  using Entry = std::pair<std::string, Value>;
  using const_iterator = std::vector<Entry>::const_iterator;
  using iterator = std::vector<Entry>::iterator;

  Dictionary() = default;
  Dictionary(std::initializer_list<Entry> entries);
  // Builds from entries that may repeat a key, with the same outcome as calling set() for each in
  // turn (the last value wins, at the key's first position), but in linear time: readers of
  // untrusted documents use this so that an object with many members cannot cost quadratic time.
  explicit Dictionary(std::vector<Entry> entries);

  // Members that touch the entries are defined after Value, which must be complete by then.
  std::size_t size() const;
  bool empty() const;

  // The value under `key`, or null when the key is absent.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // Inserts or replaces; a new key goes to the end, a replaced key keeps its place.
  void set(std::string key, Value value);
  // Removes `key`; returns whether it was there.
  bool erase(std::string_view key);

  std::vector<std::string> keys() const;

  const_iterator begin() const;
  const_iterator end() const;
  iterator begin();
  iterator end();

  friend bool operator==(const Dictionary& a, const Dictionary& b);

 private:
  std::vector<Entry> entries_;
};

using Array = std::vector<Value>;

class Value {
 public:
  enum class Kind {
    null,
    boolean,
    signedInteger,
    unsignedInteger,  // only values above INT64_MAX
    real,
    string,
    data,
    date,
    array,
    dictionary,
  };

  Value() = default;  // null
  Value(std::nullptr_t) {}
  Value(bool value) : storage_(value) {}
  // Every integer type, signed or unsigned; stored canonically (see the type comment).
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Value(T value) {
    if constexpr (std::is_signed_v<T>) {
      storage_ = static_cast<std::int64_t>(value);
    } else {
      setUnsigned(static_cast<std::uint64_t>(value));
    }
  }
  Value(double value) : storage_(value) {}
  Value(float value) : storage_(static_cast<double>(value)) {}
  Value(std::string value) : storage_(std::move(value)) {}
  Value(std::string_view value) : storage_(std::string(value)) {}
  Value(const char* value) : storage_(std::string(value)) {}
  Value(Data value) : storage_(std::move(value)) {}
  Value(Date value) : storage_(value) {}
  Value(Array value) : storage_(std::move(value)) {}
  Value(Dictionary value) : storage_(std::move(value)) {}

  Kind kind() const { return static_cast<Kind>(storage_.index()); }
  bool isNull() const { return kind() == Kind::null; }
  bool isInteger() const { return kind() == Kind::signedInteger || kind() == Kind::unsignedInteger; }
  // Integers and reals.
  bool isNumber() const { return isInteger() || kind() == Kind::real; }

  // Typed access: a pointer to the held value, or null when the value is of another kind.
  const bool* boolIf() const { return std::get_if<bool>(&storage_); }
  const std::string* stringIf() const { return std::get_if<std::string>(&storage_); }
  const Data* dataIf() const { return std::get_if<Data>(&storage_); }
  const Date* dateIf() const { return std::get_if<Date>(&storage_); }
  const Array* arrayIf() const { return std::get_if<Array>(&storage_); }
  Array* arrayIf() { return std::get_if<Array>(&storage_); }
  const Dictionary* dictionaryIf() const { return std::get_if<Dictionary>(&storage_); }
  Dictionary* dictionaryIf() { return std::get_if<Dictionary>(&storage_); }

  // Numeric access. Each returns a value only when the held number is exactly representable in the
  // asked type: an integer for the integer forms (a real never converts to an integer), any
  // number for `asDouble` whose conversion loses nothing.
  std::optional<std::int64_t> asInt64() const;
  std::optional<std::uint64_t> asUInt64() const;
  std::optional<double> asDouble() const;

  // The raw held number, for writers that must keep the kind.
  std::int64_t signedInteger() const { return std::get<std::int64_t>(storage_); }
  std::uint64_t unsignedInteger() const { return std::get<std::uint64_t>(storage_); }
  double real() const { return std::get<double>(storage_); }

  // A short name of the kind for messages ("a string", "a number", …).
  static std::string_view describe(Kind kind);

  friend bool operator==(const Value& a, const Value& b);

 private:
  void setUnsigned(std::uint64_t value);

  // The alternatives' order matches Kind.
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Data, Date, Array, Dictionary>
      storage_;
};

inline std::size_t Dictionary::size() const { return entries_.size(); }
inline bool Dictionary::empty() const { return entries_.empty(); }
inline Dictionary::const_iterator Dictionary::begin() const { return entries_.begin(); }
inline Dictionary::const_iterator Dictionary::end() const { return entries_.end(); }
inline Dictionary::iterator Dictionary::begin() { return entries_.begin(); }
inline Dictionary::iterator Dictionary::end() { return entries_.end(); }

}  // namespace platform

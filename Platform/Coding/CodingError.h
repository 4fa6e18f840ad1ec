// Errors of the coding layer: what went wrong while turning bytes or values into records, or back.
//
// Every decoder of the system (JSON, binary property lists, keyed record decoding) throws
// DecodingError; every encoder throws EncodingError. Both carry the coding path, the keys and
// array indices from the document's root to the offending value, so a user-facing or logged
// message can say where a stored file is wrong.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// One step of a coding path: a dictionary key or an array index.
struct CodingKey {
  std::variant<std::string, std::size_t> key;

  CodingKey(std::string name) : key(std::move(name)) {}
  CodingKey(const char* name) : key(std::string(name)) {}
  CodingKey(std::size_t index) : key(index) {}

  bool isIndex() const { return std::holds_alternative<std::size_t>(key); }
  // The key's name, or "Index N" for an array position.
  std::string text() const;

  friend bool operator==(const CodingKey&, const CodingKey&) = default;
};

using CodingPath = std::vector<CodingKey>;

// "root.items[2].name"-style text of a path; empty for the root itself.
std::string describeCodingPath(const CodingPath& path);

class DecodingError : public std::runtime_error {
 public:
  enum class Kind {
    keyNotFound,    // a required key is absent
    valueNotFound,  // a required value is null
    typeMismatch,   // a value of another kind than the one asked for
    dataCorrupted,  // malformed bytes, or a value that breaks the record's own rules
  };

  DecodingError(Kind kind, CodingPath path, std::string debugDescription);

  Kind kind() const { return kind_; }
  const CodingPath& codingPath() const { return path_; }
  // The description alone, without the path (what() holds both).
  const std::string& debugDescription() const { return debugDescription_; }

  static DecodingError keyNotFound(CodingPath path, const std::string& key);
  static DecodingError valueNotFound(CodingPath path, std::string_view expectedType);
  static DecodingError typeMismatch(CodingPath path, std::string_view expectedType, std::string_view found);
  static DecodingError dataCorrupted(CodingPath path, std::string description);

 private:
  Kind kind_;
  CodingPath path_;
  std::string debugDescription_;
};

class EncodingError : public std::runtime_error {
 public:
  // Encoding only fails for a value the format cannot hold (a non-finite number in JSON, say).
  EncodingError(CodingPath path, std::string debugDescription);

  const CodingPath& codingPath() const { return path_; }
  const std::string& debugDescription() const { return debugDescription_; }

 private:
  CodingPath path_;
  std::string debugDescription_;
};

}  // namespace platform

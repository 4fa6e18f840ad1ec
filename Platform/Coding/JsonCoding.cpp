#include "Platform/Coding/JsonCoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Coding/Base64.h"

namespace platform {
namespace {

constexpr std::string_view kInvalidJson = "The given data was not valid JSON.";
constexpr std::string_view kNanText = "Unable to encode Double.nan directly in JSON.";
constexpr std::string_view kInfinityText = "Unable to encode Double.infinity directly in JSON.";
constexpr std::string_view kNegativeInfinityText = "Unable to encode -Double.infinity directly in JSON.";
constexpr std::string_view kInvalidUtf8Text = "Unable to encode a string that is not valid UTF-8 in JSON.";

// Doubles above this magnitude are written in exponent form: beyond it not every integer is
// representable, so a long run of digits would suggest a precision the value does not have.
constexpr double kLargestPlainInteger = 9007199254740992.0;  // 2^53
// Doubles whose first significant digit lies further right than the fourth decimal place are
// written in exponent form.
constexpr int kSmallestPlainExponent = -4;

// ---------------------------------------------------------------------------------------------
// Writing

// Length of the valid UTF-8 sequence that starts at text[i] with a non-ASCII byte, or 0 when the
// bytes there are not valid UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t at) -> unsigned { return static_cast<unsigned char>(text[at]); };
  const unsigned lead = byte(i);
  std::size_t length = 0;
  unsigned secondLow = 0x80;
  unsigned secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < secondLow || byte(i + 1) > secondHigh) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

class JsonWriter {
 public:
  explicit JsonWriter(const JsonWriteOptions& options) : options_(options) {}

  std::string take() && { return std::move(out_); }

  void writeValue(const Value& value) {
    switch (value.kind()) {
      case Value::Kind::null: out_ += "null"; return;
      case Value::Kind::boolean: out_ += *value.boolIf() ? "true" : "false"; return;
      case Value::Kind::signedInteger: appendInteger(value.signedInteger()); return;
      case Value::Kind::unsignedInteger: appendInteger(value.unsignedInteger()); return;
      case Value::Kind::real: writeReal(value.real()); return;
      case Value::Kind::string: writeString(*value.stringIf()); return;
      case Value::Kind::data: writeString(Base64::encode(*value.dataIf())); return;
      case Value::Kind::date: writeReal(value.dateIf()->secondsSinceReferenceDate); return;
      case Value::Kind::array: writeArray(*value.arrayIf()); return;
      case Value::Kind::dictionary: writeDictionary(*value.dictionaryIf()); return;
    }
  }

 private:
  // A step of the path to the value being written; turned into a CodingPath only on failure.
  using PathStep = std::variant<const std::string*, std::size_t>;

  template <class Integer>
  void appendInteger(Integer value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
  }

  void writeReal(double value) {
    if (std::isnan(value)) fail(std::string(kNanText));
    if (std::isinf(value)) fail(std::string(value > 0 ? kInfinityText : kNegativeInfinityText));
    out_ += JsonCoding::numberText(value);
  }

  void writeString(std::string_view text) {
    out_ += '"';
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c >= 0x80) {
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) fail(std::string(kInvalidUtf8Text));
        i += length;
        continue;
      }
      const std::string_view escape = escapeFor(c);
      if (escape.empty() && c >= 0x20) {
        ++i;
        continue;
      }
      out_.append(text.substr(runStart, i - runStart));
      if (!escape.empty()) {
        out_ += escape;
      } else {
        static constexpr char kHex[] = "0123456789abcdef";
        out_ += "\\u00";
        out_ += kHex[c >> 4];
        out_ += kHex[c & 0xF];
      }
      runStart = ++i;
    }
    out_.append(text.substr(runStart));
    out_ += '"';
  }

  std::string_view escapeFor(unsigned char c) const {
    switch (c) {
      case '"': return "\\\"";
      case '\\': return "\\\\";
      case '/': return options_.escapeSlashes ? "\\/" : "";
      case '\b': return "\\b";
      case '\f': return "\\f";
      case '\n': return "\\n";
      case '\r': return "\\r";
      case '\t': return "\\t";
      default: return "";
    }
  }

  void writeArray(const Array& array) {
    if (array.empty()) {
      out_ += "[]";
      return;
    }
    out_ += '[';
    ++depth_;
    for (std::size_t i = 0; i < array.size(); ++i) {
      if (i > 0) out_ += ',';
      startLine();
      path_.emplace_back(i);
      writeValue(array[i]);
      path_.pop_back();
    }
    --depth_;
    startLine();
    out_ += ']';
  }

  void writeDictionary(const Dictionary& dictionary) {
    if (dictionary.empty()) {
      out_ += "{}";
      return;
    }
    std::vector<const Dictionary::Entry*> entries;
    entries.reserve(dictionary.size());
    for (const auto& entry : dictionary) entries.push_back(&entry);
    if (options_.sortedKeys) {
      // std::string compares its chars as unsigned, which is the order of the UTF-8 bytes.
      std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    }
    out_ += '{';
    ++depth_;
    bool first = true;
    for (const auto* entry : entries) {
      if (!first) out_ += ',';
      first = false;
      startLine();
      writeString(entry->first);
      out_ += options_.prettyPrinted ? " : " : ":";
      path_.emplace_back(&entry->first);
      writeValue(entry->second);
      path_.pop_back();
    }
    --depth_;
    startLine();
    out_ += '}';
  }

  // In pretty form, ends the current line and indents the next; nothing in compact form.
  void startLine() {
    if (!options_.prettyPrinted) return;
    out_ += '\n';
    out_.append(depth_ * 2, ' ');
  }

  [[noreturn]] void fail(std::string description) const {
    CodingPath path;
    path.reserve(path_.size());
    for (const auto& step : path_) {
      if (const auto* key = std::get_if<const std::string*>(&step)) {
        path.emplace_back(**key);
      } else {
        path.emplace_back(std::get<std::size_t>(step));
      }
    }
    throw EncodingError(std::move(path), std::move(description));
  }

  const JsonWriteOptions& options_;
  std::string out_;
  std::vector<PathStep> path_;
  std::size_t depth_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Reading

// Builds the value tree straight from the parser's events. Containers under construction sit on
// an explicit stack, so nesting costs heap, not call stack, and is bounded by kMaxNestingDepth.
class ValueBuilder {
 public:
  using json = nlohmann::json;

  bool null() { return add(Value()); }
  bool boolean(bool value) { return add(Value(value)); }
  // The parser reports only numbers written with a minus sign here, so a zero is "-0": keep its
  // sign as a real, as an integer cannot hold it.
  bool number_integer(json::number_integer_t value) { return add(value == 0 ? Value(-0.0) : Value(value)); }
  bool number_unsigned(json::number_unsigned_t value) { return add(Value(value)); }
  bool number_float(json::number_float_t value, const json::string_t& /*text*/) { return add(Value(value)); }
  bool string(json::string_t& value) { return add(Value(std::move(value))); }
  bool binary(json::binary_t& /*value*/) { return fail("Binary values are not part of JSON."); }

  bool start_object(std::size_t /*elements*/) { return open(true); }
  bool key(json::string_t& key) {
    stack_.back().key = std::move(key);
    return true;
  }
  bool end_object() {
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    return add(Value(Dictionary(std::move(frame.members))));
  }

  bool start_array(std::size_t /*elements*/) { return open(false); }
  bool end_array() {
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    return add(Value(std::move(frame.elements)));
  }

  bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/, const json::exception& error) {
    // The parser's message starts with its own error identifier in brackets; keep the readable part.
    std::string_view detail = error.what();
    if (!detail.empty() && detail.front() == '[') {
      const auto close = detail.find("] ");
      if (close != std::string_view::npos) detail.remove_prefix(close + 2);
    }
    return fail(std::string(detail));
  }

  const std::optional<std::string>& error() const { return error_; }
  Value takeResult() { return std::move(root_); }

 private:
  struct Frame {
    bool isObject = false;
    Array elements;
    std::vector<Dictionary::Entry> members;
    std::string key;
  };

  bool open(bool isObject) {
    if (stack_.size() >= JsonCoding::kMaxNestingDepth) {
      return fail("Too many nested arrays or dictionaries (more than " +
                  std::to_string(JsonCoding::kMaxNestingDepth) + " levels).");
    }
    stack_.emplace_back();
    stack_.back().isObject = isObject;
    return true;
  }

  bool add(Value value) {
    if (stack_.empty()) {
      root_ = std::move(value);
    } else if (Frame& top = stack_.back(); top.isObject) {
      top.members.emplace_back(std::move(top.key), std::move(value));
    } else {
      top.elements.push_back(std::move(value));
    }
    return true;
  }

  bool fail(std::string detail) {
    if (!error_) error_ = std::move(detail);
    return false;
  }

  std::vector<Frame> stack_;
  Value root_;
  std::optional<std::string> error_;
};

}  // namespace

std::string JsonCoding::write(const Value& value, const JsonWriteOptions& options) {
  JsonWriter writer(options);
  writer.writeValue(value);
  return std::move(writer).take();
}

Value JsonCoding::read(std::string_view text, const JsonReadOptions& options) {
  if (text.size() > options.maxInputSize) {
    throw DecodingError::dataCorrupted({}, "The given data is too large to read as JSON (" + std::to_string(text.size()) +
                                               " bytes, the limit is " + std::to_string(options.maxInputSize) + ").");
  }
  ValueBuilder builder;
  const bool parsed = nlohmann::json::sax_parse(text, &builder);
  if (!parsed) {
    std::string description(kInvalidJson);
    if (builder.error()) description += " " + *builder.error();
    throw DecodingError::dataCorrupted({}, std::move(description));
  }
  return builder.takeResult();
}

std::string JsonCoding::numberText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  char buffer[64];
  const auto scientific = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view shortest(buffer, static_cast<std::size_t>(scientific.ptr - buffer));
  // The shortest digits in scientific form tell the decimal exponent of the first digit.
  const std::size_t e = shortest.find('e');
  int exponent = 0;
  const char* exponentStart = shortest.data() + e + 1;
  if (*exponentStart == '+') ++exponentStart;
  std::from_chars(exponentStart, scientific.ptr, exponent);
  if (exponent < kSmallestPlainExponent || std::fabs(value) > kLargestPlainInteger) return std::string(shortest);
  const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, fixed.ptr);
}

}  // namespace platform

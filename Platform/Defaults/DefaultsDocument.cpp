/*
 * Each value is stored as a JSON object with one member, whose name is a type tag and whose
 * content is the payload, so kinds that JSON itself cannot tell apart, such as a real and a date,
 * stay distinct. Encoding and checking an entry each run a one-shot DocumentWriter, which appends
 * to a single string and throws at the first thing it refuses. Decoding hands the parser's events
 * to a DocumentReader, which keeps a stack of the open objects and arrays and signals refusal by
 * returning false. Both sides use the same tags and the same limits from Defaults.
 */
#include "Platform/Defaults/DefaultsDocument.h"

#include "Platform/Coding/NumberText.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Defaults/DefaultsError.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace platform {
namespace {

// Writing builds the text directly and reading consumes the JSON parser's events (SAX), rather
// than going through a JSON tree: both stay linear in the document's size with few allocations,
// and reading stops at the first thing out of place or over a limit.
using Json = nlohmann::json;

// The only two members the root object may have: DocumentReader::key refuses other names and a
// second copy of either.
constexpr std::string_view kVersionKey = "version";
constexpr std::string_view kValuesKey = "values";

// These spellings are stored in documents, so changing one makes existing documents unreadable. A
// new tag also needs a place in writeNode, in isTag and in the reader's payload handling.
constexpr std::string_view kNullTag = "null";
constexpr std::string_view kBoolTag = "bool";
constexpr std::string_view kIntegerTag = "integer";
constexpr std::string_view kUnsignedTag = "unsigned";
constexpr std::string_view kRealTag = "real";
constexpr std::string_view kStringTag = "string";
constexpr std::string_view kDataTag = "data";
constexpr std::string_view kDateTag = "date";
constexpr std::string_view kArrayTag = "array";
constexpr std::string_view kDictionaryTag = "dictionary";

// JSON has no number for these, so both real() functions exchange them as quoted strings, for
// reals and dates alike.
constexpr std::string_view kNotANumber = "nan";
constexpr std::string_view kInfinity = "inf";
constexpr std::string_view kNegativeInfinity = "-inf";

// A character's position is its six-bit value. The encoder indexes the string directly and the
// decoder builds the inverse table from it.
constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and cuts them into four sextets. Bytes 4D 61 6E give 19, 22, 5
// and 46, which is "TWFu".
std::string encodeBase64(const Data& data) {
  std::string text;
  // The exact final length, counting a partial group as a whole one: 4 bytes give 6 / 3 * 4 = 8
  // characters.
  text.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t group = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text += kBase64Alphabet[(group >> shift) & 0x3F];
  }
  const std::size_t rest = data.size() - i;
  // One or two bytes remain; the absent ones count as zero bits and '=' fills the group up to four
  // characters. 4D alone gives "TQ==", 4D 61 gives "TWE=".
  if (rest > 0) {
    std::uint32_t group = std::uint32_t{data[i]} << 16;
    if (rest == 2) group |= std::uint32_t{data[i + 1]} << 8;
    text += kBase64Alphabet[(group >> 18) & 0x3F];
    text += kBase64Alphabet[(group >> 12) & 0x3F];
    text += rest == 2 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=';
    text += '=';
  }
  return text;
}

// Strict standard Base64: padded to a multiple of four, no whitespace, and no stray bits in the
// last character, so every byte string has exactly one accepted text.
std::optional<Data> decodeBase64(std::string_view text) {
  // Empty text passes this test and decodes to empty data, matching what encodeBase64 writes for
  // no bytes.
  if (text.size() % 4 != 0) return std::nullopt;
  // Has a slot for each possible byte, with -1 for characters outside the alphabet, '=' included.
  // The casts to unsigned char keep a negative char from becoming a huge index.
  std::array<int, 256> sextets{};
  sextets.fill(-1);
  for (std::size_t k = 0; k < kBase64Alphabet.size(); ++k) {
    sextets[static_cast<unsigned char>(kBase64Alphabet[k])] = static_cast<int>(k);
  }
  Data data;
  data.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding is recognised only at the end of the last group. An '=' anywhere else is looked up
    // like a normal character, finds -1 and is refused, as in "A===" or "AA=A".
    const std::size_t padding = !last ? 0 : text[i + 3] != '=' ? 0 : text[i + 2] != '=' ? 1 : 2;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int sextet = 0;
      if (k < 4 - padding) {
        sextet = sextets[static_cast<unsigned char>(text[i + k])];
        if (sextet < 0) return std::nullopt;
      }
      group = (group << 6) | static_cast<std::uint32_t>(sextet);
    }
    // The bits below the last whole byte must be zero. "TQ==" gives 4D0000 and passes; "TR=="
    // gives 4D1000, which would decode to the same byte, and is refused.
    if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0)) return std::nullopt;
    data.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) data.push_back(static_cast<std::uint8_t>(group >> 8));
    if (padding < 1) data.push_back(static_cast<std::uint8_t>(group));
  }
  return data;
}

// The writer's refusals all go through here, so callers see one kind, invalidValue, with the
// reason in the message.
[[noreturn]] void refuse(const std::string& why) { throw DefaultsError(DefaultsError::Kind::invalidValue, why); }

// The length of the well-formed UTF-8 sequence starting at text[i] (a non-ASCII lead byte), or 0
// when it is malformed: overlong forms, surrogates and code points above U+10FFFF are refused.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
  // Past the end this yields 0, which is no continuation byte, so a sequence cut off by the end of
  // the text counts as malformed.
  const auto byte = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
  const auto continuation = [](unsigned char b, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return b >= low && b <= high;
  };
  const unsigned char lead = byte(0);
  // C0 and C1 could only start overlong forms, so the range begins at C2. They fall through to the
  // final return 0, as do stray continuation bytes and leads above F4.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(byte(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // Only the second byte's range depends on the lead: below A0 after E0 would be overlong, and
    // above 9F after ED would be a surrogate, so ED A0 80 (U+D800) is refused.
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(byte(1), low, high) && continuation(byte(2)) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // Below 90 after F0 would be overlong; above 8F after F4 would pass U+10FFFF.
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(byte(1), low, high) && continuation(byte(2)) && continuation(byte(3)) ? 4 : 0;
  }
  return 0;
}

// Writes the document text straight into one string, with no JSON tree in between.
class DocumentWriter {
 public:
  // Moves text_ out and leaves count_ as it is, so a writer serves one call only.
  std::string document(const Dictionary& values) {
    text_ += "{";
    writeString(kVersionKey);
    text_ += ":" + std::to_string(DefaultsDocument::kVersion) + ",";
    writeString(kValuesKey);
    text_ += ":";
    // The outer object of values adds no nesting: an array directly in the domain is at depth 1.
    writeEntries(values, 0);
    text_ += "}\n";
    return std::move(text_);
  }

  // Gives one member, such as "volume":{"integer":3}, not a whole document. It uses the same
  // writeString and writeNode as document, so the same kinds of content are refused.
  std::string entry(std::string_view key, const Value& value) {
    writeString(key);
    text_ += ":";
    writeNode(value, 0);
    return std::move(text_);
  }

 private:
  // Serves both the domain's values and a dictionary's payload; nesting is the number of arrays
  // and dictionaries already open around these entries.
  void writeEntries(const Dictionary& entries, std::size_t nesting) {
    text_ += "{";
    bool first = true;
    for (const auto& [key, value] : entries) {
      if (!first) text_ += ",";
      first = false;
      writeString(key);
      text_ += ":";
      writeNode(value, nesting);
    }
    text_ += "}";
  }

  void writeNode(const Value& value, std::size_t nesting) {
    // Containers count as well as their contents, as in the reader: an array of two integers is
    // three values.
    if (++count_ > Defaults::kMaxValues) {
      refuse("more than " + std::to_string(Defaults::kMaxValues) + " values in one domain");
    }
    text_ += "{";
    switch (value.kind()) {
      case Value::Kind::null: writeTag(kNullTag, "null"); break;
      case Value::Kind::boolean: writeTag(kBoolTag, *value.boolIf() ? "true" : "false"); break;
      case Value::Kind::signedInteger: writeTag(kIntegerTag, std::to_string(value.signedInteger())); break;
      case Value::Kind::unsignedInteger: writeTag(kUnsignedTag, std::to_string(value.unsignedInteger())); break;
      case Value::Kind::real: writeTag(kRealTag, real(value.real())); break;
      // A date is stored as its seconds in the same form as a real, so only the tag tells them
      // apart.
      case Value::Kind::date: writeTag(kDateTag, real(value.dateIf()->secondsSinceReferenceDate)); break;
      case Value::Kind::string:
        writeString(kStringTag);
        text_ += ":";
        writeString(*value.stringIf());
        break;
      case Value::Kind::data:
        writeString(kDataTag);
        // Base64 text has no character that needs escaping, so it can skip writeString.
        text_ += ":\"" + encodeBase64(*value.dataIf()) + "\"";
        break;
      case Value::Kind::array: {
        // Checked before descending, which also bounds the recursion between writeNode and
        // writeEntries.
        requireNesting(nesting + 1);
        writeString(kArrayTag);
        text_ += ":[";
        bool first = true;
        for (const auto& element : *value.arrayIf()) {
          if (!first) text_ += ",";
          first = false;
          writeNode(element, nesting + 1);
        }
        text_ += "]";
        break;
      }
      case Value::Kind::dictionary:
        requireNesting(nesting + 1);
        writeString(kDictionaryTag);
        text_ += ":";
        writeEntries(*value.dictionaryIf(), nesting + 1);
        break;
    }
    text_ += "}";
    // Tested after each node rather than once at the end, so writing stops soon after the limit is
    // passed.
    if (text_.size() > Defaults::kMaxDocumentSize) {
      refuse("the document would be larger than " + std::to_string(Defaults::kMaxDocumentSize) + " bytes");
    }
  }

  // The payload is appended unescaped, so it must already be valid JSON: a literal, a number or
  // the quoted text from real().
  void writeTag(std::string_view tag, std::string_view payload) {
    writeString(tag);
    text_ += ":";
    text_ += payload;
  }

  // A JSON string: quotes, backslashes and control characters escaped, everything else as it is.
  // Refuses text that is not UTF-8, which JSON text must be.
  void writeString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    text_ += '"';
    // Start of the run not yet copied. Plain characters are appended in bulk when an escape or the
    // end is reached: for a"b that is a, then the escaped quote, then b.
    std::size_t plainStart = 0;
    const auto flushPlain = [&](std::size_t end) { text_.append(text.data() + plainStart, end - plainStart); };
    for (std::size_t i = 0; i < text.size();) {
      const auto c = static_cast<unsigned char>(text[i]);
      // A valid multi-byte sequence is stepped over whole and stays in the plain run.
      if (c >= 0x80) {
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) refuse("text that is not UTF-8");
        i += length;
        continue;
      }
      if (c >= 0x20 && c != '"' && c != '\\') {
        ++i;
        continue;
      }
      flushPlain(i);
      switch (c) {
        case '"': text_ += "\\\""; break;
        case '\\': text_ += "\\\\"; break;
        case '\n': text_ += "\\n"; break;
        case '\t': text_ += "\\t"; break;
        case '\r': text_ += "\\r"; break;
        default:
          text_ += "\\u00";
          text_ += kHex[c >> 4];
          text_ += kHex[c & 0xF];
      }
      plainStart = ++i;
    }
    flushPlain(text.size());
    text_ += '"';
  }

  // The shortest text that reads back as the same double, always written with a fraction or an
  // exponent so that it reads back as a real ("-0.0" keeps its sign, "3.0" is not an integer).
  static std::string real(double value) {
    if (std::isnan(value)) return "\"" + std::string(kNotANumber) + "\"";
    if (std::isinf(value)) return "\"" + std::string(value > 0 ? kInfinity : kNegativeInfinity) + "\"";
    return NumberText::shortest(value);
  }

  static void requireNesting(std::size_t nesting) {
    // A depth of exactly kMaxNesting is allowed, as it is in the reader.
    if (nesting > Defaults::kMaxNesting) {
      refuse("arrays and dictionaries nested more than " + std::to_string(Defaults::kMaxNesting) + " deep");
    }
  }

  std::string text_;
  std::size_t count_ = 0;
};

// Reads a document from the JSON parser's events. Every handler returns false, which stops the
// parser, as soon as the input strays from the format or passes a limit.
class DocumentReader {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  // Holds a value only once the root object has closed correctly. It moves the result out, so call
  // it once, after parsing succeeds.
  std::optional<Dictionary> takeResult() { return std::move(result_); }

  bool null() { return scalar(Value()); }
  bool boolean(bool value) { return scalar(value); }
  bool number_integer(number_integer_t value) { return scalar(value); }
  bool number_unsigned(number_unsigned_t value) { return scalar(value); }
  bool number_float(number_float_t value, const string_t&) { return scalar(value); }
  bool string(string_t& value) { return scalar(std::move(value)); }
  bool binary(binary_t&) { return false; }
  // Returning false makes sax_parse report failure through its result.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  // An object may open in four places: as the document, as the root's values, as a node in a
  // dictionary or array, and as the payload of a dictionary node. The top frame decides which
  // applies.
  bool start_object(std::size_t) {
    if (stack_.empty()) return push(Frame::Kind::root);
    Frame& top = stack_.back();
    switch (top.kind) {
      case Frame::Kind::root:
        if (top.key != kValuesKey) return false;
        return push(Frame::Kind::entries);
      case Frame::Kind::entries:
      case Frame::Kind::elements:
        // Counted when the node opens, before its content is read, so an overlong document stops
        // early.
        if (++count_ > Defaults::kMaxValues) return false;
        return push(Frame::Kind::node);
      case Frame::Kind::node:
        if (top.tag != kDictionaryTag || top.value) return false;
        if (++nesting_ > Defaults::kMaxNesting) return false;
        return push(Frame::Kind::entries);
    }
    return false;
  }

  bool key(string_t& key) {
    // The stack cannot be empty: the parser reports a key only inside an object, whose start
    // pushed a frame.
    Frame& top = stack_.back();
    switch (top.kind) {
      case Frame::Kind::root:
        // A known member is refused if its value was already read; an unknown one is refused
        // outright.
        if (key == kVersionKey ? version_.has_value() : key == kValuesKey ? values_.has_value() : true) return false;
        top.key = std::move(key);
        return true;
      case Frame::Kind::entries:
        top.key = std::move(key);
        return true;
      case Frame::Kind::node:
        if (!top.tag.empty()) return false;  // one tag per node
        top.tag = std::move(key);
        return isTag(top.tag);
      case Frame::Kind::elements: return false;
    }
    return false;
  }

  bool end_object() {
    Frame frame = pop();
    if (frame.kind == Frame::Kind::root) {
      // A missing version compares unequal to kVersion and is refused too. The check waits for the
      // closing brace because the two members may come in either order.
      if (version_ != DefaultsDocument::kVersion || !values_) return false;
      result_ = std::move(values_);
      return true;
    }
    if (frame.kind == Frame::Kind::entries) {
      Frame& parent = stack_.back();
      if (parent.kind == Frame::Kind::root) {
        values_ = std::move(frame.entries);
      } else {
        // Only a dictionary node raised nesting_ on opening; the domain's own values did not, so
        // the branch above leaves it alone.
        --nesting_;
        parent.value = Value(std::move(frame.entries));
      }
      return true;
    }
    // A node: hand its value to the dictionary or array it sits in.
    if (frame.kind != Frame::Kind::node || !frame.value) return false;
    // start_object opens nodes only inside an entries or elements frame, so the parent is one of
    // these and the stack is not empty.
    Frame& parent = stack_.back();
    if (parent.kind == Frame::Kind::elements) {
      parent.elements.push_back(std::move(*frame.value));
    } else {
      parent.entries.set(std::move(parent.key), std::move(*frame.value));
    }
    return true;
  }

  bool start_array(std::size_t) {
    if (stack_.empty()) return false;
    Frame& top = stack_.back();
    // Arrays occur only as the payload of a node tagged as an array; a bare array elsewhere is
    // refused.
    if (top.kind != Frame::Kind::node || top.tag != kArrayTag || top.value) return false;
    if (++nesting_ > Defaults::kMaxNesting) return false;
    return push(Frame::Kind::elements);
  }

  bool end_array() {
    Frame frame = pop();
    if (frame.kind != Frame::Kind::elements) return false;
    --nesting_;
    // With the elements frame popped, the top is the array's node, which end_object then passes on
    // to its own parent.
    stack_.back().value = Value(std::move(frame.elements));
    return true;
  }

 private:
  // One open JSON object or array. Its kind decides which of the other fields are in use; the rest
  // stay empty.
  struct Frame {
    enum class Kind {
      root,      // the document object
      entries,   // the domain's values or a dictionary node's payload
      node,      // a typed node
      elements,  // an array node's payload
    };
    Kind kind;
    std::string key;             // root and entries: the member being read
    std::string tag;             // node: its tag, once read
    std::optional<Value> value;  // node: its value, once read
    Dictionary entries;
    Array elements;
  };

  bool push(Frame::Kind kind) {
    stack_.push_back(Frame{kind});
    return true;
  }

  // Needs a non-empty stack, which holds because the parser reports an end only after a start
  // whose push succeeded.
  Frame pop() {
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    return frame;
  }

  static bool isTag(std::string_view tag) {
    for (auto known : {kNullTag, kBoolTag, kIntegerTag, kUnsignedTag, kRealTag, kStringTag, kDataTag, kDateTag,
                       kArrayTag, kDictionaryTag}) {
      if (tag == known) return true;
    }
    return false;
  }

  // A JSON scalar: the document's version, or the payload of the node being read.
  bool scalar(Value json) {
    // Nothing is open, so the whole document is a bare scalar such as 5.
    if (stack_.empty()) return false;
    Frame& top = stack_.back();
    if (top.kind == Frame::Kind::root) {
      if (top.key != kVersionKey) return false;
      // A version that does not fit becomes -1: the member still counts as read, but it cannot
      // equal kVersion, so end_object refuses the document.
      version_ = json.asInt64().value_or(-1);
      return true;
    }
    if (top.kind != Frame::Kind::node || top.tag.empty() || top.value) return false;
    top.value = payload(top.tag, std::move(json));
    return top.value.has_value();
  }

  // Accepts a scalar only if it suits the tag; nullopt makes scalar() return false and ends the
  // parse.
  static std::optional<Value> payload(std::string_view tag, Value json) {
    if (tag == kNullTag) return json.isNull() ? std::optional<Value>(Value()) : std::nullopt;
    if (tag == kBoolTag) return json.boolIf() ? std::optional<Value>(json) : std::nullopt;
    if (tag == kIntegerTag) return json.asInt64() ? std::optional<Value>(json) : std::nullopt;
    if (tag == kUnsignedTag) return json.isInteger() && json.asUInt64() ? std::optional<Value>(json) : std::nullopt;
    if (tag == kStringTag) return json.stringIf() ? std::optional<Value>(std::move(json)) : std::nullopt;
    if (tag == kDataTag) {
      if (!json.stringIf()) return std::nullopt;
      auto data = decodeBase64(*json.stringIf());
      return data ? std::optional<Value>(std::move(*data)) : std::nullopt;
    }
    // Dates share the number forms of reals, so {"date":3} gives a Date of 3.0 seconds.
    if (tag == kRealTag || tag == kDateTag) {
      auto seconds = real(json);
      if (!seconds) return std::nullopt;
      return tag == kRealTag ? Value(*seconds) : Value(Date{*seconds});
    }
    return std::nullopt;  // array and dictionary payloads are not scalars
  }

  // Takes integers too, although the writer gives finite reals a fraction or exponent, so
  // {"real":3} reads as 3.0. Integers beyond 2^53 may be rounded.
  static std::optional<double> real(const Value& json) {
    if (json.kind() == Value::Kind::real) return json.real();
    if (json.kind() == Value::Kind::signedInteger) return static_cast<double>(json.signedInteger());
    if (json.kind() == Value::Kind::unsignedInteger) return static_cast<double>(json.unsignedInteger());
    const std::string* text = json.stringIf();
    if (text == nullptr) return std::nullopt;
    if (*text == kNotANumber) return std::numeric_limits<double>::quiet_NaN();
    if (*text == kInfinity) return std::numeric_limits<double>::infinity();
    if (*text == kNegativeInfinity) return -std::numeric_limits<double>::infinity();
    return std::nullopt;
  }

  // Open frames, the root first and the innermost last.
  std::vector<Frame> stack_;
  // Empty until the member has been read, which is also how key() detects a repeat; values_ works
  // the same way.
  std::optional<std::int64_t> version_;
  std::optional<Dictionary> values_;
  std::optional<Dictionary> result_;
  std::size_t count_ = 0;    // nodes read so far
  std::size_t nesting_ = 0;  // arrays and dictionaries open around the current node
};

}  // namespace

std::string DefaultsDocument::encode(const Dictionary& values) { return DocumentWriter().document(values); }

// Runs the writer only for its exceptions and drops the text.
void DefaultsDocument::checkEntry(std::string_view key, const Value& value) { (void)DocumentWriter().entry(key, value); }

std::optional<Dictionary> DefaultsDocument::decode(std::string_view text) {
  // Refuses oversized input before any parsing, by the limit the writer applies.
  if (text.size() > Defaults::kMaxDocumentSize) return std::nullopt;
  DocumentReader reader;
  try {
    // The final true asks for strict parsing: anything but whitespace after the document makes it
    // fail.
    if (!Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json, true)) {
      return std::nullopt;
    }
  } catch (const Json::exception&) {
    return std::nullopt;
  }
  return reader.takeResult();
}

}  // namespace platform

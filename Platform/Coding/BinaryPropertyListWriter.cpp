// Value -> bytes half of BinaryPropertyList.
//
// The writer works in two steps. First it flattens the tree into the object list, in pre-order with
// a dictionary's keys before its values, so the top object is object 0; leaves (strings, data and
// scalars) are encoded at once and shared by their exact bytes, except strings and data longer than
// kLargestSharedContent, which are written once per place so that the file never expands by more
// than the reader's default limits allow; containers keep the indices of their children. Then,
// knowing how many objects there are and so how wide a reference must be, it lays out the object
// table, the offset table and the trailer.
#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/BinaryPropertyListFormat.h"
#include "Platform/Coding/CodingError.h"

namespace platform {
namespace {

using namespace bplist;

// An encoded leaf object; std::string only because it hashes.
using LeafBytes = std::string;

template <typename Bytes>
void appendBigEndian(Bytes& out, std::uint64_t value, unsigned width) {
  for (unsigned i = width; i-- > 0;) out.push_back(static_cast<typename Bytes::value_type>(value >> (8 * i)));
}

unsigned log2OfWidth(unsigned width) {
  switch (width) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default: return 3;
  }
}

// A non-negative integer in the fewest of 1, 2, 4 or 8 bytes (all below 2^63 here).
template <typename Bytes>
void appendUnsignedIntegerObject(Bytes& out, std::uint64_t value) {
  const unsigned width = widthFor(value);
  out.push_back(static_cast<typename Bytes::value_type>(kIntegerType | log2OfWidth(width)));
  appendBigEndian(out, value, width);
}

// The marker of a sized object (data, strings, containers) and its count.
template <typename Bytes>
void appendMarkerAndCount(Bytes& out, std::uint8_t type, std::uint64_t count) {
  if (count < kCountFollows) {
    out.push_back(static_cast<typename Bytes::value_type>(type | count));
    return;
  }
  out.push_back(static_cast<typename Bytes::value_type>(type | kCountFollows));
  appendUnsignedIntegerObject(out, count);
}

std::uint64_t bitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

LeafBytes encodeSignedInteger(std::int64_t value) {
  LeafBytes out;
  if (value >= 0) {
    appendUnsignedIntegerObject(out, static_cast<std::uint64_t>(value));
  } else {
    // Negative values are always 8 bytes: only the 8-byte width is signed.
    out.push_back(static_cast<char>(kIntegerType | 3));
    appendBigEndian(out, static_cast<std::uint64_t>(value), 8);
  }
  return out;
}

LeafBytes encodeUnsignedInteger(std::uint64_t value) {
  // Above INT64_MAX: a 16-byte integer whose upper half is zero.
  LeafBytes out;
  out.push_back(static_cast<char>(kIntegerType | 4));
  appendBigEndian(out, 0, 8);
  appendBigEndian(out, value, 8);
  return out;
}

LeafBytes encodeDouble(std::uint8_t marker, double value) {
  LeafBytes out;
  out.push_back(static_cast<char>(marker));
  appendBigEndian(out, bitsOf(value), 8);
  return out;
}

// Whether a string or data object whose content counts `contentBytes` (as the reader's limits
// count it) may be shared. A shared object adds its whole content to the decoded tree for every
// reference of one or two bytes, an unshared one no more than its own bytes, so with this bound the
// tree holds at most kLargestSharedContent bytes of content per byte of the file: what the reader
// accepts by default.
bool isShareable(std::size_t contentBytes) { return contentBytes <= BinaryPropertyList::kLargestSharedContent; }

LeafBytes encodeData(const Data& data) {
  LeafBytes out;
  appendMarkerAndCount(out, kDataType, data.size());
  out.append(reinterpret_cast<const char*>(data.data()), data.size());
  return out;
}

// Decodes one UTF-8 sequence starting at text[i] and advances i; returns false for anything that is
// not well-formed UTF-8 (stray continuation bytes, truncation, overlong forms, surrogates, values
// above U+10FFFF).
bool nextCodePoint(std::string_view text, std::size_t& i, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    ++i;
    return true;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    minimum = 0x80;
    codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    minimum = 0x800;
    codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    minimum = 0x10000;
    codePoint = lead & 0x07;
  } else {
    return false;
  }
  if (text.size() - i < length) return false;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
  i += length;
  return true;
}

struct EncodedString {
  LeafBytes bytes;
  std::size_t contentBytes;  // one per ASCII character, two per UTF-16 code unit
};

// ASCII text as is, anything else as UTF-16BE; nullopt when `text` is not valid UTF-8.
std::optional<EncodedString> encodeString(std::string_view text) {
  const bool ascii =
      std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  LeafBytes out;
  if (ascii) {
    appendMarkerAndCount(out, kAsciiStringType, text.size());
    out.append(text);
    return EncodedString{std::move(out), text.size()};
  }
  std::u16string units;
  units.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t codePoint = 0;
    if (!nextCodePoint(text, i, codePoint)) return std::nullopt;
    if (codePoint >= 0x10000) {
      codePoint -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(codePoint));
    }
  }
  appendMarkerAndCount(out, kUtf16StringType, units.size());
  for (const char16_t unit : units) appendBigEndian(out, unit, 2);
  return EncodedString{std::move(out), units.size() * 2};
}

class Writer {
 public:
  Data write(const Value& root) {
    const std::uint64_t top = add(root, 0);
    return layOut(top);
  }

 private:
  struct Object {
    const LeafBytes* leaf = nullptr;  // a leaf's encoding, owned by leaves_ or unsharedLeaves_
    std::uint8_t containerType = 0;   // kArrayType or kDictionaryType for containers
    std::vector<std::uint64_t> refs;  // elements, or every key then every value
  };

  std::uint64_t add(const Value& value, std::size_t depth) {
    switch (value.kind()) {
      case Value::Kind::null: return addLeaf(LeafBytes(1, static_cast<char>(kNull)));
      case Value::Kind::boolean: return addLeaf(LeafBytes(1, static_cast<char>(*value.boolIf() ? kTrue : kFalse)));
      case Value::Kind::signedInteger: return addLeaf(encodeSignedInteger(value.signedInteger()));
      case Value::Kind::unsignedInteger: return addLeaf(encodeUnsignedInteger(value.unsignedInteger()));
      case Value::Kind::real: return addLeaf(encodeDouble(kRealType | 3, value.real()));
      case Value::Kind::date: return addLeaf(encodeDouble(kDate, value.dateIf()->secondsSinceReferenceDate));
      case Value::Kind::data: {
        const Data& data = *value.dataIf();
        return isShareable(data.size()) ? addLeaf(encodeData(data)) : addUnsharedLeaf(encodeData(data));
      }
      case Value::Kind::string: return addString(*value.stringIf(), "A string");
      case Value::Kind::array: return addArray(*value.arrayIf(), depth + 1);
      case Value::Kind::dictionary: return addDictionary(*value.dictionaryIf(), depth + 1);
    }
    throw EncodingError(path_, "A value of an unknown kind cannot be written to a property list.");
  }

  std::uint64_t addLeaf(LeafBytes encoded) {
    const auto [it, inserted] = leaves_.try_emplace(std::move(encoded), objects_.size());
    if (inserted) objects_.push_back(Object{&it->first});
    return it->second;
  }

  std::uint64_t addUnsharedLeaf(LeafBytes encoded) {
    objects_.push_back(Object{&unsharedLeaves_.emplace_back(std::move(encoded))});
    return objects_.size() - 1;
  }

  std::uint64_t addString(std::string_view text, std::string_view what) {
    auto encoded = encodeString(text);
    if (!encoded) throw EncodingError(path_, std::string(what) + " is not valid UTF-8.");
    return isShareable(encoded->contentBytes) ? addLeaf(std::move(encoded->bytes))
                                              : addUnsharedLeaf(std::move(encoded->bytes));
  }

  // Reserves the container's own index first so it precedes its children (pre-order).
  std::uint64_t beginContainer(std::uint8_t type, std::size_t level) {
    if (level > BinaryPropertyList::kMaxEncodedDepth) {
      throw EncodingError(path_, "Arrays and dictionaries are nested deeper than " +
                                     std::to_string(BinaryPropertyList::kMaxEncodedDepth) + " levels.");
    }
    objects_.push_back(Object{nullptr, type, {}});
    return objects_.size() - 1;
  }

  std::uint64_t addArray(const Array& array, std::size_t level) {
    const std::uint64_t index = beginContainer(kArrayType, level);
    std::vector<std::uint64_t> refs;
    refs.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
      path_.emplace_back(i);
      refs.push_back(add(array[i], level));
      path_.pop_back();
    }
    objects_[index].refs = std::move(refs);  // objects_ may have grown: no reference held across add()
    return index;
  }

  std::uint64_t addDictionary(const Dictionary& dictionary, std::size_t level) {
    const std::uint64_t index = beginContainer(kDictionaryType, level);
    std::vector<std::uint64_t> refs;
    refs.reserve(dictionary.size() * 2);
    for (const auto& [key, value] : dictionary) refs.push_back(addString(key, "A dictionary key"));
    for (const auto& [key, value] : dictionary) {
      path_.emplace_back(key);
      refs.push_back(add(value, level));
      path_.pop_back();
    }
    objects_[index].refs = std::move(refs);
    return index;
  }

  Data layOut(std::uint64_t top) const {
    const unsigned refSize = widthFor(objects_.size() - 1);
    Data out(kHeader.begin(), kHeader.end());
    std::vector<std::uint64_t> offsets;
    offsets.reserve(objects_.size());
    for (const auto& object : objects_) {
      offsets.push_back(out.size());
      if (object.leaf != nullptr) {
        out.insert(out.end(), object.leaf->begin(), object.leaf->end());
        continue;
      }
      const std::size_t count = object.containerType == kDictionaryType ? object.refs.size() / 2 : object.refs.size();
      appendMarkerAndCount(out, object.containerType, count);
      for (const std::uint64_t ref : object.refs) appendBigEndian(out, ref, refSize);
    }
    const std::uint64_t offsetTable = out.size();
    const unsigned offsetSize = widthFor(offsets.back());  // offsets only grow
    for (const std::uint64_t offset : offsets) appendBigEndian(out, offset, offsetSize);

    out.insert(out.end(), 6, 0);  // 5 unused bytes and sort version 0
    out.push_back(static_cast<std::uint8_t>(offsetSize));
    out.push_back(static_cast<std::uint8_t>(refSize));
    appendBigEndian(out, objects_.size(), 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, offsetTable, 8);
    return out;
  }

  CodingPath path_;
  std::vector<Object> objects_;
  std::unordered_map<LeafBytes, std::uint64_t> leaves_;  // shared leaves by their exact encoding
  std::deque<LeafBytes> unsharedLeaves_;                  // a deque, so the objects' pointers stay valid
};

}  // namespace

Data BinaryPropertyList::encode(const Value& value) { return Writer().write(value); }

}  // namespace platform

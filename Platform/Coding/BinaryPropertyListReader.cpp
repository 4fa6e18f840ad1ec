// Bytes -> Value half of BinaryPropertyList.
//
// The input is hostile until proven otherwise, and the reader works in three steps so that nothing
// is allocated on the strength of an unchecked number:
//   1. the header and trailer are read and every entry of the offset table is checked to point
//      into the object table;
//   2. the object graph reachable from the top object is walked once, each object visited once:
//      markers, counts and lengths are checked against the bytes that remain, references against
//      the object count, dictionary keys must be strings, an object met again while it is being
//      walked is a cycle, and each object's nesting height and the size of the tree it expands into
//      (nodes and content bytes, shared objects counted once per reference) are recorded, so a
//      document past the limits is refused before anything is built;
//   3. the tree is built; leaf contents (ASCII range, UTF-16 pairing, integer range) are checked as
//      they are decoded.
// A failure anywhere throws DecodingError::dataCorrupted with the coding path of the faulty object.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/BinaryPropertyListFormat.h"
#include "Platform/Coding/CodingError.h"

namespace platform {
namespace {

using namespace bplist;

constexpr std::string_view kInvalidPropertyList = "The given data was not a valid property list.";

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  return b != 0 && a > kMax / b ? kMax : a * b;
}

// Offsets and references may take any width from 1 to 8 bytes: our writer uses 1, 2, 4 or 8, other
// writers (libplist) the fewest bytes that hold the largest value, 3 for instance.
bool isValidWidth(unsigned width) { return width >= 1 && width <= 8; }

void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, const BinaryPropertyListLimits& limits)
      : bytes_(bytes),
        limits_(limits),
        maxNodes_(std::min(limits.maxNodes, saturatingMultiply(limits.maxNodesPerInputByte, bytes.size()))),
        maxContentBytes_(
            std::min(limits.maxContentBytes, saturatingMultiply(limits.maxContentBytesPerInputByte, bytes.size()))) {}

  Value read() {
    readHeaderAndTrailer();
    checkOffsetTable();
    measures_.resize(objectCount_);
    measure(topObject_, 0);
    return build(topObject_);
  }

 private:
  // Where an object's content starts and how many items (bytes, code units, elements or entries)
  // it has; all of it lies inside the object table.
  struct Object {
    std::uint64_t index = 0;
    std::uint8_t marker = 0;
    std::uint64_t count = 0;
    std::size_t payload = 0;
  };

  // What the walk of step 2 knows about an object.
  enum class State : std::uint8_t { unvisited, visiting, done };
  struct Measure {
    std::uint64_t nodes = 0;         // values in the tree it expands into, itself included
    std::uint64_t contentBytes = 0;  // string and data bytes in that tree
    std::uint32_t height = 0;        // container levels: 0 for a leaf, 1 for a flat container
    State state = State::unvisited;
  };

  // One step down from a container, kept so a failure can name where it happened.
  struct Step {
    Object container;
    std::uint64_t position;  // element index, or dictionary entry index
  };

  // ---- Failures -------------------------------------------------------------------------------

  [[noreturn]] void fail(const std::string& reason) {
    throw DecodingError::dataCorrupted(currentPath(), std::string(kInvalidPropertyList) + " " + reason);
  }

  [[noreturn]] void failAt(const Object& object, const std::string& reason) {
    fail("Object " + std::to_string(object.index) + " at offset " + std::to_string(offsetOf(object.index)) + ": " +
         reason);
  }

  // The coding path of the current position. Dictionary keys are decoded for it on demand; a key
  // that cannot be decoded is named by its entry index instead.
  CodingPath currentPath() {
    CodingPath path;
    if (describingPath_) return path;  // a key failed to decode while describing the path
    describingPath_ = true;
    for (const Step& step : steps_) {
      if (typeOf(step.container.marker) == kArrayType) {
        path.emplace_back(static_cast<std::size_t>(step.position));
        continue;
      }
      try {
        path.emplace_back(decodeKey(ref(step.container, step.position)));
      } catch (const DecodingError&) {
        path.emplace_back("<key " + std::to_string(step.position) + ">");
      }
    }
    describingPath_ = false;
    return path;
  }

  // ---- Step 1: header, trailer, offset table -------------------------------------------------

  std::uint64_t readBigEndian(std::size_t position, unsigned width) const {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) value = (value << 8) | bytes_[position + i];
    return value;
  }

  void readHeaderAndTrailer() {
    const std::size_t size = bytes_.size();
    if (size < kHeaderSize + kTrailerSize) {
      fail("It is " + std::to_string(size) + " bytes long, too short for a header and a trailer.");
    }
    if (!std::equal(kHeader.begin(), kHeader.begin() + kMagicSize, bytes_.begin())) {
      fail("It does not start with \"bplist\".");
    }
    if (!std::equal(kHeader.begin() + kMagicSize, kHeader.end(), bytes_.begin() + kMagicSize)) {
      fail("Its format version is not \"00\".");
    }
    const std::size_t trailer = size - kTrailerSize;
    offsetSize_ = bytes_[trailer + kTrailerOffsetSizeAt];
    refSize_ = bytes_[trailer + kTrailerRefSizeAt];
    objectCount_ = readBigEndian(trailer + kTrailerObjectCountAt, 8);
    topObject_ = readBigEndian(trailer + kTrailerTopObjectAt, 8);
    const std::uint64_t offsetTable = readBigEndian(trailer + kTrailerOffsetTableAt, 8);

    if (!isValidWidth(offsetSize_)) {
      fail("The trailer gives offsets a size of " + std::to_string(offsetSize_) + " bytes (1 to 8 expected).");
    }
    if (!isValidWidth(refSize_)) {
      fail("The trailer gives object references a size of " + std::to_string(refSize_) +
           " bytes (1 to 8 expected).");
    }
    if (objectCount_ == 0) fail("The trailer says it holds no objects.");
    if (topObject_ >= objectCount_) {
      fail("The top object " + std::to_string(topObject_) + " is not among its " + std::to_string(objectCount_) +
           " objects.");
    }
    if (offsetTable < kHeaderSize || offsetTable > trailer) {
      fail("The offset table at " + std::to_string(offsetTable) + " is not between the header and the trailer.");
    }
    // This also holds the object count below the file's size, which bounds the walk's bookkeeping.
    if (objectCount_ > (trailer - offsetTable) / offsetSize_) {
      fail("The offset table of " + std::to_string(objectCount_) + " entries runs into the trailer.");
    }
    offsetTable_ = static_cast<std::size_t>(offsetTable);
  }

  std::uint64_t offsetOf(std::uint64_t index) const {
    return readBigEndian(offsetTable_ + static_cast<std::size_t>(index) * offsetSize_, offsetSize_);
  }

  // Objects live between the header and the offset table.
  void checkOffsetTable() {
    for (std::uint64_t index = 0; index < objectCount_; ++index) {
      const std::uint64_t offset = offsetOf(index);
      if (offset < kHeaderSize || offset >= offsetTable_) {
        fail("Object " + std::to_string(index) + " has offset " + std::to_string(offset) +
             ", outside the object table.");
      }
    }
  }

  // ---- Objects --------------------------------------------------------------------------------

  std::size_t remainingAfter(std::size_t position) const {
    return position <= offsetTable_ ? offsetTable_ - position : 0;
  }

  // Reads and checks an object's marker and count; nothing of its content is read yet.
  Object objectAt(std::uint64_t index) {
    Object object{index, 0, 0, 0};
    const auto position = static_cast<std::size_t>(offsetOf(index));
    object.marker = bytes_[position];
    object.payload = position + 1;
    const std::uint8_t low = lowNibbleOf(object.marker);
    std::size_t unit = 1;  // bytes per counted item
    switch (typeOf(object.marker)) {
      case 0x00:
        if (object.marker == kFill) failAt(object, "Fill bytes are not a value.");
        if (object.marker != kNull && object.marker != kFalse && object.marker != kTrue) {
          failAt(object, "Unknown marker " + hex(object.marker) + ".");
        }
        break;
      case kIntegerType:
        if (low > 4) failAt(object, "Integers of 2^" + std::to_string(low) + " bytes are not supported.");
        object.count = std::uint64_t{1} << low;
        break;
      case kRealType:
        if (low != 2 && low != 3) failAt(object, "Reals of 2^" + std::to_string(low) + " bytes are not supported.");
        object.count = std::uint64_t{1} << low;
        break;
      case 0x30:
        if (object.marker != kDate) failAt(object, "Unknown marker " + hex(object.marker) + ".");
        object.count = 8;
        break;
      case kDataType:
      case kAsciiStringType:
        readCount(object);
        break;
      case kUtf16StringType:
        readCount(object);
        unit = 2;
        break;
      case kArrayType:
        readCount(object);
        unit = refSize_;
        break;
      case kDictionaryType:
        readCount(object);
        unit = std::size_t{2} * refSize_;
        break;
      case kUtf8StringType: failAt(object, "UTF-8 string objects are not supported.");
      case kUidType: failAt(object, "UID objects are not supported.");
      case kOrderedSetType:
      case kSetType: failAt(object, "Sets are not supported.");
      default: failAt(object, "Unknown marker " + hex(object.marker) + ".");
    }
    if (object.count > remainingAfter(object.payload) / unit) {
      failAt(object, "Its " + std::to_string(object.count) + " items run past the end of the object table.");
    }
    return object;
  }

  // The count of a sized object: the marker's low nibble, or an integer object right after it.
  void readCount(Object& object) {
    object.count = lowNibbleOf(object.marker);
    if (object.count != kCountFollows) return;
    const std::size_t at = object.payload;
    if (remainingAfter(at) < 1) failAt(object, "Its count is missing.");
    const std::uint8_t countMarker = bytes_[at];
    if (typeOf(countMarker) != kIntegerType || lowNibbleOf(countMarker) > 3) {
      failAt(object, "Its count is not a 1, 2, 4 or 8-byte integer.");
    }
    const unsigned width = 1u << lowNibbleOf(countMarker);
    if (remainingAfter(at + 1) < width) failAt(object, "Its count runs past the end of the object table.");
    object.count = readBigEndian(at + 1, width);
    if (width == 8 && object.count > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      failAt(object, "Its count is negative.");
    }
    object.payload = at + 1 + width;
  }

  // The object a container refers to at `position` (for a dictionary: keys first, then values).
  std::uint64_t ref(const Object& container, std::uint64_t position) {
    const std::size_t at = container.payload + static_cast<std::size_t>(position) * refSize_;
    const std::uint64_t target = readBigEndian(at, refSize_);
    if (target >= objectCount_) {
      failAt(container, "It refers to object " + std::to_string(target) + ", but there are only " +
                            std::to_string(objectCount_) + " objects.");
    }
    return target;
  }

  static bool isString(const Object& object) {
    return typeOf(object.marker) == kAsciiStringType || typeOf(object.marker) == kUtf16StringType;
  }

  static std::string hex(std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
  }

  // ---- Step 2: the walk -----------------------------------------------------------------------

  [[noreturn]] void failTooDeep() {
    fail("Arrays and dictionaries are nested deeper than " + std::to_string(limits_.maxDepth) + " levels.");
  }

  [[noreturn]] void failTooManyNodes() { fail("It expands into more than " + std::to_string(maxNodes_) + " values."); }

  // Walks the graph below `index`, which sits inside `depth` containers.
  const Measure& measure(std::uint64_t index, std::size_t depth) {
    Measure& result = measures_[static_cast<std::size_t>(index)];
    if (result.state == State::done) {
      if (depth + result.height > limits_.maxDepth) failTooDeep();
      return result;
    }
    const Object object = objectAt(index);
    if (result.state == State::visiting) failAt(object, "It contains itself.");
    result.state = State::visiting;
    Measure total{1, 0, 0, State::visiting};
    switch (typeOf(object.marker)) {
      case kDataType:
      case kAsciiStringType: total.contentBytes = object.count; break;
      case kUtf16StringType: total.contentBytes = object.count * 2; break;
      case kArrayType:
      case kDictionaryType: total = measureContainer(object, depth); break;
      default: break;
    }
    if (total.nodes > maxNodes_) failTooManyNodes();
    if (total.contentBytes > maxContentBytes_) {
      fail("It expands into more than " + std::to_string(maxContentBytes_) + " bytes of strings and data.");
    }
    result = total;
    result.state = State::done;
    return result;
  }

  Measure measureContainer(const Object& container, std::size_t depth) {
    if (depth + 1 > limits_.maxDepth) failTooDeep();
    const bool dictionary = typeOf(container.marker) == kDictionaryType;
    Measure total{1, 0, 0, State::visiting};
    auto addChild = [&](const Measure& child) {
      total.nodes = saturatingAdd(total.nodes, child.nodes);
      total.contentBytes = saturatingAdd(total.contentBytes, child.contentBytes);
      total.height = std::max(total.height, child.height);
      if (total.nodes > maxNodes_) failTooManyNodes();
    };
    if (dictionary) {
      for (std::uint64_t i = 0; i < container.count; ++i) {
        const std::uint64_t key = ref(container, i);
        if (!isString(objectAt(key))) failAt(container, "Dictionary key " + std::to_string(i) + " is not a string.");
        addChild(measure(key, depth + 1));
      }
    }
    const std::uint64_t first = dictionary ? container.count : 0;
    for (std::uint64_t i = 0; i < container.count; ++i) {
      steps_.push_back(Step{container, i});
      addChild(measure(ref(container, first + i), depth + 1));
      steps_.pop_back();
    }
    total.height += 1;
    return total;
  }

  // ---- Step 3: building the tree --------------------------------------------------------------

  Value build(std::uint64_t index) {
    const Object object = objectAt(index);
    const std::uint8_t* payload = bytes_.data() + object.payload;
    const auto count = static_cast<std::size_t>(object.count);
    switch (typeOf(object.marker)) {
      case 0x00:
        if (object.marker == kNull) return Value();
        return Value(object.marker == kTrue);
      case kIntegerType: return integer(object);
      case kRealType:
        if (count == 4) {
          float value = 0;
          const auto bits = static_cast<std::uint32_t>(readBigEndian(object.payload, 4));
          std::memcpy(&value, &bits, sizeof value);
          return Value(value);
        }
        return Value(doubleAt(object.payload));
      case 0x30: return Value(Date{doubleAt(object.payload)});
      case kDataType: return Value(Data(payload, payload + count));
      case kAsciiStringType:
      case kUtf16StringType: return Value(decodeString(object));
      case kArrayType: {
        Array array;
        array.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
          steps_.push_back(Step{object, i});
          array.push_back(build(ref(object, i)));
          steps_.pop_back();
        }
        return Value(std::move(array));
      }
      case kDictionaryType: {
        // Built in one go rather than by set(), which would cost quadratic time on a huge object.
        std::vector<Dictionary::Entry> entries;
        entries.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
          std::string key = decodeKey(ref(object, i));
          steps_.push_back(Step{object, i});
          entries.emplace_back(std::move(key), build(ref(object, count + i)));
          steps_.pop_back();
        }
        return Value(Dictionary(std::move(entries)));
      }
      default: failAt(object, "Unknown marker " + hex(object.marker) + ".");  // refused by objectAt()
    }
  }

  double doubleAt(std::size_t position) const {
    const std::uint64_t bits = readBigEndian(position, 8);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // 1, 2 and 4-byte integers are unsigned, 8-byte ones signed; a 16-byte one must fit 64 bits.
  Value integer(const Object& object) {
    switch (object.count) {
      case 1:
      case 2:
      case 4: return Value(readBigEndian(object.payload, static_cast<unsigned>(object.count)));
      case 8: return Value(static_cast<std::int64_t>(readBigEndian(object.payload, 8)));
      default: break;
    }
    const std::uint64_t high = readBigEndian(object.payload, 8);
    const std::uint64_t low = readBigEndian(object.payload + 8, 8);
    if (high == 0) return Value(low);
    const bool signExtendedNegative = high == std::numeric_limits<std::uint64_t>::max() && (low >> 63) == 1;
    if (signExtendedNegative) return Value(static_cast<std::int64_t>(low));
    failAt(object, "Its 16-byte integer does not fit in 64 bits.");
  }

  std::string decodeKey(std::uint64_t index) {
    const Object key = objectAt(index);
    if (!isString(key)) failAt(key, "A dictionary key is not a string.");
    return decodeString(key);
  }

  std::string decodeString(const Object& object) {
    const std::uint8_t* payload = bytes_.data() + object.payload;
    const auto count = static_cast<std::size_t>(object.count);
    std::string text;
    if (typeOf(object.marker) == kAsciiStringType) {
      const auto* nonAscii = std::find_if(payload, payload + count, [](std::uint8_t b) { return b >= 0x80; });
      if (nonAscii != payload + count) failAt(object, "Its ASCII string holds the byte " + hex(*nonAscii) + ".");
      text.assign(reinterpret_cast<const char*>(payload), count);
      return text;
    }
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      char32_t unit = static_cast<char32_t>(readBigEndian(object.payload + 2 * i, 2));
      if (unit >= 0xDC00 && unit <= 0xDFFF) failAt(object, "Its UTF-16 string holds an unpaired low surrogate.");
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        const auto next = i + 1 < count ? static_cast<char32_t>(readBigEndian(object.payload + 2 * (i + 1), 2)) : 0;
        if (next < 0xDC00 || next > 0xDFFF) failAt(object, "Its UTF-16 string holds an unpaired high surrogate.");
        unit = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      }
      appendUtf8(text, unit);
    }
    return text;
  }

  std::span<const std::uint8_t> bytes_;
  BinaryPropertyListLimits limits_;
  // The limits that apply to this input: the caller's ceilings or, when lower, the bounds that
  // follow from its size.
  std::uint64_t maxNodes_;
  std::uint64_t maxContentBytes_;
  unsigned offsetSize_ = 0;
  unsigned refSize_ = 0;
  std::uint64_t objectCount_ = 0;
  std::uint64_t topObject_ = 0;
  std::size_t offsetTable_ = 0;
  std::vector<Measure> measures_;
  std::vector<Step> steps_;
  bool describingPath_ = false;
};

}  // namespace

Value BinaryPropertyList::decode(std::span<const std::uint8_t> bytes, const BinaryPropertyListLimits& limits) {
  return Reader(bytes, limits).read();
}

}  // namespace platform

/*
 * Reads XML property lists with libplist and copies the parsed nodes into a platform::Value that
 * no longer depends on them. looksLikeXml() only inspects the leading bytes to help choose a
 * parser; decode() parses everything and has convert() walk the tree recursively. The tree is
 * owned by decode() and released even when the walk throws, and the children convert() visits are
 * borrowed from it, while key texts, data bytes and dictionary iterators are separate allocations
 * it must free itself.
 */
#include "Orvin2PanelUI/CoreServices/PrintLibrary/XmlPropertyList.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "Platform/Coding/CodingError.h"

namespace orvin2 {

namespace {

// Bounds the recursion of convert(), so a deeply nested file ends in a DecodingError and not in an
// exhausted stack. The root counts as 0, so a node at depth 512 is still read and one at 513 is
// refused.
constexpr std::size_t kMaxDepth = 512;

// plist_free() releases a node with all its children, so only a root may be held this way; owning
// a child as well would free it twice.
struct PlistFree {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using OwnedPlist = std::unique_ptr<void, PlistFree>;

// A text libplist allocated, freed with free().
std::string takeText(char* text) {
  std::string result = text != nullptr ? std::string(text) : std::string();
  std::free(text);
  return result;
}

platform::DecodingError corrupted(std::string reason) {
  return platform::DecodingError::dataCorrupted({},
                                                "The given data was not a valid property list. " + std::move(reason));
}

platform::Value convert(plist_t node, std::size_t depth) {
  if (depth > kMaxDepth) throw corrupted("It nests deeper than " + std::to_string(kMaxDepth) + " levels.");
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t flag = 0;
      plist_get_bool_val(node, &flag);
      return platform::Value(flag != 0);
    }
    case PLIST_UINT: {
      std::uint64_t bits = 0;
      plist_get_uint_val(node, &bits);
      // The cast keeps the bit pattern, which is how negative integers come through:
      // 18446744073709551615 becomes -1.
      return platform::Value(static_cast<std::int64_t>(bits));
    }
    case PLIST_REAL: {
      double real = 0;
      plist_get_real_val(node, &real);
      return platform::Value(real);
    }
    case PLIST_STRING: {
      // By pointer and length: the copying getter stops the process on a string that holds a NUL
      // byte (no XML may, yet a file another tool wrote can). The parser keeps nothing after one, so
      // the text ends there, as a key's does.
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return platform::Value(text != nullptr ? std::string(text, ::strnlen(text, static_cast<std::size_t>(length)))
                                             : std::string());
    }
    case PLIST_KEY: {
      char* text = nullptr;
      plist_get_key_val(node, &text);
      return platform::Value(takeText(text));
    }
    case PLIST_DATA: {
      char* bytes = nullptr;
      std::uint64_t length = 0;
      plist_get_data_val(node, &bytes, &length);
      // Copies the range before the buffer is freed; a null buffer with length 0 gives empty data.
      platform::Data data(reinterpret_cast<const std::uint8_t*>(bytes),
                          reinterpret_cast<const std::uint8_t*>(bytes) + length);
      std::free(bytes);
      return platform::Value(std::move(data));
    }
    case PLIST_DATE: {
      std::int32_t seconds = 0;
      std::int32_t microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      // Joins both parts into fractional seconds: 10 seconds and 500000 microseconds give 10.5.
      return platform::Value(platform::Date{static_cast<double>(seconds) + microseconds / 1e6});
    }
    case PLIST_ARRAY: {
      platform::Array array;
      const std::uint32_t count = plist_array_get_size(node);
      array.reserve(count);
      for (std::uint32_t i = 0; i < count; ++i) array.push_back(convert(plist_array_get_item(node, i), depth + 1));
      return platform::Value(std::move(array));
    }
    case PLIST_DICT: {
      platform::Dictionary dictionary;
      plist_dict_iter iterator = nullptr;
      plist_dict_new_iter(node, &iterator);
      for (;;) {
        char* key = nullptr;
        plist_t member = nullptr;
        plist_dict_next_item(node, iterator, &key, &member);
        // A null member marks the end of the dictionary.
        if (member == nullptr) {
          std::free(key);
          break;
        }
        std::string name = takeText(key);
        try {
          dictionary.set(std::move(name), convert(member, depth + 1));
        } catch (...) {
          // The iterator is a plain allocation with no owner, so it would leak if a nested value
          // threw on its way through here.
          std::free(iterator);
          throw;
        }
      }
      std::free(iterator);
      return platform::Value(std::move(dictionary));
    }
    default:
      // One such value at any depth rejects the whole document, as no level of the recursion
      // swallows the exception.
      throw corrupted("It holds a value of a kind that cannot be read.");
  }
}

}  // namespace

bool XmlPropertyList::looksLikeXml(std::string_view bytes) {
  // A UTF-8 byte order mark may come before the white space: the mark, a newline and "<plist"
  // still count as XML. Only this function's own view is shortened.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  while (!bytes.empty() &&
         (bytes.front() == ' ' || bytes.front() == '\t' || bytes.front() == '\r' || bytes.front() == '\n')) {
    bytes.remove_prefix(1);
  }
  return bytes.starts_with("<?xml") || bytes.starts_with("<!DOCTYPE plist") || bytes.starts_with("<plist");
}

platform::Value XmlPropertyList::decode(std::string_view bytes) {
  // libplist takes a 32-bit length. Without this check the cast below would wrap, and 4294967297
  // bytes would be parsed as 1.
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) throw corrupted("It is too large.");
  plist_t root = nullptr;
  // Failure is recognised by the root staying null, which is why it is initialised above.
  plist_from_xml(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  if (root == nullptr) throw corrupted("It is not a readable XML property list.");
  const OwnedPlist owned(root);
  return convert(root, 0);
}

}  // namespace orvin2

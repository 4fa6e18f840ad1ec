// HostilePropertyLists: small binary property lists crafted to make a reader spend far more memory
// than their size, as a peer on the panel socket could send them: object tables whose references
// point at the same big container or the same long string many times, and counts that claim more
// than the file holds. Every one must be refused with a decoding error, cheaply.
//
// Shared by the property-list reader's tests and the panel kit's codec tests; the same bytes are
// seeds of the property-list and panel-body fuzz corpora (fuzz/Coding/bplist-corpus,
// fuzz/Kit/body-corpus, files named "hostile-<name>.bplist"; write them again after changing a
// list here).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct HostilePropertyList {
  std::string name;  // also the seed's file name
  std::string what;  // what it claims and what it would have cost
  std::vector<std::uint8_t> bytes;
};

namespace hostile {

using Bytes = std::vector<std::uint8_t>;

inline void appendBigEndian(Bytes& out, std::uint64_t value, unsigned width) {
  for (unsigned i = width; i-- > 0;) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The marker of a sized object and its count (an integer object after the marker from 15 on).
inline Bytes markerAndCount(std::uint8_t type, std::uint64_t count) {
  if (count < 15) return {static_cast<std::uint8_t>(type | count)};
  Bytes out = {static_cast<std::uint8_t>(type | 0x0F), 0x13};
  appendBigEndian(out, count, 8);
  return out;
}

// A container of 1-byte references: an array of `refs`, or a dictionary whose `refs` are every key
// then every value.
inline Bytes container(std::uint8_t type, const std::vector<std::uint64_t>& refs) {
  Bytes out = markerAndCount(type, type == 0xD0 ? refs.size() / 2 : refs.size());
  for (const auto ref : refs) out.push_back(static_cast<std::uint8_t>(ref));
  return out;
}

inline Bytes array(const std::vector<std::uint64_t>& refs) { return container(0xA0, refs); }
inline Bytes dictionary(const std::vector<std::uint64_t>& refs) { return container(0xD0, refs); }

inline Bytes ascii(const std::string& text) {
  Bytes out = markerAndCount(0x50, text.size());
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

// Header, `objects` in order (object 0 is the top), a 2-byte offset table and the trailer with
// 1-byte references; `claimedObjects` replaces the true object count when given.
inline Bytes file(const std::vector<Bytes>& objects, std::uint64_t claimedObjects = 0) {
  Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
  std::vector<std::uint64_t> offsets;
  for (const auto& object : objects) {
    offsets.push_back(out.size());
    out.insert(out.end(), object.begin(), object.end());
  }
  const std::uint64_t offsetTable = out.size();
  for (const auto offset : offsets) appendBigEndian(out, offset, 2);
  out.insert(out.end(), 6, 0);
  out.push_back(2);  // offset size
  out.push_back(1);  // reference size
  appendBigEndian(out, claimedObjects != 0 ? claimedObjects : objects.size(), 8);
  appendBigEndian(out, 0, 8);
  appendBigEndian(out, offsetTable, 8);
  return out;
}

// Arrays at objects first..first+levels-1, each holding `fanOut` references to the next, the last
// to object `leaf`: the first expands into about fanOut^levels values.
inline void appendFanOutChain(std::vector<Bytes>& objects, std::uint64_t levels, std::uint64_t fanOut,
                              std::uint64_t leaf) {
  const std::uint64_t first = objects.size();
  for (std::uint64_t level = 0; level < levels; ++level) {
    const std::uint64_t next = level + 1 < levels ? first + level + 1 : leaf;
    objects.push_back(array(std::vector<std::uint64_t>(fanOut, next)));
  }
}

}  // namespace hostile

inline std::vector<HostilePropertyList> hostilePropertyLists() {
  using namespace hostile;
  std::vector<HostilePropertyList> lists;

  // {"a": C, "b": C}, C six levels of 14-fold arrays over `true`: 16.2 million values, just under
  // an absolute ceiling of 16 Mi, from 160 bytes; built, some 620 MiB of values.
  {
    std::vector<Bytes> objects = {dictionary({1, 2, 3, 3}), ascii("a"), ascii("b")};
    appendFanOutChain(objects, 6, 14, 9);
    objects.push_back({0x09});
    lists.push_back({"shared-arrays", "16.2 million values through six levels of shared arrays", file(objects)});
  }

  // {"name": B, "a": C, "b": C}: B is 60 references to an array of 1,000 references to 4,000 bytes
  // of data (240 MB of data), C the chain above; about 5 KB in all.
  {
    std::vector<Bytes> objects = {dictionary({1, 2, 3, 4, 6, 6}), ascii("name"), ascii("a"), ascii("b")};
    objects.push_back(array(std::vector<std::uint64_t>(60, 5)));     // 4: B
    objects.push_back(array(std::vector<std::uint64_t>(1000, 12)));  // 5: A
    appendFanOutChain(objects, 6, 14, 13);                            // 6..11: C
    Bytes data = markerAndCount(0x40, 4000);
    data.insert(data.end(), 4000, 0x55);
    objects.push_back(data);    // 12
    objects.push_back({0x09});  // 13
    lists.push_back({"shared-data", "240 MB of data and 16.2 million values from 5 KB", file(objects)});
  }

  // [S, S, ... 2,000 times], S a 3,000-character string: 6 MB of text from 5 KB.
  {
    std::vector<Bytes> objects = {array(std::vector<std::uint64_t>(2000, 1)), ascii(std::string(3000, 'x'))};
    lists.push_back({"shared-string", "6 MB of text from one string referenced 2,000 times", file(objects)});
  }

  // Counts that claim more than the bytes can hold; nothing may be reserved on their strength.
  {
    Bytes claim = markerAndCount(0xA0, std::uint64_t{1} << 32);
    claim.push_back(1);
    lists.push_back({"array-claims-4-giga-elements", "an array of 2^32 elements in a few bytes",
                     file({claim, {0x09}})});
  }
  {
    Bytes claim = markerAndCount(0xD0, std::uint64_t{1} << 28);
    claim.insert(claim.end(), {1, 2});
    lists.push_back({"dictionary-claims-256-mega-entries", "a dictionary of 2^28 entries in a few bytes",
                     file({claim, ascii("k"), {0x09}})});
  }
  {
    Bytes claim = markerAndCount(0x40, std::uint64_t{1} << 40);
    lists.push_back({"data-claims-a-terabyte", "2^40 bytes of data in a few bytes", file({claim})});
  }
  lists.push_back({"trailer-claims-2-giga-objects", "an object count of 2^31 in a file of 43 bytes",
                   file({{0x09}}, std::uint64_t{1} << 31)});
  return lists;
}

}  // namespace testsupport

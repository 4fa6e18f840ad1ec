// CodingBench: how fast the coding layer turns a realistic document into bytes and back, with
// nlohmann's own DOM parser and writer timed on the same text in the same run as the reference
// (the JSON reader is built on nlohmann's SAX parser, so its SAX pass alone is timed too: the floor
// no reader built on it can beat), and libplist's binary reader and writer timed on the same
// binary property list as the reference for ours.
//
// The document is generated here and is the same on every run: a session of 2,000 track records
// with plain and non-ASCII strings, strings that need escaping, paths (whose slashes the writer
// escapes), integers, reals with full precision, a date, a nested dictionary, an array of strings
// and an array of nested records. Before anything is timed the document is checked to survive the
// JSON and the binary property list round trips and keyed decoding unchanged, so every benchmark
// measures work that gives the right answer.
//
// Every benchmark reports bytes per second: the bytes of the text or file it reads or writes, and
// for the keyed coding steps, which never see bytes, the bytes of the document's JSON text, so the
// rows compare. Records per second are reported where records are decoded or encoded.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <plist/plist.h>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Coding/Value.h"

namespace {

using platform::Decoder;
using platform::KeyedEncoder;
using platform::Value;

constexpr std::size_t kTrackCount = 2000;

// ---------------------------------------------------------------------------------------------
// The records, written the way the system's own records are: decode from a Decoder, encode
// through a KeyedEncoder, equality over every field.

struct Colour {
  double red = 0;
  double green = 0;
  double blue = 0;

  static Colour decode(const Decoder& d) {
    d.container();
    return Colour{d.decode<double>("red"), d.decode<double>("green"), d.decode<double>("blue")};
  }
  Value encode() const { return KeyedEncoder().encode("red", red).encode("green", green).encode("blue", blue).value(); }
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct Marker {
  std::string name;
  double start = 0;  // seconds from the session start
  int kind = 0;

  static Marker decode(const Decoder& d) {
    d.container();
    return Marker{d.decode<std::string>("name"), d.decode<double>("start"), d.decode("kind", 0)};
  }
  Value encode() const { return KeyedEncoder().encode("name", name).encode("start", start).encode("kind", kind).value(); }
  friend bool operator==(const Marker&, const Marker&) = default;
};

struct Track {
  std::int64_t id = 0;
  std::string identifier;
  std::string name;
  std::string file;
  std::optional<std::string> comment;  // absent from the document when empty
  double gain = 0;
  bool muted = false;
  std::uint64_t sampleCount = 0;
  platform::Date created;
  Colour colour;
  std::vector<std::string> tags;
  std::vector<Marker> markers;

  static Track decode(const Decoder& d) {
    d.container();
    Track t;
    t.id = d.decode<std::int64_t>("id");
    t.identifier = d.decode<std::string>("identifier");
    t.name = d.decode<std::string>("name");
    t.file = d.decode<std::string>("file");
    t.comment = d.decodeIfPresent<std::string>("comment");
    t.gain = d.decode("gain", 0.0);
    t.muted = d.decode("muted", false);
    t.sampleCount = d.decode<std::uint64_t>("sampleCount");
    t.created = d.decode<platform::Date>("created");
    t.colour = d.decode<Colour>("colour");
    t.tags = d.decode("tags", std::vector<std::string>{});
    t.markers = d.decode("markers", std::vector<Marker>{});
    return t;
  }
  Value encode() const {
    return KeyedEncoder()
        .encode("id", id)
        .encode("identifier", identifier)
        .encode("name", name)
        .encode("file", file)
        .encodeIfPresent("comment", comment)
        .encode("gain", gain)
        .encode("muted", muted)
        .encode("sampleCount", sampleCount)
        .encode("created", created)
        .encode("colour", colour)
        .encode("tags", tags)
        .encode("markers", markers)
        .value();
  }
  friend bool operator==(const Track&, const Track&) = default;
};

struct Session {
  int formatVersion = 0;
  std::string name;
  int sampleRate = 0;
  std::vector<Track> tracks;

  static Session decode(const Decoder& d) {
    d.container();
    return Session{d.decode<int>("formatVersion"), d.decode<std::string>("name"), d.decode<int>("sampleRate"),
                   d.decode<std::vector<Track>>("tracks")};
  }
  Value encode() const {
    return KeyedEncoder()
        .encode("formatVersion", formatVersion)
        .encode("name", name)
        .encode("sampleRate", sampleRate)
        .encode("tracks", tracks)
        .value();
  }
  friend bool operator==(const Session&, const Session&) = default;
};

// ---------------------------------------------------------------------------------------------
// The generated document

constexpr std::array<std::string_view, 12> kTrackNames = {
    "Kick In", "Snare Top", "Bässe DI", "Überhall L", "Chœur", "ボーカル",
    "Гитара", "🎸 Lead", "Señal 2", "Flûte alto", "Room \"far\"", "Pad\tStrings",
};
constexpr std::array<std::string_view, 8> kTags = {
    "drums", "vocals", "stem", "print", "mono", "stereo", "bus", "ausgewählt",
};
constexpr std::array<std::string_view, 6> kMarkerNames = {
    "Intro", "Verse 2", "Chorus", "Bridge – alt", "Solo 🎺", "Outro",
};

// Deterministic draws: mt19937_64's sequence is fixed by the standard, and the arithmetic below
// avoids the distributions, whose output is not.
class Draws {
 public:
  std::uint64_t next() { return engine_(); }
  std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_{20240611};
};

std::string identifierText(Draws& draws) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  const std::uint64_t halves[2] = {draws.next(), draws.next()};
  for (int digit = 0; digit < 32; ++digit) {
    if (digit == 8 || digit == 12 || digit == 16 || digit == 20) text += '-';
    text += kHex[(halves[digit / 16] >> (4 * (digit % 16))) & 0xF];
  }
  return text;
}

Track makeTrack(Draws& draws, std::size_t index) {
  Track t;
  t.id = static_cast<std::int64_t>(1000 + index);
  t.identifier = identifierText(draws);
  t.name = std::string(kTrackNames[index % kTrackNames.size()]) + " " + std::to_string(index / kTrackNames.size() + 1);
  t.file = "/home/engineer/Sessions/Album — Mixdown/Audio Files/" + t.name + ".wav";
  if (index % 3 == 0) t.comment = "Take " + std::to_string(index % 7 + 1) + " \"keeper\"\nre-amped, ±2 dB";
  t.gain = draws.unit() * 24.0 - 18.0;
  t.muted = index % 11 == 0;
  t.sampleCount = 48000 * (60 + draws.below(300)) + draws.below(48000);
  t.created = platform::Date{7.3e8 + static_cast<double>(index) * 13.7 + draws.unit()};
  t.colour = Colour{draws.unit(), draws.unit(), draws.unit()};
  const std::size_t tagCount = 1 + draws.below(4);
  for (std::size_t i = 0; i < tagCount; ++i) t.tags.emplace_back(kTags[draws.below(kTags.size())]);
  const std::size_t markerCount = draws.below(6);
  for (std::size_t i = 0; i < markerCount; ++i) {
    t.markers.push_back(Marker{std::string(kMarkerNames[draws.below(kMarkerNames.size())]),
                               static_cast<double>(draws.below(48000 * 300)) / 48000.0, static_cast<int>(i % 4)});
  }
  return t;
}

Session makeSession() {
  Draws draws;
  Session session{3, "Album — Mixdown", 48000, {}};
  session.tracks.reserve(kTrackCount);
  for (std::size_t i = 0; i < kTrackCount; ++i) session.tracks.push_back(makeTrack(draws, i));
  return session;
}

// libplist's tree of a document.
struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistTree = std::unique_ptr<void, PlistFree>;

PlistTree libplistRead(const platform::Data& bytes) {
  plist_t node = nullptr;
  plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &node);
  if (node == nullptr) throw std::logic_error("libplist cannot read the binary property list");
  return PlistTree(node);
}

platform::Data libplistWrite(plist_t node) {
  char* bytes = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(node, &bytes, &length);
  platform::Data written(bytes, bytes + length);
  plist_to_bin_free(bytes);
  return written;
}

// Value equality, except that dates may differ by less than a microsecond: libplist keeps dates as
// whole microseconds.
bool sameUpToMicroseconds(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::date:
      return std::fabs(a.dateIf()->secondsSinceReferenceDate - b.dateIf()->secondsSinceReferenceDate) < 1e-6;
    case Value::Kind::array: {
      const auto& x = *a.arrayIf();
      const auto& y = *b.arrayIf();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (!sameUpToMicroseconds(x[i], y[i])) return false;
      }
      return true;
    }
    case Value::Kind::dictionary: {
      const auto& x = *a.dictionaryIf();
      const auto& y = *b.dictionaryIf();
      if (x.size() != y.size()) return false;
      for (const auto& [key, value] : x) {
        const Value* other = y.find(key);
        if (other == nullptr || !sameUpToMicroseconds(value, *other)) return false;
      }
      return true;
    }
    default: return a == b;
  }
}

// The document in every form the benchmarks start from, built once and never changed.
struct Corpus {
  Session session;
  Value document;
  std::string json;
  platform::Data bplist;
  nlohmann::json nlohmannDocument;
  PlistTree libplistDocument;

  Corpus()
      : session(makeSession()),
        document(session.encode()),
        json(platform::JsonCoding::write(document)),
        bplist(platform::BinaryPropertyList::encode(document)),
        nlohmannDocument(nlohmann::json::parse(json)),
        libplistDocument(libplistRead(bplist)) {
    // A benchmark of a wrong answer measures nothing: stop before timing anything.
    if (platform::decodeValue<Session>(platform::JsonCoding::read(json)) != session) {
      throw std::logic_error("the document does not survive a JSON round trip");
    }
    if (platform::BinaryPropertyList::decode(bplist) != document) {
      throw std::logic_error("the document does not survive a binary property list round trip");
    }
    // libplist does the same work: it reads our file whole and writes one our reader reads back as
    // the document.
    if (!sameUpToMicroseconds(platform::BinaryPropertyList::decode(libplistWrite(libplistDocument.get())),
                              document)) {
      throw std::logic_error("libplist does not read and write the document whole");
    }
  }
};

const Corpus& corpus() {
  static const Corpus instance;
  return instance;
}

void reportBytes(benchmark::State& state, std::size_t bytesPerIteration) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytesPerIteration));
}

void reportRecords(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTrackCount));
}

// A SAX handler that keeps nothing: nlohmann's tokenizer and parser with no tree built.
struct DiscardingSax {
  using json = nlohmann::json;
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(json::number_integer_t) { return true; }
  bool number_unsigned(json::number_unsigned_t) { return true; }
  bool number_float(json::number_float_t, const json::string_t&) { return true; }
  bool string(json::string_t&) { return true; }
  bool binary(json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(json::string_t&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t, const std::string&, const json::exception&) { return false; }
};

// ---------------------------------------------------------------------------------------------
// JSON reading

void JsonCoding_read(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    Value value = platform::JsonCoding::read(c.json);
    benchmark::DoNotOptimize(value);
  }
  reportBytes(state, c.json.size());
}

void nlohmann_json_parse(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    nlohmann::json value = nlohmann::json::parse(c.json);
    benchmark::DoNotOptimize(value);
  }
  reportBytes(state, c.json.size());
}

// Keeps member order, as the value tree does.
void nlohmann_ordered_json_parse(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(c.json);
    benchmark::DoNotOptimize(value);
  }
  reportBytes(state, c.json.size());
}

void nlohmann_sax_parse_only(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    DiscardingSax sax;
    bool parsed = nlohmann::json::sax_parse(c.json, &sax);
    benchmark::DoNotOptimize(parsed);
  }
  reportBytes(state, c.json.size());
}

// ---------------------------------------------------------------------------------------------
// JSON writing

void JsonCoding_write(benchmark::State& state) {
  const Corpus& c = corpus();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = platform::JsonCoding::write(c.document);
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  reportBytes(state, size);
}

void nlohmann_json_dump(benchmark::State& state) {
  const Corpus& c = corpus();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = c.nlohmannDocument.dump();
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  reportBytes(state, size);
}

// ---------------------------------------------------------------------------------------------
// Binary property lists

void BinaryPropertyList_encode(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    platform::Data bytes = platform::BinaryPropertyList::encode(c.document);
    benchmark::DoNotOptimize(bytes);
  }
  reportBytes(state, c.bplist.size());
}

void BinaryPropertyList_decode(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    Value value = platform::BinaryPropertyList::decode(c.bplist);
    benchmark::DoNotOptimize(value);
  }
  reportBytes(state, c.bplist.size());
}

// The references: libplist reading the same file into its own tree (freed each time, as the value
// tree is) and writing its tree of the same document.
void libplist_from_bin(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    PlistTree tree = libplistRead(c.bplist);
    benchmark::DoNotOptimize(tree);
  }
  reportBytes(state, c.bplist.size());
}

void libplist_to_bin(benchmark::State& state) {
  const Corpus& c = corpus();
  std::size_t size = 0;
  for (auto _ : state) {
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(c.libplistDocument.get(), &bytes, &length);
    size = length;
    benchmark::DoNotOptimize(bytes);
    plist_to_bin_free(bytes);
  }
  reportBytes(state, size);
}

// ---------------------------------------------------------------------------------------------
// Keyed coding of the records

void Decoder_records(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    Session session = platform::decodeValue<Session>(c.document);
    benchmark::DoNotOptimize(session);
  }
  reportBytes(state, c.json.size());
  reportRecords(state);
}

void KeyedEncoder_records(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    Value value = c.session.encode();
    benchmark::DoNotOptimize(value);
  }
  reportBytes(state, c.json.size());
  reportRecords(state);
}

// What loading a stored document costs a caller: text to records.
void JsonText_to_records(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    Session session = platform::decodeValue<Session>(platform::JsonCoding::read(c.json));
    benchmark::DoNotOptimize(session);
  }
  reportBytes(state, c.json.size());
  reportRecords(state);
}

BENCHMARK(JsonCoding_read)->Unit(benchmark::kMicrosecond);
BENCHMARK(nlohmann_json_parse)->Unit(benchmark::kMicrosecond);
BENCHMARK(nlohmann_ordered_json_parse)->Unit(benchmark::kMicrosecond);
BENCHMARK(nlohmann_sax_parse_only)->Unit(benchmark::kMicrosecond);
BENCHMARK(JsonCoding_write)->Unit(benchmark::kMicrosecond);
BENCHMARK(nlohmann_json_dump)->Unit(benchmark::kMicrosecond);
BENCHMARK(BinaryPropertyList_encode)->Unit(benchmark::kMicrosecond);
BENCHMARK(libplist_to_bin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BinaryPropertyList_decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(libplist_from_bin)->Unit(benchmark::kMicrosecond);
BENCHMARK(Decoder_records)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyedEncoder_records)->Unit(benchmark::kMicrosecond);
BENCHMARK(JsonText_to_records)->Unit(benchmark::kMicrosecond);

}  // namespace

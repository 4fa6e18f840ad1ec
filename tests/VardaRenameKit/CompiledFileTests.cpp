/*
 * Checks the compiled knowledge base from its bytes up to the cache that stores them. A one-entry
 * JSON is compiled to a layout known byte for byte, and damage at chosen offsets then shows what
 * the reader refuses. The cache tests cover file names, replacement and the choice of folder. The
 * last group builds whole knowledge bases over a temporary cache folder and tells from the cache
 * outcome whether the JSON was compiled or a stored file was used. The digest in the header
 * belongs to the JSON and not to the compiled bytes, so it cannot reveal damaged tables; the
 * reader has to check the structure itself.
 */
#include "VardaRenameKit/CompiledKB.h"
#include "VardaRenameKit/KBBinaryFormat.h"
#include "VardaRenameKit/KBCache.h"
#include "VardaRenameKit/KnowledgeBase.h"
#include "VardaRenameKit/VardaClassifier.h"

#include "RenameTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace varda::rename {
namespace {

using test::bytesOf;
using test::TemporaryFolder;

// The offsets in the tests below follow from this exact text; a change to it moves the sections
// and alters the digest.
constexpr std::string_view kPianoJson =
    R"({"version":7,"instruments":[{"category":"keys","instrument":"Piano","keep":"piano"}],"generalInfo":[]})";

std::vector<std::uint8_t> digestOf(std::string_view json) { return KnowledgeBase::sha256(bytesOf(json)); }

std::vector<std::uint8_t> compilePiano() { return KnowledgeBase::compile(kPianoJson, digestOf(kPianoJson)); }

// The offset counts bytes, not values, and four bytes must follow it.
std::uint32_t u32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  return KBBinaryFormat::readU32(bytes.data() + offset);
}

void putU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  // Writes the low byte first, so 0x80000000 is stored as 00 00 00 80.
  for (int i = 0; i < 4; ++i) bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Without a digest the file is judged by its structure alone; with one, the digest in its header
// must match too.
std::optional<CompiledKB> read(std::vector<std::uint8_t> bytes, std::optional<std::vector<std::uint8_t>> digest) {
  if (!digest) return CompiledKB::validating(ByteBlob::fromBytes(std::move(bytes)), std::nullopt);
  return CompiledKB::validating(ByteBlob::fromBytes(std::move(bytes)), std::span<const std::uint8_t>(*digest));
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Truncating matters when a longer file is already there, since its tail would otherwise remain.
  // The stream closes on return, so callers can read the file at once.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(CompiledFileTest, OneEntryKnowledgeBaseCompilesToTheGoldenLayout) {
  const auto bytes = compilePiano();
  ASSERT_EQ(bytes.size(), 1134u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VRKB");
  EXPECT_EQ(u32(bytes, 4), 3u);
  EXPECT_EQ(u32(bytes, 8), 7u);
  EXPECT_EQ(u32(bytes, 12), 1134u);
  const auto digest = digestOf(kPianoJson);
  EXPECT_TRUE(std::equal(digest.begin(), digest.end(), bytes.begin() + 16));

  // The header is 16 bytes, a 32-byte digest and ten pairs of offset and count, which ends at 48 +
  // 80 = 128. "piano" needs 6 states of 37 columns, so section 0 has 222 values of four bytes and
  // ends at 128 + 888 = 1016. Failure links take 6 values and output offsets 7, one more than the
  // states. Section 8 holds one 28-byte record, from 1092 to 1120, and section 9 counts the 14
  // bytes of the string pool.
  const std::uint32_t offsets[] = {128, 1016, 1040, 1068, 1072, 1076, 1080, 1088, 1092, 1120};
  const std::uint32_t counts[] = {222, 6, 7, 1, 1, 1, 2, 1, 1, 14};
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(u32(bytes, 48 + 8 * i), offsets[i]) << "section " << i;
    EXPECT_EQ(u32(bytes, 52 + 8 * i), counts[i]) << "section " << i;
  }
  // The outputs of state s lie between offset s and offset s + 1. Only the last state, 5, ends a
  // pattern, so just the closing offset is 1.
  for (std::size_t s = 0; s < 7; ++s) EXPECT_EQ(u32(bytes, 1040 + 4 * s), s == 6 ? 1u : 0u);
  EXPECT_EQ(u32(bytes, 1068), 0u);  // output data: pattern 0
  EXPECT_EQ(u32(bytes, 1072), 5u);  // pattern length
  EXPECT_EQ(u32(bytes, 1076), 1u);  // category count
  EXPECT_EQ(u32(bytes, 1080), 0u);  // owner offsets 0, 1
  EXPECT_EQ(u32(bytes, 1084), 1u);
  // The lowest bit marks the canonical form and the bits above it hold the entry: 0 × 2 + 1 = 1.
  EXPECT_EQ(u32(bytes, 1088), 1u);  // packed owner: entry 0, canonical
  const std::vector<std::uint8_t> recordHead(bytes.begin() + 1092, bytes.begin() + 1096);
  EXPECT_EQ(recordHead, (std::vector<std::uint8_t>{0x00, 0xFF, 0x00, 0x00}));
  // Offset and length of the category, the keep word and the instrument within the pool: "KEYS" at
  // 0, "piano" at 4 and "Piano" at 9. Strings that differ only in case are stored separately.
  const std::uint32_t fields[] = {0, 4, 4, 5, 9, 5};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(u32(bytes, 1096 + 4 * i), fields[i]);
  EXPECT_EQ(std::string(bytes.begin() + 1120, bytes.end()), "KEYSpianoPiano");

  const auto compiled = read(bytes, digest);
  ASSERT_TRUE(compiled);
  EXPECT_EQ(compiled->version, 7);
  EXPECT_EQ(compiled->automaton.nodeCount(), 6);
  ASSERT_EQ(compiled->entries.size(), 1u);
  EXPECT_EQ(compiled->entries[0], (KBEntry{0, EntryKind::instrument, "KEYS", "Piano", "piano", std::nullopt, false}));
  EXPECT_EQ(compiled->patternOwners, (std::vector<std::vector<FormOwner>>{{FormOwner{0, true}}}));
}

// The header digest stays intact in these cases and still matches, so the structural checks alone
// must refuse the files.
TEST(CompiledFileTest, ReaderRejectsDamagedFiles) {
  const auto good = compilePiano();
  const auto digest = digestOf(kPianoJson);
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // Most values lie just past a limit. With 6 states the highest valid transition is 5, so 6 is
  // refused; owner 3 means entry 1, and only entry 0 exists. A pool moved to 1124 would end at
  // 1138, beyond the 1134 bytes. Two cases aim at 32-bit arithmetic: 0x80000000 records of 28
  // bytes come to 0 once wrapped, and a keep word at 4 with length 0xFFFFFFFF would end at 3. 0xC3
  // opens a two-byte UTF-8 sequence that the following "E" does not continue.
  const Case cases[] = {
      {"shorter than a header", [](auto& b) { b.resize(127); }},
      {"shortened by one byte", [](auto& b) { b.pop_back(); }},
      {"wrong magic", [](auto& b) { b[0] = 'X'; }},
      {"other format version", [](auto& b) { putU32(b, 4, 2); }},
      {"transition to nodeCount", [](auto& b) { putU32(b, 128, 6); }},
      {"negative failure link", [](auto& b) { putU32(b, 1016 + 4, 0xFFFFFFFF); }},
      {"output offsets falling", [](auto& b) { putU32(b, 1040 + 4 * 3, 1); }},
      {"output of a pattern that does not exist", [](auto& b) { putU32(b, 1068, 1); }},
      {"negative pattern length", [](auto& b) { putU32(b, 1072, 0xFFFFFFFF); }},
      {"section past the end", [](auto& b) { putU32(b, 48 + 8 * 9, 1124); }},
      {"misaligned section", [](auto& b) { putU32(b, 48 + 8 * 3, 1069); }},
      {"section count wrapping 32 bits", [](auto& b) { putU32(b, 52 + 8 * 8, 0x80000000u); }},
      {"owner of a missing entry", [](auto& b) { putU32(b, 1088, 3); }},
      {"entry kind 3", [](auto& b) { b[1092] = 3; }},
      {"option 4", [](auto& b) { b[1093] = 4; }},
      {"category outside the pool", [](auto& b) { putU32(b, 1096, 12); }},
      {"keep length wrapping 32 bits", [](auto& b) { putU32(b, 1096 + 12, 0xFFFFFFFF); }},
      {"string that is not UTF-8", [](auto& b) { b[1120] = 0xC3; }},
  };
  // The undamaged file must be accepted first, or the refusals below would prove nothing.
  ASSERT_TRUE(read(good, digest));
  for (const auto& c : cases) {
    // Each case starts from a fresh copy, so a refusal comes from that one change.
    auto bytes = good;
    c.damage(bytes);
    EXPECT_FALSE(read(bytes, digest)) << c.what;
  }
}

TEST(CompiledFileTest, DigestMustMatchExactly) {
  const auto bytes = compilePiano();
  auto digest = digestOf(kPianoJson);
  EXPECT_TRUE(read(bytes, digest));
  EXPECT_TRUE(read(bytes, std::nullopt));
  auto other = digest;
  other[31] ^= 1;
  EXPECT_FALSE(read(bytes, other));
  // A digest cut to 31 bytes and one with an extra byte both agree with the file as far as they
  // overlap, so the lengths have to be compared as well.
  EXPECT_FALSE(read(bytes, std::vector<std::uint8_t>(digest.begin(), digest.begin() + 31)));
  auto longer = digest;
  longer.push_back(0);
  EXPECT_FALSE(read(bytes, longer));
}

// A match reported by a state must fit in the state's depth, or its start falls before the name.
TEST(CompiledFileTest, ReaderRejectsPatternsLongerThanTheirStateDepth) {
  // A match starts at its end minus the pattern length. "piano" ending at byte 5 with a claimed
  // length of 6 would start at -1.
  auto bytes = compilePiano();
  putU32(bytes, 1072, 6);  // "piano" claims 6 bytes while its state is 5 deep
  EXPECT_FALSE(read(bytes, std::nullopt));
  // The largest positive 32-bit value passes a check for negative lengths, so only the comparison
  // with the depth can refuse it.
  putU32(bytes, 1072, 0x7FFFFFFF);
  EXPECT_FALSE(read(bytes, std::nullopt));
  putU32(bytes, 1072, 4);  // shorter is harmless: the match starts later
  EXPECT_TRUE(read(bytes, std::nullopt));
}

TEST(CompiledFileTest, ReaderRejectsTablesThatAreNotATrie) {
  const auto good = compilePiano();
  // State 1 is "p", 2 "pi", 3 "pia": row s starts at 128 + 148 × s; "a" is column 0.
  auto secondEdge = good;
  // In a trie each state has one parent, which gives it one depth. With two ways in, state 2 would
  // have depth 1 by one path and 2 by the other.
  putU32(secondEdge, 128, 2);  // root --a--> state 2, which "p i" also reaches
  EXPECT_FALSE(read(secondEdge, std::nullopt));
  auto deeperFailure = good;
  // A failure link must lead to a shallower state, so that following the links ends at the root.
  // This one goes from depth 2 to depth 3.
  putU32(deeperFailure, 1016 + 4 * 2, 3);  // "pi" failing to "pia"
  EXPECT_FALSE(read(deeperFailure, std::nullopt));
  auto failureCycle = good;
  putU32(failureCycle, 1016 + 4 * 1, 2);  // "p" failing to "pi", which fails back to the root
  EXPECT_FALSE(read(failureCycle, std::nullopt));
}

TEST(CompiledFileTest, InstrumentAbsentAndEmptyAreKeptApartAndStringsAreShared) {
  const std::string json = R"({"version":1,"instruments":[
      {"category":"Drums","keep":"kick"},
      {"category":"drums","instrument":"","keep":"snare"}],
    "generalInfo":[{"category":"DRUMS","keep":"room","instrument":"ignored"}]})";
  const auto bytes = KnowledgeBase::compile(json, digestOf(json));
  // The start of the records is read from the section table, because it moves with the size of the
  // automaton.
  const std::size_t records = u32(bytes, 48 + 8 * 8);
  // In a 28-byte record the instrument's offset is at 20 and its length at 24. A length of
  // 0xFFFFFFFF means there is no instrument, and 0 means an empty one, as the second record shows.
  EXPECT_EQ(u32(bytes, records + 20), 0u);
  EXPECT_EQ(u32(bytes, records + 24), 0xFFFFFFFFu);
  EXPECT_EQ(u32(bytes, records + 28 + 24), 0u);
  // One "DRUMS" for the three entries: DRUMS kick snare room.
  EXPECT_EQ(u32(bytes, 52 + 8 * 9), 5u + 4 + 5 + 4);
  const auto compiled = read(bytes, std::nullopt);
  ASSERT_TRUE(compiled);
  EXPECT_EQ(compiled->entries[0].instrument, std::nullopt);
  EXPECT_EQ(compiled->entries[1].instrument, std::string());
  // An instrument given in generalInfo is dropped: it appears neither in the entry nor in the 18
  // bytes of the pool.
  EXPECT_EQ(compiled->entries[2].instrument, std::nullopt);
  EXPECT_EQ(compiled->entries[2].category, "DRUMS");
}

TEST(KBCacheTest, FileNameUsesTheFirstEightDigestBytes) {
  // The ninth byte, 0xBC, must not show in the name. The leading 0x00 and 0x0A check that each
  // byte keeps two digits.
  std::vector<std::uint8_t> digest{0x00, 0x0A, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  digest.resize(32, 0xEE);
  const auto path = KBCache::filePath(digest, "/cache");
  EXPECT_EQ(path, std::filesystem::path("/cache/kb-000aff123456789a-fmt3.bin"));
  // "kb-" is 3 characters, eight bytes give 16 digits and "-fmt3.bin" adds 9, which makes 28.
  EXPECT_EQ(path.filename().string().size(), 28u);
  // A digest shorter than eight bytes gives a shorter name and is not padded.
  EXPECT_EQ(KBCache::filePath(std::vector<std::uint8_t>{0xAB}, "/c").filename(), "kb-ab-fmt3.bin");
}

TEST(KBCacheTest, StoreReplacesOlderCacheFilesOnly) {
  TemporaryFolder folder;
  // A file is replaced only if its name has both the "kb-" start and the ".bin" end. The first two
  // have both; the log and the notes lack one or the other and stay.
  writeFile(folder.path() / "kb-0011223344556677-fmt2.bin", {1});
  writeFile(folder.path() / "kb-old.bin", {1});
  writeFile(folder.path() / "build.log", {1});
  writeFile(folder.path() / "kb-notes.txt", {1});
  const auto target = folder.path() / "kb-8899aabbccddeeff-fmt3.bin";
  KBCache::store(std::vector<std::uint8_t>{1, 2, 3}, target);
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder.path())) names.push_back(item.path().filename());
  // A directory lists its files in no fixed order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"build.log", "kb-8899aabbccddeeff-fmt3.bin", "kb-notes.txt"}));
  EXPECT_EQ(test::readText(target), std::string("\x01\x02\x03", 3));
}

TEST(KBCacheTest, StoreIntoAMissingFolderFailsSilently) {
  TemporaryFolder folder;
  // store() neither creates the folder nor throws. A cache that cannot be written costs another
  // compile later but does not stop the caller.
  KBCache::store(std::vector<std::uint8_t>{1}, folder.path() / "missing" / "kb-00-fmt3.bin");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

TEST(KBCacheTest, DefaultDirectoryFollowsTheCacheRoot) {
  TemporaryFolder folder;
  {
    test::ScopedEnvironment cache("XDG_CACHE_HOME", folder.path().string());
    EXPECT_EQ(KBCache::defaultDirectory(), folder.path() / "VardaRenameKit");
    // Asking for the folder also creates it.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "VardaRenameKit"));
  }
  {
    // A relative cache root is passed over, and the folder under HOME takes its place.
    test::ScopedEnvironment cache("XDG_CACHE_HOME", "relative/cache");
    test::ScopedEnvironment home("HOME", folder.path().string());
    EXPECT_EQ(KBCache::defaultDirectory(), folder.path() / ".cache" / "VardaRenameKit");
  }
  {
    // A plain file stands where the cache root should be, so no folder can be made beneath it and
    // the answer is empty.
    writeFile(folder.path() / "blocked", {1});
    test::ScopedEnvironment cache("XDG_CACHE_HOME", (folder.path() / "blocked").string());
    EXPECT_EQ(KBCache::defaultDirectory(), std::nullopt);
  }
}

// GoogleTest makes a new fixture object for each test, so every test starts with an empty folder
// and its first build is a miss.
class KnowledgeBaseCacheTest : public ::testing::Test {
 protected:
  TemporaryFolder folder_;
  std::filesystem::path cacheFile() const { return KBCache::filePath(digestOf(kPianoJson), folder_.path()); }
  KnowledgeBase build() const { return KnowledgeBase(kPianoJson, folder_.path()); }
};

TEST_F(KnowledgeBaseCacheTest, SecondBuildLoadsTheFileTheFirstWrote) {
  const KnowledgeBase first = build();
  EXPECT_EQ(first.cacheOutcome(), KBCache::Outcome::miss);
  ASSERT_TRUE(std::filesystem::exists(cacheFile()));
  // The stored file is exactly what compile() returns, so damaging that output below is the same
  // as damaging a cache file.
  EXPECT_EQ(bytesOf(test::readText(cacheFile())), compilePiano());
  const KnowledgeBase second = build();
  EXPECT_EQ(second.cacheOutcome(), KBCache::Outcome::hit);
  // On a hit the tables are read from the mapped file.
  EXPECT_TRUE(second.automaton().blob()->isMapped());
  EXPECT_EQ(second.entries(), first.entries());
  EXPECT_EQ(second.patternOwners(), first.patternOwners());
  EXPECT_EQ(second.version(), 7);
  // In "a piano" the word starts at byte 2 and ends before byte 7.
  EXPECT_EQ(second.automaton().search(bytesOf("a piano")), (std::vector<PatternMatch>{{0, 2, 7}}));
}

TEST_F(KnowledgeBaseCacheTest, DamagedCacheFilesAreRebuiltFromTheJson) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"truncated", [](auto& b) { b.resize(b.size() / 2); }},
      {"empty", [](auto& b) { b.clear(); }},
      {"transition out of range", [](auto& b) { putU32(b, 128, 6); }},
      {"pattern longer than its state", [](auto& b) { putU32(b, 1072, 9); }},
      {"another JSON's digest", [](auto& b) { b[16] ^= 0xFF; }},
  };
  // Damage is put under the name the next build looks for. That build must refuse it and compile
  // from the JSON, replace the file with good bytes, and leave the one after it a hit. The digest
  // case matters because the name holds only eight digest bytes, so the full digest in the header
  // has to be compared too.
  for (const auto& c : cases) {
    auto bytes = compilePiano();
    c.damage(bytes);
    writeFile(cacheFile(), bytes);
    const KnowledgeBase kb = build();
    EXPECT_EQ(kb.cacheOutcome(), KBCache::Outcome::miss) << c.what;
    EXPECT_EQ(bytesOf(test::readText(cacheFile())), compilePiano()) << c.what;
    EXPECT_EQ(build().cacheOutcome(), KBCache::Outcome::hit) << c.what;
  }
}

TEST_F(KnowledgeBaseCacheTest, AChangedKnowledgeBaseIsCompiledAfreshNotReadFromTheOldCache) {
  // One entry before and after its short form was made whole-word: only the flag differs, and the
  // old compiled file, still in the folder, would go on matching "b 3" inside "Reverb 3".
  const std::string before =
      R"({"version":1,"instruments":[{"category":"keys","instrument":"Hammond","keep":"hammond",)"
      R"("alternatives":["b 3"]}],"generalInfo":[]})";
  const std::string after =
      R"({"version":1,"instruments":[{"category":"keys","instrument":"Hammond","keep":"hammond",)"
      R"("alternatives":["b 3"],"wholeWord":true}],"generalInfo":[]})";
  // Classifying through the given knowledge base shows the effect of the flag on names, not just
  // the value stored in the file.
  const auto instrumentsIn = [](const KnowledgeBase& kb, std::string_view name) {
    return VardaClassifier(kb).classify(name, ProcessingLevel::classify).instruments;
  };
  const auto cacheFiles = [this] {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder_.path())) names.push_back(item.path().filename());
    return names;
  };
  using Strings = std::vector<std::string>;

  const KnowledgeBase old(before, folder_.path());
  ASSERT_EQ(old.cacheOutcome(), KBCache::Outcome::miss);
  // "b 3" covers bytes 5 to 8 of "Reverb 3", right after the "r". Without the flag that counts as
  // a hit; as a whole word it does not.
  EXPECT_EQ(instrumentsIn(old, "Reverb 3"), Strings{"Hammond"});

  const KnowledgeBase changed(after, folder_.path());
  // The new flag changes the JSON text, hence its digest and the file name looked for, so the old
  // file is not opened for this build.
  EXPECT_EQ(changed.cacheOutcome(), KBCache::Outcome::miss);
  EXPECT_EQ(instrumentsIn(changed, "Reverb 3"), Strings{});
  EXPECT_EQ(instrumentsIn(changed, "B 3"), Strings{"Hammond"});
  // Storing the new file removed the old one, so the folder does not gather a file for each
  // revision.
  EXPECT_EQ(cacheFiles(), Strings{KBCache::filePath(digestOf(after), folder_.path()).filename()});

  const KnowledgeBase again(after, folder_.path());
  EXPECT_EQ(again.cacheOutcome(), KBCache::Outcome::hit);
  // Read back from the file, the form is still whole-word, so the flag is kept in the compiled
  // format.
  EXPECT_EQ(instrumentsIn(again, "Reverb 3"), Strings{});
}

TEST_F(KnowledgeBaseCacheTest, WithoutAUsableFolderTheCompiledBytesServeInMemory) {
  const KnowledgeBase kb(kPianoJson, folder_.path() / "missing");
  // A folder that cannot be used still counts as a miss, because a cache was asked for. fromData()
  // is given no folder and reports disabled.
  EXPECT_EQ(kb.cacheOutcome(), KBCache::Outcome::miss);
  EXPECT_EQ(kb.entries().size(), 1u);
  const KnowledgeBase fromData = KnowledgeBase::fromData(kPianoJson);
  EXPECT_EQ(fromData.cacheOutcome(), KBCache::Outcome::disabled);
  // The missing folder was not created, and fromData() wrote nothing here either.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

TEST_F(KnowledgeBaseCacheTest, ContentsOfUsesTheDefaultCacheFolder) {
  test::ScopedEnvironment cache("XDG_CACHE_HOME", folder_.path().string());
  const auto json = folder_.path() / "kb.json";
  writeFile(json, bytesOf(kPianoJson));
  // Each call reads the JSON anew. The second is a hit because the first left its compiled file
  // under the redirected cache root.
  EXPECT_EQ(KnowledgeBase::contentsOf(json).cacheOutcome(), KBCache::Outcome::miss);
  EXPECT_EQ(KnowledgeBase::contentsOf(json).cacheOutcome(), KBCache::Outcome::hit);
  // Cache trouble is tolerated, but a missing JSON file is an error, since there is nothing to
  // build from.
  EXPECT_THROW(KnowledgeBase::contentsOf(folder_.path() / "absent.json"), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace varda::rename

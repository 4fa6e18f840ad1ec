/*
 * Loads the vocabulary, with every JSON loader ending in the constructor that takes JSON text.
 * That constructor hashes the text, tries the cached image for the digest, and decodes and
 * compiles only when no valid image is found. Both routes end in CompiledKB::validating, so a
 * compiled image is read by the same code as a cached one. Compiling goes from the Raw structs
 * through Compilation, which numbers entries and forms, to KBSerializer.
 */
#include "VardaRenameKit/KnowledgeBase.h"

#include "VardaRenameKit/AhoCorasick.h"
#include "VardaRenameKit/KBSerializer.h"
#include "VardaRenameKit/Normalizer.h"
#include "VardaRenameKit/RenameLog.h"
#include "VardaRenameKit/ResourceLocator.h"
#include "VardaRenameKit/VardaRenameError.h"

#include "Platform/Coding/Coding.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Text/CaseMapping.h"

#include <openssl/evp.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace varda::rename {

namespace {

// The JSON document as decoded, before compiling. Keys not listed are ignored.
struct RawInstrument {
  // Only the category is required when decoding. An object without `keep` decodes without error
  // and is passed over later, in compile.
  std::string category;
  std::optional<std::string> instrument;
  std::optional<std::string> keep;
  std::optional<std::string> option;
  std::vector<std::string> alternatives;
  bool wholeWord = false;

  static RawInstrument decode(const platform::Decoder& d) {
    RawInstrument raw;
    raw.category = d.decode<std::string>("category");
    raw.instrument = d.decodeIfPresent<std::string>("instrument");
    raw.keep = d.decodeIfPresent<std::string>("keep");
    raw.option = d.decodeIfPresent<std::string>("option");
    raw.alternatives = d.decode<std::vector<std::string>>("alternatives", {});
    raw.wholeWord = d.decode<bool>("wholeWord", false);
    return raw;
  }
};

// Has no instrument or option, so entries made from it leave both at their defaults.
struct RawGeneralInfo {
  std::string category;
  std::optional<std::string> keep;
  std::vector<std::string> alternatives;
  bool wholeWord = false;

  static RawGeneralInfo decode(const platform::Decoder& d) {
    RawGeneralInfo raw;
    raw.category = d.decode<std::string>("category");
    (void)d.decodeIfPresent<std::string>("type");  // type-checked, not used
    raw.keep = d.decodeIfPresent<std::string>("keep");
    raw.alternatives = d.decode<std::vector<std::string>>("alternatives", {});
    raw.wholeWord = d.decode<bool>("wholeWord", false);
    return raw;
  }
};

struct RawKnowledgeBase {
  std::int64_t version = 0;
  std::vector<RawInstrument> instruments;
  std::vector<RawGeneralInfo> generalInfo;

  // `adjectives` is decoded and the result dropped, so it has no effect on the image, yet a value
  // of the wrong type still fails the load.
  static RawKnowledgeBase decode(const platform::Decoder& d) {
    RawKnowledgeBase raw;
    raw.version = d.decode<std::int64_t>("version");
    raw.instruments = d.decode<std::vector<RawInstrument>>("instruments");
    raw.generalInfo = d.decode<std::vector<RawGeneralInfo>>("generalInfo");
    (void)d.decodeIfPresent<std::map<std::string, std::vector<std::string>>>("adjectives");
    return raw;
  }
};

std::string normalizedForm(std::string_view text) {
  const auto bytes = Normalizer::normalizeBytes(text).normalized;
  return {bytes.begin(), bytes.end()};  // letters, digits and spaces: always valid UTF-8
}

// Collects entries and their forms in registration order.
class Compilation {
 public:
  // Registers one entry under its keep text and its alternatives. The id is the entry's position
  // in entries_, so the entry must be appended exactly once per call. It is moved in last because
  // registerForm still reads its id and category. An entry whose forms all normalise to nothing is
  // stored too, but no pattern leads to it.
  void addEntry(KBEntry entry, const std::string& keep, const std::vector<std::string>& alternatives) {
    entry.id = static_cast<std::int32_t>(entries_.size());
    const std::string canonical = normalizedForm(keep);
    std::unordered_set<std::string> seen;
    auto registerForm = [&](const std::string& form) {
      std::string norm = normalizedForm(form);
      // `seen` lives for one call: it stops an entry from owning the same pattern twice when two
      // of its spellings normalise alike. Different entries may still share a pattern. Empty forms
      // are dropped, so they never become patterns.
      if (!seen.insert(norm).second || norm.empty()) return;
      // The size is read before the push below, so a new form gets the index it is about to
      // occupy: the third distinct form gets 2. A known form keeps its index and only gains an
      // owner.
      auto [slot, isNew] = patternIndex_.try_emplace(norm, patterns_.size());
      if (isNew) {
        patterns_.push_back(norm);
        owners_.emplace_back();
        categories_.emplace_back();
      }
      // The keep text is registered first, so an alternative that normalises to the same text is
      // dropped as a duplicate and the owner stays marked canonical.
      owners_[slot->second].push_back(FormOwner{entry.id, norm == canonical});
      categories_[slot->second].insert(entry.category);
    };
    registerForm(keep);
    for (const auto& alternative : alternatives) registerForm(alternative);
    entries_.push_back(std::move(entry));
  }

  std::vector<std::uint8_t> serialize(std::int64_t version, std::span<const std::uint8_t> sha256) const {
    // The patterns are handed over in index order, because the automaton's pattern numbers are
    // used to look up owners and category counts.
    const FlatAutomaton automaton = AhoCorasick(patterns_).flattened();
    std::vector<std::int32_t> formCategoryCount;
    formCategoryCount.reserve(categories_.size());
    // Counts distinct categories, not owners: three owners in DRUMS, DRUMS and BASS give 2.
    for (const auto& categories : categories_) formCategoryCount.push_back(static_cast<std::int32_t>(categories.size()));
    return KBSerializer::serialize(version, sha256, entries_, owners_, formCategoryCount, automaton);
  }

  void reserve(std::size_t entryCount) { entries_.reserve(entryCount); }

 private:
  // entries_ is indexed by entry id. patterns_, owners_ and categories_ are indexed by pattern and
  // must grow together; patternIndex_ maps a normalised form to that shared index.
  std::vector<KBEntry> entries_;
  std::vector<std::string> patterns_;
  std::unordered_map<std::string, std::size_t> patternIndex_;
  std::vector<std::vector<FormOwner>> owners_;
  std::vector<std::set<std::string>> categories_;
};

std::string readWholeFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are on disk, so the digest does not depend on newline
  // translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // An error code of 0 would read as success, so ENOENT stands in when errno holds nothing.
    throw std::filesystem::filesystem_error("cannot open the knowledge base", path,
                                            std::error_code(errno != 0 ? errno : ENOENT, std::generic_category()));
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    throw std::filesystem::filesystem_error("cannot read the knowledge base", path,
                                            std::make_error_code(std::errc::io_error));
  }
  return text;
}

// A view without a copy: the text must outlive the span.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::vector<std::uint8_t> KnowledgeBase::sha256(std::span<const std::uint8_t> bytes) {
  // Sized for the largest digest OpenSSL can write, then cut to the length it reports.
  std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  digest.resize(length);
  return digest;
}

std::vector<std::uint8_t> KnowledgeBase::compile(std::string_view json, std::span<const std::uint8_t> sha256) {
  const platform::Value document = platform::JsonCoding::read(json);
  const auto raw = platform::decodeValue<RawKnowledgeBase>(document);

  Compilation compilation;
  // An upper bound, since objects without a keep text are counted here but add no entry.
  compilation.reserve(raw.instruments.size() + raw.generalInfo.size());
  for (const auto& object : raw.instruments) {
    const auto option = object.option ? entryOptionNamed(*object.option) : std::nullopt;
    // Skipped objects take no id, so ids are not positions in the JSON: of three instruments where
    // the second has no keep text, the first and third get 0 and 1.
    if (!object.keep || object.keep->empty()) continue;
    KBEntry entry;
    // An entry without an option compares unequal to both values and so becomes an instrument.
    entry.kind = option == EntryOption::info || option == EntryOption::weak ? EntryKind::categorizable
                                                                              : EntryKind::instrument;
    // Upper-casing before registration makes spellings such as "Drums" and "DRUMS" count as one
    // category for a form.
    entry.category = platform::CaseMapping::uppercased(object.category);
    entry.instrument = object.instrument;
    entry.keep = *object.keep;
    entry.option = option;
    entry.wholeWord = object.wholeWord;
    compilation.addEntry(std::move(entry), *object.keep, object.alternatives);
  }
  // Runs after the instruments, so general-info entries get the higher ids and come later among
  // the owners of a shared form.
  for (const auto& object : raw.generalInfo) {
    if (!object.keep || object.keep->empty()) continue;
    KBEntry entry;
    entry.kind = EntryKind::generalInfo;
    entry.category = platform::CaseMapping::uppercased(object.category);
    entry.keep = *object.keep;
    entry.wholeWord = object.wholeWord;
    compilation.addEntry(std::move(entry), *object.keep, object.alternatives);
  }
  return compilation.serialize(raw.version, sha256);
}

// Does no validation of its own; the outcome is recorded as the caller states it.
KnowledgeBase::KnowledgeBase(CompiledKB compiled, KBCache::Outcome outcome)
    : shared_(std::make_shared<const CompiledKB>(std::move(compiled))), outcome_(outcome) {}

KnowledgeBase::KnowledgeBase(std::string_view json, const std::optional<std::filesystem::path>& cacheDirectory) {
  const std::vector<std::uint8_t> digest = sha256(bytesOf(json));
  std::optional<std::filesystem::path> cacheFile;
  if (cacheDirectory) {
    cacheFile = KBCache::filePath(digest, *cacheDirectory);
    // On a hit the constructor returns here, and the JSON is hashed but never decoded.
    if (auto compiled = CompiledKB::validating(ByteBlob::mapFile(*cacheFile), std::span(digest))) {
      shared_ = std::make_shared<const CompiledKB>(std::move(*compiled));
      outcome_ = KBCache::Outcome::hit;
      return;
    }
  }
  auto blob = ByteBlob::fromBytes(compile(json, digest));
  auto compiled = CompiledKB::validating(blob, std::span(digest));
  // Failing here means that the serializer and the reader disagree about the format, not that the
  // JSON is bad, hence a logic_error.
  if (!compiled) throw std::logic_error("a freshly compiled knowledge base failed validation");
  shared_ = std::make_shared<const CompiledKB>(std::move(*compiled));
  if (cacheFile) {
    // Stored only after validation has passed, so an image the reader rejects is not cached. The
    // blob is still needed here, so it must not be moved into the validation call above.
    KBCache::store(blob->bytes(), *cacheFile);
    outcome_ = KBCache::Outcome::miss;
  } else {
    outcome_ = KBCache::Outcome::disabled;
  }
}

KnowledgeBase KnowledgeBase::fromData(std::string_view json) { return KnowledgeBase(json, std::nullopt); }

KnowledgeBase KnowledgeBase::contentsOf(const std::filesystem::path& path) {
  const std::string json = readWholeFile(path);
  return KnowledgeBase(json, KBCache::defaultDirectory());
}

KnowledgeBase KnowledgeBase::bundled(const std::optional<std::filesystem::path>& resourcesFolder) {
  const auto location = ResourceLocator::find(ResourceLocator::searchOfThisProcess(resourcesFolder));
  if (!location) throw VardaRenameError::resourceNotFound(std::string(kResourceName));
  // Logged before the file is read, so the place is known even when reading or decoding then
  // fails.
  RenameLog::logger().info("Loading the track-name knowledge base from {}: {}",
                           ResourceLocator::describe(location->origin), location->path.string());
  return contentsOf(location->path);
}

// Runs the same search as bundled(), but returns none where that throws, and neither reads the
// file nor logs.
std::optional<std::filesystem::path> KnowledgeBase::locateResource(
    const std::optional<std::filesystem::path>& resourcesFolder) {
  const auto location = ResourceLocator::find(ResourceLocator::searchOfThisProcess(resourcesFolder));
  if (!location) return std::nullopt;
  return location->path;
}

}  // namespace varda::rename

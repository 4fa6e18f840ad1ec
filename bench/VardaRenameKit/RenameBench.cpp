// RenameBench: how many track names per second the classifier handles, and how its keyword search
// compares with two other ways of finding the same forms in the same names, in the same run:
//   - Baseline: every knowledge-base form tested against every name with a plain substring search;
//   - Hyperscan: the forms compiled as literals into one Hyperscan database, leftmost starts on.
// All three searches apply the classifier's word-boundary rule to what they find (short forms,
// whole-word and general-info forms must stand as words), and before anything is timed they are
// checked to find the same number of occurrences, so the rows compare equal work.
//
// The knowledge base is the product's (knowledge_base.json, found as the kit finds it) when there
// is one, else a generated one of about 1,500 entries; the 2,000 names mix its forms with noise
// words, numbers, separators and file extensions. Both are the same on every run.
//
// Rows report names per second (items). Classify/Single classifies one name per call on one thread;
// Classify/Batch classifies all names per call with classifyBatch, on its thread pool.
#include <benchmark/benchmark.h>

#include <hs/hs.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "VardaRenameKit/KnowledgeBase.h"
#include "VardaRenameKit/Normalizer.h"
#include "VardaRenameKit/VardaClassifier.h"
#include "VardaRenameKit/WordBoundary.h"

namespace {

using namespace varda::rename;

constexpr std::size_t kNameCount = 2000;

// Builds the stand-by knowledge base as JSON text, 1,200 instrument entries and 300 general-info
// ones, so it goes through the same parsing as a file read from disk.
std::string generatedKnowledgeBase() {
  const std::vector<std::string> syllables{"ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo", "ze", "bra",
                                           "cho", "dru", "fle", "gra", "pli", "str", "qua", "xen"};
  const std::vector<std::string> categories{"drums", "bass", "guitar", "keys", "synth", "vocals", "strings",
                                            "brass", "fx", "percussion", "others"};
  // The engine's sequence is fixed by its seed, and each draw moves it on, so adding, dropping or
  // reordering a draw changes the entries generated after it.
  std::mt19937 random(42);
  auto word = [&](int parts) {
    std::string w;
    for (int i = 0; i < parts; ++i) w += syllables[random() % syllables.size()];
    return w;
  };
  nlohmann::json instruments = nlohmann::json::array();
  for (int i = 0; i < 1200; ++i) {
    nlohmann::json entry{{"category", categories[random() % categories.size()]},
                         {"instrument", word(2)},
                         {"keep", word(1 + static_cast<int>(random() % 3))}};
    if (i % 7 == 0) entry["option"] = "main";
    // Runs after the line for 7 and overwrites it: entry 77 divides by both 7 and 11 and ends as
    // "weak". Entry 0 divides by all three numbers, so it is "weak" and whole-word.
    if (i % 11 == 0) entry["option"] = "weak";
    if (i % 13 == 0) entry["wholeWord"] = true;
    // Two plain strings make a JSON array here; the library would build an object only from a list
    // of key and value pairs.
    entry["alternatives"] = {word(2), word(1) + " " + word(1)};
    instruments.push_back(entry);
  }
  nlohmann::json general = nlohmann::json::array();
  for (int i = 0; i < 300; ++i) general.push_back({{"category", "info"}, {"keep", word(1 + static_cast<int>(random() % 2))}});
  return nlohmann::json{{"version", 1}, {"instruments", instruments}, {"generalInfo", general}}.dump();
}

std::string knowledgeBaseJson() {
  if (const auto location = KnowledgeBase::locateResource()) {
    std::ifstream in(*location, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return generatedKnowledgeBase();
}

// A distinct normalised form and whether the classifier always tests it for word boundaries.
struct Form {
  std::string text;
  bool strict = false;
};

// Reduces the JSON to its distinct forms. The map hands them out sorted by text, so a form's
// index, which names are drawn by and Hyperscan reports as an id, depends only on the JSON.
std::vector<Form> formsOf(const std::string& json) {
  const auto document = nlohmann::json::parse(json);
  std::map<std::string, bool> strictByForm;  // strict only when every owner is
  auto add = [&](const nlohmann::json& object, bool general) {
    // An entry without a non-empty string in "keep" is passed over whole, its alternatives
    // included.
    if (!object.contains("keep") || !object["keep"].is_string() || object["keep"].get<std::string>().empty()) return;
    const bool strict = general || object.value("wholeWord", false);
    std::vector<std::string> texts{object["keep"].get<std::string>()};
    if (object.contains("alternatives")) {
      for (const auto& alternative : object["alternatives"]) texts.push_back(alternative.get<std::string>());
    }
    for (const auto& text : texts) {
      const auto normalized = Normalizer::normalizeBytes(text).normalized;
      // An empty form has to go: a substring search finds the empty string at every position,
      // which would inflate the baseline's count.
      if (normalized.empty()) continue;
      const std::string form(normalized.begin(), normalized.end());
      // try_emplace leaves an existing slot alone, so a repeated form is merged by AND on the next
      // line. A form held by a whole-word entry and also by an ordinary one becomes false, the
      // same result automatonCount reaches from the owners.
      auto [slot, isNew] = strictByForm.try_emplace(form, strict);
      if (!isNew) slot->second = slot->second && strict;
    }
  };
  for (const auto& object : document["instruments"]) add(object, false);
  for (const auto& object : document["generalInfo"]) add(object, true);
  std::vector<Form> forms;
  for (const auto& [text, strict] : strictByForm) forms.push_back({text, strict});
  return forms;
}

// Builds each name from 2 to 5 words (2 plus a draw from 0 to 3), with separators only between
// words, then perhaps a number from 1 to 24 and an extension, which may be empty.
std::vector<std::string> namesFor(const std::vector<Form>& forms) {
  const std::vector<std::string> noise{"take", "final", "v2", "mix", "print", "old", "new", "comp", "alt", "xx"};
  const std::vector<std::string> separators{" ", "_", "-", ".", "  "};
  const std::vector<std::string> extensions{"", ".wav", ".aif", ".mp3"};
  std::mt19937 random(7);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kNameCount; ++i) {
    std::string name;
    const int words = 2 + static_cast<int>(random() % 4);
    for (int w = 0; w < words; ++w) {
      if (w > 0) name += separators[random() % separators.size()];
      // About half the words are forms. With no forms at all the emptiness test falls through to a
      // noise word before the modulo by zero could be reached.
      std::string piece = random() % 2 == 0 && !forms.empty() ? forms[random() % forms.size()].text
                                                             : noise[random() % noise.size()];
      if (random() % 3 == 0 && !piece.empty()) piece[0] = static_cast<char>(std::toupper(piece[0]));
      name += piece;
    }
    if (random() % 3 == 0) name += " " + std::to_string(random() % 24 + 1);
    name += extensions[random() % extensions.size()];
    names.push_back(name);
  }
  return names;
}

// The shared input of the benchmarks, all derived from one JSON text. Members are initialised in
// declaration order, and each needs earlier ones: kb and forms read json, classifier takes kb,
// names are drawn from forms. Moving a declaration can make an initialiser read a member that does
// not exist yet.
struct Fixture {
  std::string json;
  KnowledgeBase kb;
  VardaClassifier classifier;
  std::vector<Form> forms;
  std::vector<std::string> names;
  std::vector<std::vector<std::uint8_t>> normalized;  // as hit collection sees them
  // The text the three searches run over. Lower-casing replaces byte for byte, so an offset found
  // here points at the same place in normalized, where the boundary rule is applied.
  std::vector<std::vector<std::uint8_t>> lowered;

  explicit Fixture(std::string text)
      : json(std::move(text)), kb(json, std::nullopt), classifier(kb), forms(formsOf(json)), names(namesFor(forms)) {
    for (const auto& name : names) {
      normalized.push_back(Normalizer::normalizeBytes(name).normalized);
      auto lower = normalized.back();
      for (auto& b : lower) b = static_cast<std::uint8_t>(std::tolower(b));
      lowered.push_back(std::move(lower));
    }
  }
};

// Built on the first call and kept to the end of the program. Benchmarks call it before their
// timed loop, so loading and name generation stay out of the measurements.
const Fixture& fixture() {
  static const Fixture instance(knowledgeBaseJson());
  return instance;
}

// The one filter behind all three counts. The range is half-open: a form of 4 bytes found at 3 is
// passed as 3 and 7. A form that is neither strict nor short is kept wherever it stands; the
// others depend on the boundary test.
bool keeps(const std::vector<std::uint8_t>& name, const Form& form, std::int64_t start, std::int64_t end) {
  if (!form.strict && !WordBoundary::isShortForm(name, start, end)) return true;
  return WordBoundary::passes(name, start, end);
}

std::size_t automatonCount(std::size_t i) {
  const Fixture& f = fixture();
  std::size_t found = 0;
  const auto& owners = f.kb.patternOwners();
  for (const PatternMatch& match : f.kb.automaton().search(f.lowered[i])) {
    // Starts false for a pattern without owners, since the loop below would otherwise leave it
    // strict with nobody asking for it.
    bool strict = !owners[static_cast<std::size_t>(match.patternIndex)].empty();
    for (const FormOwner& owner : owners[static_cast<std::size_t>(match.patternIndex)]) {
      const KBEntry& entry = f.kb.entries()[static_cast<std::size_t>(owner.entryIndex)];
      strict = strict && (entry.wholeWord || entry.kind == EntryKind::generalInfo);
    }
    // The form's text stays empty because keeps reads only the strict flag.
    if (keeps(f.normalized[i], Form{{}, strict}, match.start, match.end)) ++found;
  }
  return found;
}

std::size_t baselineCount(std::size_t i) {
  const Fixture& f = fixture();
  const std::string_view text(reinterpret_cast<const char*>(f.lowered[i].data()), f.lowered[i].size());
  std::size_t found = 0;
  for (const Form& form : f.forms) {
    // Moves on by one byte, not by the form's length, so overlapping occurrences count: "aa" in
    // "aaaa" is found at 0, 1 and 2, where skipping the whole form would give only two.
    for (auto at = text.find(form.text); at != std::string_view::npos; at = text.find(form.text, at + 1)) {
      const auto start = static_cast<std::int64_t>(at);
      if (keeps(f.normalized[i], form, start, start + static_cast<std::int64_t>(form.text.size()))) ++found;
    }
  }
  return found;
}

// Owns the compiled database and its scratch memory, hence no copying: two copies would free the
// same pointers. The constructor does not throw on a Hyperscan failure but leaves a pointer null,
// so callers ask usable() before count().
class HyperscanMatcher {
 public:
  HyperscanMatcher() {
    if (hs_valid_platform() != HS_SUCCESS) return;
    const auto& forms = fixture().forms;
    std::vector<const char*> expressions;
    std::vector<std::size_t> lengths;
    // Without this flag Hyperscan reports 0 as the start of a match, and keeps needs the true
    // start.
    std::vector<unsigned> flags(forms.size(), HS_FLAG_SOM_LEFTMOST);
    std::vector<unsigned> ids;
    for (std::size_t k = 0; k < forms.size(); ++k) {
      // The lengths go along with the pointers, so the literals are not cut at a zero byte. The id
      // is the form's index, which the match callback uses to look the form up again.
      expressions.push_back(forms[k].text.c_str());
      lengths.push_back(forms[k].text.size());
      ids.push_back(static_cast<unsigned>(k));
    }
    hs_compile_error_t* error = nullptr;
    if (hs_compile_lit_multi(expressions.data(), flags.data(), ids.data(), lengths.data(),
                             static_cast<unsigned>(forms.size()), HS_MODE_BLOCK, nullptr, &database_, &error) !=
        HS_SUCCESS) {
      hs_free_compile_error(error);
      database_ = nullptr;
      return;
    }
    // If only the scratch fails, the database stays set for the destructor to free, and usable()
    // is false all the same.
    if (hs_alloc_scratch(database_, &scratch_) != HS_SUCCESS) scratch_ = nullptr;
  }
  HyperscanMatcher(const HyperscanMatcher&) = delete;
  HyperscanMatcher& operator=(const HyperscanMatcher&) = delete;
  ~HyperscanMatcher() {
    if (scratch_ != nullptr) hs_free_scratch(scratch_);
    if (database_ != nullptr) hs_free_database(database_);
  }
  bool usable() const { return database_ != nullptr && scratch_ != nullptr; }

  // Scans one name and counts the matches that pass keeps. Although const, it writes to the shared
  // scratch, which serves one scan at a time, so two threads must not call it together.
  std::size_t count(std::size_t i) const {
    const Fixture& f = fixture();
    struct Context {
      const Fixture* fixture;
      std::size_t name;
      std::size_t found;
    } context{&f, i, 0};
    // Hyperscan takes a plain C function pointer, so the lambda captures nothing and gets its
    // state through the raw pointer.
    auto onMatch = [](unsigned id, unsigned long long from, unsigned long long to, unsigned, void* raw) -> int {
      auto* c = static_cast<Context*>(raw);
      if (keeps(c->fixture->normalized[c->name], c->fixture->forms[id], static_cast<std::int64_t>(from),
                static_cast<std::int64_t>(to))) {
        ++c->found;
      }
      // Zero lets the scan go on; any other value would end it at the first match.
      return 0;
    };
    const auto& text = f.lowered[i];
    // The data pointer of an empty vector may be null, and there is nothing to find in it anyway.
    if (text.empty()) return 0;
    hs_scan(database_, reinterpret_cast<const char*>(text.data()), static_cast<unsigned>(text.size()), 0, scratch_,
            onMatch, &context);
    return context.found;
  }

 private:
  hs_database_t* database_ = nullptr;
  hs_scratch_t* scratch_ = nullptr;
};

const HyperscanMatcher& hyperscan() {
  static const HyperscanMatcher instance;
  return instance;
}

std::size_t hyperscanCount(std::size_t i) { return hyperscan().count(i); }

// The three searches must agree before their times mean anything.
void checkSearchesAgree(benchmark::State& state) {
  for (std::size_t i = 0; i < fixture().names.size(); ++i) {
    const std::size_t expected = baselineCount(i);
    // Compares totals per name, not positions. Hyperscan is left out where it cannot run, so the
    // other two rows still get their check.
    if (automatonCount(i) != expected || (hyperscan().usable() && hyperscan().count(i) != expected)) {
      // An error set before the timed loop makes that loop run zero times, so a disagreement
      // yields an error row and no timing.
      state.SkipWithError(("searches disagree on \"" + fixture().names[i] + "\"").c_str());
      return;
    }
  }
}

void BM_Classify_Single(benchmark::State& state) {
  const Fixture& f = fixture();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.classifier.classify(f.names[i], ProcessingLevel::rename));
    // Wraps round to the first name, so the calls spread over the whole mix instead of timing one
    // name.
    i = (i + 1) % f.names.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Classify_Batch(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.classifier.classifyBatch(f.names, ProcessingLevel::rename));
  // One iteration covers all names: 10 iterations over 2,000 names report 20,000 items.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.names.size()));
}

// The search is a template argument, fixed at compile time, so the three rows share one loop
// without a call through a run-time pointer. The agreement check runs before timing starts.
template <std::size_t (*Count)(std::size_t)>
void searchAll(benchmark::State& state) {
  checkSearchesAgree(state);
  const std::size_t n = fixture().names.size();
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) total += Count(i);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void BM_Search_Automaton(benchmark::State& state) { searchAll<automatonCount>(state); }
void BM_Search_Baseline(benchmark::State& state) { searchAll<baselineCount>(state); }

void BM_Search_Hyperscan(benchmark::State& state) {
  // Has to come first, because count would otherwise scan with a null database or scratch.
  if (!hyperscan().usable()) {
    state.SkipWithError("Hyperscan cannot run on this machine");
    return;
  }
  searchAll<hyperscanCount>(state);
}

void BM_LoadKnowledgeBase_Compile(benchmark::State& state) {
  const std::string& json = fixture().json;
  // The temporary is destroyed within the iteration, so the time covers tearing the knowledge base
  // down as well as building it.
  for (auto _ : state) benchmark::DoNotOptimize(KnowledgeBase(json, std::nullopt));
  state.counters["forms"] = static_cast<double>(fixture().forms.size());
}

BENCHMARK(BM_Classify_Single);
// Wall-clock time is used because the work happens on pool threads, which the calling thread's CPU
// time would miss.
BENCHMARK(BM_Classify_Batch)->UseRealTime();
BENCHMARK(BM_Search_Automaton);
BENCHMARK(BM_Search_Baseline);
BENCHMARK(BM_Search_Hyperscan);
BENCHMARK(BM_LoadKnowledgeBase_Compile)->Unit(benchmark::kMillisecond);

}  // namespace

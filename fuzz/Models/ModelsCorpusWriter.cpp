// Writes the seed corpus of ModelsFuzz from the models' golden fixtures.
//
//   ModelsCorpusWriter <fixture folder> <corpus folder>
//
// Every JSON fixture under the fixture folder, and every value nested in one, is tried as each
// record of kModelRecords; where the record's own encoding of it gives back exactly the same JSON,
// the value is that record's golden form and becomes two seeds: the record's position byte, a
// format byte and the document, once as JSON and once as a binary property list. Seeds are named
// "<record>.<fixture>[.<path to the nested value>].<json|bplist>", and a document met again is not
// written twice. Prints what it wrote, and fails naming the fixtures in which no record matched. Run it by hand after fixtures or the record table change, and commit
// the seeds.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/JsonCoding.h"
#include "fuzz/Models/ModelRecordTable.h"

namespace {

namespace fs = std::filesystem;
using orvin2::fuzzing::kModelRecordCount;
using orvin2::fuzzing::kModelRecords;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// `name` with every character other than letters, digits, "-", "_" and "." replaced by "_", so a
// dictionary key in a seed's name cannot reach outside the corpus folder.
std::string fileNameOf(std::string name) {
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    if (!plain) c = '_';
  }
  return name;
}

void writeSeed(const fs::path& folder, const std::string& name, std::size_t record, std::uint8_t format,
               const std::string& document) {
  std::ofstream out(folder / fileNameOf(name), std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(record));
  out.put(static_cast<char>(format));
  out << document;
  std::cout << "  " << name << "\n";
}

// The seeds already written, as record position and document text, so a document met twice (the
// same route in several fixtures) gives one seed.
using Written = std::set<std::pair<std::size_t, std::string>>;

// Writes the seeds of `value`, and of every value nested in it, for every record whose encoding
// reproduces it exactly; returns how many matches `value` and its nested values gave.
int seedsOf(const platform::Value& value, const std::string& label, const fs::path& corpus, Written& written) {
  const std::string text = platform::JsonCoding::write(value);
  int matches = 0;
  for (std::size_t index = 0; index < kModelRecordCount; ++index) {
    const auto encoded = kModelRecords[index].reencode(value);
    if (!encoded || platform::JsonCoding::write(*encoded) != text) continue;
    ++matches;
    if (!written.emplace(index, text).second) continue;
    const std::string name = std::string(kModelRecords[index].name) + "." + label;
    writeSeed(corpus, name + ".json", index, 0, text);
    const platform::Data list = platform::BinaryPropertyList::encode(*encoded);
    writeSeed(corpus, name + ".bplist", index, 1, std::string(list.begin(), list.end()));
  }
  if (const auto* elements = value.arrayIf()) {
    for (std::size_t i = 0; i < elements->size(); ++i) {
      matches += seedsOf((*elements)[i], label + "." + std::to_string(i), corpus, written);
    }
  } else if (const auto* members = value.dictionaryIf()) {
    for (const auto& [key, member] : *members) matches += seedsOf(member, label + "." + key, corpus, written);
  }
  return matches;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " FIXTURE_FOLDER CORPUS_FOLDER\n";
    return 2;
  }
  const fs::path fixtures(argv[1]);
  const fs::path corpus(argv[2]);
  fs::create_directories(corpus);

  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(fixtures)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());

  int unmatched = 0;
  Written written;
  for (const auto& file : files) {
    const platform::Value document = platform::JsonCoding::read(readText(file));
    if (seedsOf(document, file.stem().string(), corpus, written) == 0) {
      std::cout << "no record matches " << fs::relative(file, fixtures).string() << "\n";
      ++unmatched;
    }
  }
  return unmatched == 0 ? 0 : 1;
}

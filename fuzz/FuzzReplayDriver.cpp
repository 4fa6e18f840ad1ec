// Runs a libFuzzer entry point without libFuzzer, for compilers that have none (g++).
//
// Every file named on the command line (or found in a named folder) is fed to the entry point as it
// is, then as each of its prefixes (truncation is the commonest malformation of stored files), then
// as a fixed number of deterministic single-byte mutations. The run is repeatable: the same corpus
// gives the same inputs, so a failure found in CI replays on any machine.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr int kMutationsPerSeed = 512;

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void feedEntryPoint(const std::vector<std::uint8_t>& input) {
  // An empty vector has no guaranteed data pointer; libFuzzer never passes null either.
  static const std::uint8_t empty = 0;
  LLVMFuzzerTestOneInput(input.empty() ? &empty : input.data(), input.size());
}

void replaySeed(const std::vector<std::uint8_t>& seed, std::mt19937& random) {
  feedEntryPoint(seed);
  for (std::size_t length = 0; length < seed.size(); ++length) {
    feedEntryPoint(std::vector<std::uint8_t>(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(length)));
  }
  if (seed.empty()) return;
  std::uniform_int_distribution<std::size_t> position(0, seed.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < kMutationsPerSeed; ++i) {
    auto mutated = seed;
    mutated[position(random)] = static_cast<std::uint8_t>(byte(random));
    if (i % 2 == 1) mutated[position(random)] = static_cast<std::uint8_t>(byte(random));
    feedEntryPoint(mutated);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
        if (entry.is_regular_file()) seeds.push_back(entry.path());
      }
    } else {
      seeds.push_back(arg);
    }
  }
  if (seeds.empty()) {
    std::cerr << "usage: " << argv[0] << " SEED_FILE_OR_FOLDER...\n";
    return 2;
  }
  std::mt19937 random(20261216);
  for (const auto& path : seeds) replaySeed(readFile(path), random);
  std::cout << "replayed " << seeds.size() << " seeds with prefixes and mutations\n";
  return 0;
}

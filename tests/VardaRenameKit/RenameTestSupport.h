// Helpers shared by the track-name classifier's tests: fixture knowledge bases, byte conversions,
// temporary folders and scoped environment variables.
#pragma once

#include "VardaRenameKit/CompiledKB.h"
#include "VardaRenameKit/Hit.h"
#include "VardaRenameKit/KnowledgeBase.h"

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "tests/Support/TemporaryFolder.h"

namespace varda::rename::test {

inline std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }
inline std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path fixturePath() { return std::filesystem::path(ORVIN_TEST_DATA_DIR) / "fixture_kb.json"; }

// The fixture knowledge base of data/fixture_kb.json, built without cache.
inline const KnowledgeBase& fixtureKB() {
  static const KnowledgeBase kb = KnowledgeBase::fromData(readText(fixturePath()));
  return kb;
}

// A knowledge base of one instrument entry per (category, keep) pair, with no options.
inline std::string instrumentsJson(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string json = R"({"version":1,"instruments":[)";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) json += ',';
    json += R"({"category":")" + entries[i].first + R"(","keep":")" + entries[i].second + R"("})";
  }
  return json + R"(],"generalInfo":[]})";
}

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
using testsupport::TemporaryFolder;

// Sets (or with nullopt, unsets) an environment variable for the scope, restoring it afterwards.
// Tests run single-threaded while one is alive.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = ::getenv(name_.c_str())) previous_ = old;
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    if (previous_) {
      ::setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace varda::rename::test

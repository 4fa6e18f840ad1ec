// A small application for the workspace's open tests: records how it was started (its arguments,
// whether it was asked to take the front, one switch from the environment) in the file named by
// ORVIN_TEST_APPLICATION_RECORD, and exits.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
  const char* record = std::getenv("ORVIN_TEST_APPLICATION_RECORD");
  if (record == nullptr) return 2;
  nlohmann::json document;
  document["arguments"] = std::vector<std::string>(argv + 1, argv + argc);
  const char* activates = std::getenv("ORVIN_WORKSPACE_ACTIVATES");
  document["activates"] = activates != nullptr ? nlohmann::json(activates) : nlohmann::json();
  const char* launchSwitch = std::getenv("ORVIN_TEST_APPLICATION_SWITCH");
  document["switch"] = launchSwitch != nullptr ? nlohmann::json(launchSwitch) : nlohmann::json();
  // Written whole and then renamed, so the test never reads half a record.
  const std::string partial = std::string(record) + ".partial";
  std::ofstream(partial) << document.dump();
  std::filesystem::rename(partial, record);
  return 0;
}

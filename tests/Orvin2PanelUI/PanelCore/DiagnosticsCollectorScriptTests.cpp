// The shipped diagnostics collector, run as the panel runs it (bash, the script, "--output" and the
// folder), on a helper's log on disk that the logging layer itself wrote: the archive holds the
// helper's current and earlier file under helper-logs/process/, as they are on disk, and no other
// program's file of that folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Logging/Logger.h"
#include "Platform/Logging/Logging.h"
#include "tests/Support/TemporaryFolder.h"

extern char** environ;

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

std::string collectorTestRead(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `program` with `arguments`, its standard output and error into `output`; its exit status.
int collectorTestRun(const std::string& program, std::vector<std::string> arguments, const fs::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  arguments.insert(arguments.begin(), program);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The user's data and configuration folders moved into a folder of the test's own while it lives.
class CollectorTestUserFolders {
 public:
  explicit CollectorTestUserFolders(const fs::path& root) {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  }
  ~CollectorTestUserFolders() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DiagnosticsCollectorScriptTest, TheArchiveHoldsTheHelpersLogOnDiskAsItIs) {
  testsupport::TemporaryFolder root("collector-process-log");
  const CollectorTestUserFolders folders(root.path());

  // The helper's copy, in the folder the logging layer chooses, rotated once.
  ASSERT_TRUE(platform::Logging::startFileCopy({.program = "orvin2-panel-daemon", .maxFileBytes = 2048}));
  const platform::Logger daemon("com.varda-co.orvin2.panel-helper", "daemon");
  for (int line = 0; line < 40; ++line) daemon.error("cannot serve: the helper lock is held ({})", line);
  platform::Logging::stopFileCopy();
  const fs::path folder = platform::Logging::defaultFileCopyFolder();
  ASSERT_TRUE(fs::exists(folder / "orvin2-panel-daemon.log.1"));
  // Another program's log in the same folder is not the helper's.
  std::ofstream(folder / "plugin-host.log") << "not the helper's\n";

  const fs::path out = root.path() / "Debug Logs";
  fs::create_directories(out);
  ASSERT_EQ(collectorTestRun("/bin/bash", {ORVIN_DIAGNOSTICS_SCRIPT, "--output", out.string()}, root.path() / "run.txt"),
            0)
      << collectorTestRead(root.path() / "run.txt");
  std::vector<fs::path> archives;
  for (const auto& entry : fs::directory_iterator(out)) archives.push_back(entry.path());
  ASSERT_EQ(archives.size(), 1u);
  const std::string name = archives.front().stem().string();

  ASSERT_EQ(collectorTestRun("unzip", {"-Z1", archives.front().string()}, root.path() / "names.txt"), 0);
  const std::string names = collectorTestRead(root.path() / "names.txt");
  EXPECT_THAT(names, Not(HasSubstr("plugin-host.log")));
  for (const std::string file : {"orvin2-panel-daemon.log", "orvin2-panel-daemon.log.1"}) {
    SCOPED_TRACE(file);
    const std::string member = name + "/helper-logs/process/" + file;
    EXPECT_THAT(names, HasSubstr(member + "\n"));
    ASSERT_EQ(collectorTestRun("unzip", {"-p", archives.front().string(), member}, root.path() / "member.txt"), 0);
    EXPECT_EQ(collectorTestRead(root.path() / "member.txt"), collectorTestRead(folder / file));
  }
  EXPECT_THAT(collectorTestRead(root.path() / "member.txt"),
              HasSubstr(" error com.varda-co.orvin2.panel-helper/daemon: cannot serve: the helper lock is held ("));
}

}  // namespace
}  // namespace orvin2

// The command-line rule every developer tool, stand-in program and the helper follow: the reader's
// cases, then each built program asked for its usage and given an option it does not know, run in
// a sandbox of empty folders (its working folder, home, XDG folders and temporary folder) that must
// stay empty: "--help" prints the usage on standard output and ends with 0, an unknown option is
// named on standard error with the usage and ends with 2, and neither writes anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/Support/TemporaryFolder.h"
#include "tools/CommandLine/ToolCommandLine.h"

extern char** environ;

namespace orvintools {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// --- The reader -----------------------------------------------------------------------------------

constexpr ToolOption kOptions[] = {
    {.name = "--port", .takesValue = true},
    {.name = "--once"},
    {.name = "--open", .takesValue = true, .repeats = true},
};

TEST(ToolCommandLineTest, ReadsOptionsAndOperandsAndRefusesWhatItDoesNotKnow) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    bool help;
    std::string refusal;  // empty: read
    std::vector<std::string> operands;
    std::vector<std::pair<std::string, std::string>> given;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, false, "", {}, {}},
      {"options and operands in order",
       {"a", "--port", "5", "--open", "x", "b", "--open", "y", "--once"},
       false,
       "",
       {"a", "b"},
       {{"--port", "5"}, {"--open", "x"}, {"--open", "y"}, {"--once", ""}}},
      {"a value that looks like an option is a value", {"--port", "-1"}, false, "", {}, {{"--port", "-1"}}},
      {"a lone dash is an operand", {"-"}, false, "", {"-"}, {}},
      {"-- ends the options", {"--", "--bogus", "--help"}, false, "", {"--bogus", "--help"}, {}},
      {"--help wins over a refusal", {"--bogus", "--help"}, true, "", {}, {}},
      {"-h anywhere, an option's value included", {"--port", "-h"}, true, "", {}, {}},
      {"an unknown option", {"out", "--bogus"}, false, "unknown option --bogus", {}, {}},
      {"an unknown short option", {"-x"}, false, "unknown option -x", {}, {}},
      {"a missing value", {"--port"}, false, "--port needs a value", {}, {}},
      {"a missing value before --", {"--port", "--", "7"}, false, "--port needs a value", {}, {}},
      {"an option given twice", {"--once", "--once"}, false, "--once is given twice", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolCommandLine line = ToolCommandLine::read(c.words, kOptions);
    EXPECT_EQ(line.helpAsked(), c.help);
    EXPECT_EQ(line.refusal().value_or(""), c.refusal);
    if (c.help || !c.refusal.empty()) continue;
    EXPECT_EQ(line.operands(), c.operands);
    EXPECT_EQ(line.given(), c.given);
  }
  const ToolCommandLine line = ToolCommandLine::read(std::vector<std::string>{"--open", "x", "--open", "y"}, kOptions);
  EXPECT_EQ(line.value("--open"), "y") << "the last value of an option that repeats";
  EXPECT_EQ(line.values("--open"), (std::vector<std::string>{"x", "y"}));
  EXPECT_FALSE(line.has("--port"));
  EXPECT_EQ(line.value("--port"), std::nullopt);
}

// --- The programs ---------------------------------------------------------------------------------

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Everything under `folder`, as paths relative to it.
std::vector<std::string> contentsOf(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    found.push_back(fs::relative(entry.path(), folder).string());
  }
  return found;
}

// A program run in a sandbox of empty folders: its working folder, its home, its XDG folders and
// its temporary folder all under one temporary folder, the rest of the environment the test's.
class Sandbox {
 public:
  Sandbox() {
    for (const char* name : {"work", "home", "data", "config", "cache", "runtime", "tmp"}) {
      fs::create_directory(folder_.path() / name);
      fs::permissions(folder_.path() / name, fs::perms::owner_all, fs::perm_options::replace);
    }
  }

  // Runs `program` with `arguments` and collects what it printed; fails the test when the program
  // has not ended within a minute (it would have begun to serve).
  ProgramRun run(const fs::path& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string text = *variable;
      if (!overridden(text)) environment.push_back(text);
    }
    const fs::path root = folder_.path();
    for (const auto& [name, sub] : {std::pair{"HOME", "home"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"},
                                    {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "runtime"}, {"TMPDIR", "tmp"}}) {
      environment.push_back(std::string(name) + "=" + (root / sub).string());
    }
    environment.push_back("PTSL_PORT=1");
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);

    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, (root / "work").c_str());
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    ProgramRun run;
    if (spawned != 0) {
      ::close(out[0]);
      ::close(err[0]);
      ADD_FAILURE() << "cannot start " << program;
      return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    pollfd pipes[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* collected[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
      if (::poll(pipes, 2, 1000) <= 0) continue;
      for (int index = 0; index < 2; ++index) {
        if (pipes[index].fd < 0 || pipes[index].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(pipes[index].fd, buffer, sizeof buffer);
        if (n > 0) {
          collected[index]->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          ::close(pipes[index].fd);
          pipes[index].fd = -1;
          --open;
        }
      }
    }
    for (const pollfd& entry : pipes) {
      if (entry.fd >= 0) ::close(entry.fd);
    }
    if (open > 0) {
      ::kill(pid, SIGKILL);
      ADD_FAILURE() << program << " had not ended after a minute";
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
  }

  // Everything the runs left in the sandbox.
  std::vector<std::string> written() const {
    std::vector<std::string> found;
    for (const char* name : {"work", "home", "data", "config", "cache", "runtime", "tmp"}) {
      for (const std::string& entry : contentsOf(folder_.path() / name)) found.push_back(std::string(name) + "/" + entry);
    }
    return found;
  }

 private:
  static bool overridden(const std::string& variable) {
    for (const char* name : {"HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "XDG_RUNTIME_DIR=",
                             "TMPDIR=", "PTSL_PORT="}) {
      if (variable.starts_with(name)) return true;
    }
    return false;
  }

  testsupport::TemporaryFolder folder_{"orvin-command-lines"};
};

struct Program {
  const char* name;
  fs::path path;
  // Words before the usage question or the unknown option (a command, an operand it would write to).
  std::vector<std::string> before = {};
};

// Each program of `programs`, asked for its usage and given an unknown option (also after the words
// of its row), in a sandbox that stays empty.
void expectTheRule(const std::vector<Program>& programs) {
  for (const Program& program : programs) {
    SCOPED_TRACE(std::string(program.name) + " " + testing::PrintToString(program.before));
    Sandbox sandbox;
    std::vector<std::string> help = program.before;
    help.push_back("--help");
    const ProgramRun asked = sandbox.run(program.path, help);
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_THAT(asked.out, StartsWith("usage: ")) << "the usage on standard output";
    EXPECT_EQ(asked.err, "");

    std::vector<std::string> bogus = program.before;
    bogus.push_back("--bogus");
    const ProgramRun refused = sandbox.run(program.path, bogus);
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_THAT(refused.err, HasSubstr("unknown option --bogus")) << "the option named";
    EXPECT_THAT(refused.err, HasSubstr("usage: "));

    EXPECT_THAT(sandbox.written(), ::testing::IsEmpty()) << "nothing is written";
  }
}

TEST(ProgramCommandLineTest, EveryToolAnswersHelpAndRefusesAnUnknownOptionWritingNothing) {
  expectTheRule({
      {"demo-material", DEMO_MATERIAL_PROGRAM},
      {"demo-material", DEMO_MATERIAL_PROGRAM, {"OUT"}},
      {"classify-audio", CLASSIFY_AUDIO_PROGRAM, {"a.wav"}},
      {"orvin-codesign", CODESIGN_PROGRAM},
      {"orvin-codesign", CODESIGN_PROGRAM, {"keygen", "private.pem"}},
      {"narration-clips", NARRATION_CLIPS_PROGRAM, {"espeak-ng", "scripts"}},
      {"orvin-panel-probe", PANEL_PROBE_PROGRAM},
      {"orvin-panel-probe", PANEL_PROBE_PROGRAM, {"state"}},
      {"ptsl-monitor", PTSL_MONITOR_PROGRAM},
      {"rename-tracks", RENAME_TRACKS_PROGRAM, {"Kick"}},
      {"session-info-dump", SESSION_INFO_DUMP_PROGRAM},
      {"ax-tree", AX_TREE_PROGRAM},
      {"orvin-editor-probe", EDITOR_PROBE_PROGRAM},
  });
  // A command's own words after it: the usage, and no render written.
  Sandbox sandbox;
  const ProgramRun render = sandbox.run(EDITOR_PROBE_PROGRAM, {"render", "a.wav", "--out", "mix.wav", "--help"});
  EXPECT_EQ(render.status, 0) << render.err;
  EXPECT_THAT(render.out, StartsWith("usage: "));
  EXPECT_THAT(sandbox.written(), ::testing::IsEmpty());
}

TEST(ProgramCommandLineTest, EveryStandInAnswersHelpAndRefusesAnUnknownOptionWritingNothing) {
  expectTheRule({
      {"protools-standin", PROTOOLS_STANDIN_PROGRAM},
      {"protools-standin", PROTOOLS_STANDIN_PROGRAM, {"--port", "0"}},
      {"protools-standin", PROTOOLS_STANDIN_PROGRAM, {"dump"}},
      {"protools-standin", PROTOOLS_STANDIN_PROGRAM, {"info-plist"}},
      {"plugin-host", PLUGIN_HOST_PROGRAM},
      {"plugin-host", PLUGIN_HOST_PROGRAM, {"open", "--instances", "7"}},
      {"webapp-standin", WEBAPP_STANDIN_PROGRAM},
      {"webapp-standin", WEBAPP_STANDIN_PROGRAM, {"--port", "0"}},
      {"account-backend-standin", ACCOUNT_BACKEND_STANDIN_PROGRAM, {"--port", "0"}},
  });
}

TEST(ProgramCommandLineTest, TheHelperAnswersHelpAndRefusesAnUnknownOptionBeforeItServes) {
  expectTheRule({
      {"orvin2-panel-daemon", HELPER_PROGRAM},
      {"orvin2-panel-daemon", HELPER_PROGRAM, {"--aax-panel-install-self"}},
  });
}

}  // namespace
}  // namespace orvintools

// ax-tree: the tree printout and the menu press, in process over the tool's functions and as the
// real program against an endpoint server serving a small interface.
#include "tools/AxTree/AxTreeTool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Accessibility/BackendEndpointService.h"
#include "Platform/Accessibility/EndpointServer.h"
#include "Platform/Accessibility/LocalEndpointBackend.h"
#include "Platform/Accessibility/TreeBackend.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Workspace/Workspace.h"
#include "tests/Support/TemporaryFolder.h"

// Checks ax-tree at three levels: its argument reading, run() called with string streams, and the
// built program spawned with its output sent to files. The same small interface stands behind both
// fixtures, wrapped in a BackendEndpointService. In process a LocalEndpointBackend is built on
// that service directly, while for the program an EndpointServer offers it at a path. Both
// fixtures register their path under com.avid.ProTools in a Workspace, which ties a bundle
// identifier to an endpoint. The press counter lives in the test process and shows whether a press
// reached the tree.
extern char** environ;

namespace axtree {
namespace {

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::ax;
using ::testing::ElementsAre;

// Two spaces of indent stand for one level of depth. A line holds the role, the subrole in
// parentheses, the title in quotes and the value after "=", with absent parts left out; text
// values are quoted and numbers are not. Both printout tests compare against this text exactly.
constexpr const char* kExpectedTree =
    "AXApplication \"Pro Tools\"\n"
    "  AXMenuBar\n"
    "    AXMenuBarItem \"Track\"\n"
    "      AXMenu\n"
    "        AXMenuItem \"Scroll to Track…\"\n"
    "        AXMenuItem \"Delete\"\n"
    "  AXWindow (AXStandardWindow) \"Edit: Song\"\n"
    "    AXTextField = \"Kick\"\n"
    "    AXSlider \"Pan\" = -12.5\n";

// A small published interface: a menu bar with "Track" ▸ "Scroll to Track…" and a disabled
// "Delete", and an Edit window.
struct SmallInterface {
  SmallInterface() {
    const Element app = tree.application();
    tree.setAttribute(app, "AXTitle", Value::fromString("Pro Tools"));
    const Element bar = tree.addElement(app, "AXMenuBar");
    // The bar is a child of the application and also its AXMenuBar attribute, yet the expected
    // printout shows it once.
    tree.setAttribute(app, "AXMenuBar", Value::fromElement(bar));
    const Element track = tree.addElement(bar, "AXMenuBarItem", "Track");
    const Element menu = tree.addElement(track, "AXMenu");
    scrollToTrack = tree.addElement(menu, "AXMenuItem", "Scroll to Track…");
    // The action captures this, so the object must stay where it was built: a copy or a move would
    // leave presses counted in the old one.
    tree.setAction(scrollToTrack, "AXPress", [this] {
      ++presses;
      return AxError::success;
    });
    const Element remove = tree.addElement(menu, "AXMenuItem", "Delete");
    // This item can be found but its action fails, which lets a test tell a failed press from a
    // missing item.
    tree.setAction(remove, "AXPress", [] { return AxError::cannotComplete; });
    const Element window = tree.addElement(app, "AXWindow", "Edit: Song");
    tree.setAttribute(window, "AXSubrole", Value::fromString("AXStandardWindow"));
    const Element field = tree.addElement(window, "AXTextField");
    tree.setAttribute(field, "AXValue", Value::fromString("Kick"));
    const Element pan = tree.addElement(window, "AXSlider", "Pan");
    tree.setAttribute(pan, "AXValue", Value::fromNumber(-12.5));
  }

  TreeBackend tree{::getpid()};
  Element scrollToTrack;
  int presses = 0;
};

// The words are given without the program's name, and a refusal comes back empty with its reason
// in error. A menu path is split at ">" and loses the spaces around it, but keeps those inside a
// title and does not split at the slash of "I/O".
TEST(AxTreeToolTest, ArgumentsAndMenuPaths) {
  std::string error;
  const auto defaults = parseArguments({}, error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->bundleIdentifier, "com.avid.ProTools");
  EXPECT_FALSE(defaults->pressPath);

  const auto press = parseArguments({"--bundle", "com.avid.ProToolsDeveloper", "--press", "Track > Scroll to Track…"}, error);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->bundleIdentifier, "com.avid.ProToolsDeveloper");
  EXPECT_THAT(*press->pressPath, ElementsAre("Track", "Scroll to Track…"));

  EXPECT_FALSE(parseArguments({"--press"}, error));
  EXPECT_EQ(error, "--press needs a value");
  EXPECT_FALSE(parseArguments({"--frobnicate"}, error));
  EXPECT_THAT(splitMenuPath("View>Edit Window Views>I/O"), ElementsAre("View", "Edit Window Views", "I/O"));
  EXPECT_THAT(splitMenuPath("File"), ElementsAre("File"));
}

class AxTreeInProcessTest : public ::testing::Test {
 protected:
  // Members are built from top to bottom and destroyed in reverse. The folder comes first because
  // the registry and endpoint paths lie in it; service_ needs ui_.tree, and backend_ needs
  // service_ and clock_.
  testsupport::TemporaryFolder folder_{"orvin-axtree"};
  const Workspace workspace_{folder_.path() / "registry"};
  const std::string endpoint_ = (folder_.path() / "standin.ax").string();
  RunningApplicationRegistration registration_ =
      workspace_.registerRunningApplication("com.avid.ProTools", fs::path(endpoint_));
  SmallInterface ui_;
  BackendEndpointService service_{ui_.tree, std::string(TreeBackend::kDefaultEndpoint)};
  VirtualClock clock_;
  LocalEndpointBackend backend_{service_, clock_, ::getpid(), endpoint_};
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(AxTreeInProcessTest, PrintsOneElementALineIndentedByDepth) {
  // Default options find the application registered above, so their bundle identifier has to match
  // it.
  EXPECT_EQ(run(Options{}, workspace_, backend_, out_, err_), 0) << err_.str();
  EXPECT_EQ(out_.str(), kExpectedTree);
}

TEST_F(AxTreeInProcessTest, PressesAMenuItemByItsTitles) {
  Options options;
  options.pressPath = {"Track", "Scroll to Track…"};
  EXPECT_EQ(run(options, workspace_, backend_, out_, err_), 0) << err_.str();
  EXPECT_EQ(out_.str(), "pressed Track > Scroll to Track…\n");
  EXPECT_EQ(ui_.presses, 1);

  struct Case {
    std::vector<std::string> path;
    const char* complaint;
  };
  // Titles are compared exactly: three full stops are not the single ellipsis character, and case
  // counts. The last row is found but its action reports an error, so the complaint differs.
  const Case failures[] = {
      {{"Track", "Scroll to Track..."}, "ax-tree: no menu item Track > Scroll to Track...\n"},  // three full stops
      {{"track", "Scroll to Track…"}, "ax-tree: no menu item track > Scroll to Track…\n"},
      {{"Track", "Delete"}, "ax-tree: pressing Track > Delete failed: cannotComplete\n"},
  };
  for (const Case& c : failures) {
    // Fresh streams for each row, since out_ already holds the line of the successful press and an
    // earlier complaint would spoil the exact comparison.
    std::ostringstream out;
    std::ostringstream err;
    options.pressPath = c.path;
    EXPECT_EQ(run(options, workspace_, backend_, out, err), 1);
    EXPECT_EQ(err.str(), c.complaint);
  }
  // Still the one press from the start of the test: no failing path set off the other item.
  EXPECT_EQ(ui_.presses, 1);
}

TEST_F(AxTreeInProcessTest, AnApplicationThatIsNotRunningIsSaidSo) {
  Options options;
  options.bundleIdentifier = "com.avid.ProToolsDeveloper";
  // The backend could answer, but the requested bundle has no registration, and that alone ends
  // the run with 1.
  EXPECT_EQ(run(options, workspace_, backend_, out_, err_), 1);
  EXPECT_EQ(err_.str(), "ax-tree: no running application is registered as com.avid.ProToolsDeveloper\n");
}

// The real program, with a runtime folder of the test's, against a real endpoint server.
class AxTreeProgramTest : public ::testing::Test {
 protected:
  struct Outcome {
    // Stays -1 when the program could not be started, and is -1 too when a signal ended it.
    int status = -1;
    std::string out;
    std::string err;
  };

  Outcome runProgram(const std::vector<std::string>& arguments) {
    std::vector<std::string> texts{AX_TREE_PROGRAM};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers go into the strings of texts, so they are taken only after the last insertion;
    // growing the vector later could move the strings. The same holds for variables and envp
    // below.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{"XDG_RUNTIME_DIR=" + runtime_.path().string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
      // An inherited XDG_RUNTIME_DIR is left out, because with two entries of one name it would be
      // unclear which the program reads.
      if (std::string_view(*entry).rfind("XDG_RUNTIME_DIR=", 0) != 0) variables.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const fs::path out = runtime_.path() / "out.txt";
    const fs::path err = runtime_.path() / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Files rather than pipes, so the program cannot block on a full pipe while the test waits for
    // it to end. O_TRUNC clears what an earlier run in the same test wrote.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    // Without a child there is no pid to wait for.
    if (spawned != 0) return outcome;
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream outText;
    // An empty file sets the failure bit of outText, but str() still gives the empty string that
    // is wanted.
    outText << std::ifstream(out).rdbuf();
    outcome.out = outText.str();
    std::stringstream errText;
    errText << std::ifstream(err).rdbuf();
    outcome.err = errText.str();
    return outcome;
  }

  testsupport::TemporaryFolder runtime_{"orvin-axtree"};
  // The program is given runtime_ as XDG_RUNTIME_DIR and has to find the registry from there,
  // hence the fixed folder name.
  const Workspace workspace_{runtime_.path() / Workspace::kFolderName};
  const std::string endpoint_ = (runtime_.path() / "standin.ax").string();
  SmallInterface ui_;
  BackendEndpointService service_{ui_.tree, std::string(TreeBackend::kDefaultEndpoint)};
  // Declared after the service it serves and before the registration, so the application is
  // registered only once its server has been built.
  const EndpointServer server_{endpoint_, service_};
  RunningApplicationRegistration registration_ =
      workspace_.registerRunningApplication("com.avid.ProTools", fs::path(endpoint_));
};

TEST_F(AxTreeProgramTest, PrintsTheTreeOfTheRegisteredApplication) {
  const Outcome outcome = runProgram({});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, kExpectedTree);
}

TEST_F(AxTreeProgramTest, PressesAMenuPath) {
  const Outcome outcome = runProgram({"--press", "Track>Scroll to Track…"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "pressed Track > Scroll to Track…\n");
  // The program is another process, so this count can rise only when its press arrives here
  // through the endpoint.
  EXPECT_EQ(ui_.presses, 1);
}

// Status 1 stands for a request that could not be met, 2 for a command line that could not be
// read, which also prints the usage.
TEST_F(AxTreeProgramTest, OtherBundlesAndBadArguments) {
  const Outcome missing = runProgram({"--bundle", "com.avid.ProToolsDeveloper"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "ax-tree: no running application is registered as com.avid.ProToolsDeveloper\n");
  const Outcome bad = runProgram({"--bogus"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_THAT(bad.err, ::testing::HasSubstr("usage: ax-tree"));
}

}  // namespace
}  // namespace axtree

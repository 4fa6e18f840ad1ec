// The desktop side of Workspace: the frontmost record, activation and hiding through the
// application's endpoint, where applications are installed, and opening them (a real child
// process started from a bundle made by the test).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Accessibility/LocalEndpointClient.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Workspace/ChildReaper.h"
#include "Platform/Workspace/Workspace.h"
#include "WorkspaceTestSupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using json = nlohmann::json;
using namespace std::chrono_literals;

// The parent folders are made first because std::ofstream does not create them. The stream is a
// temporary, so the file is written and closed when the statement ends, and earlier contents are
// replaced.
void writeFileWithFolders(const fs::path& path, const std::string& contents) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

// Makes <folder>/<name>.app with an Info.plist naming `identifier` and `executable`, and links
// Contents/MacOS/<executable> to `program` when one is given.
fs::path makeBundle(const fs::path& folder, const std::string& name, const std::string& identifier,
                    const std::string& executable = "test-application",
                    const std::optional<fs::path>& program = std::nullopt) {
  const fs::path bundle = folder / (name + ".app");
  // The executable's name goes into the plist whether or not such a file exists, which lets a test
  // stage a bundle with a missing or empty executable.
  const Data info = Bundle::encodeInfoPlist(Dictionary{{"CFBundleIdentifier", identifier},
                                                       {"CFBundleExecutable", executable}});
  fs::create_directories(bundle / "Contents" / "MacOS");
  std::ofstream(bundle / "Contents" / "Info.plist", std::ios::binary)
      .write(reinterpret_cast<const char*>(info.data()), static_cast<std::streamsize>(info.size()));
  // Without a program, Contents/MacOS stays empty, and a test can put a file of its own there.
  if (program) fs::create_symlink(*program, bundle / "Contents" / "MacOS" / executable);
  return bundle;
}

// An application's endpoint as far as the desktop uses it: records the application ops and
// answers them as the test says.
class DesktopService final : public ax::EndpointService {
 public:
  void handle(const ax::EndpointRequest& request, ax::EndpointResponder responder) override {
    {
      // The lock covers only the recording and is released before the responder runs, so code set
      // off by a reply can call requests() without a deadlock.
      const std::lock_guard lock(mutex_);
      requests_.push_back(request.message());
    }
    // Comes after the recording, so an unanswered request still appears in requests().
    if (silent_) return;  // never answers
    if (request.op() == "activate") {
      // activate and hide are answered with a JSON boolean, so a refusal is a normal reply of
      // false. openDocuments carries no value and reports a refusal as an error instead.
      responder.reply(json(accept_));
    } else if (request.op() == "hide") {
      responder.reply(json(accept_));
    } else if (request.op() == "openDocuments") {
      if (accept_) {
        responder.done();
      } else {
        responder.fail(ax::AxError::cannotComplete);
      }
    } else {
      responder.fail(ax::AxError::illegalArgument);
    }
  }

  // Returns a copy made under the lock, so the caller can look through it while further requests
  // arrive.
  std::vector<json> requests() {
    const std::lock_guard lock(mutex_);
    return requests_;
  }
  // accept_ and silent_ are not guarded by mutex_, so a test sets them before it makes the request
  // they are to affect.
  bool accept_ = true;
  bool silent_ = false;

 private:
  std::mutex mutex_;
  std::vector<json> requests_;
};

// Connects a Workspace to a DesktopService inside the test process and enters that process as the
// running application, so its pid is certain to be alive. The order of the members matters:
// endpoint_ needs runtime_, client_ needs clock_, and workspace_ needs client_. Destruction runs
// backwards, so the registrations end while everything they were made from still exists.
class WorkspaceDesktopTest : public ::testing::Test {
 protected:
  // The service answers at the same path that registerSelf() stores in the entry, which is how
  // requests to that entry reach it.
  WorkspaceDesktopTest() { client_->addEndpoint(endpoint_, service_); }

  RunningApplication registerSelf(const std::string& identifier, std::optional<fs::path> bundle = std::nullopt) {
    // The registration object is kept for the life of the fixture; the caller gets only a copy of
    // the entry's data.
    registrations_.push_back(workspace_.registerRunningApplication(identifier, fs::path(endpoint_), std::move(bundle)));
    return registrations_.back().application();
  }

  testing::TemporaryRuntimeFolder runtime_;
  const std::string endpoint_ = (runtime_.path() / "standin.ax").string();
  VirtualClock clock_;
  DesktopService service_;
  // Time-outs follow the virtual clock, so a test decides when they expire instead of waiting for
  // them.
  std::shared_ptr<ax::LocalEndpointClient> client_ = std::make_shared<ax::LocalEndpointClient>(clock_);
  Workspace workspace_ = Workspace::shared().withEndpointClient(client_);
  std::vector<RunningApplicationRegistration> registrations_;
};

TEST_F(WorkspaceDesktopTest, TheFrontmostRecordIsReadOnlyWhileItsProcessLives) {
  EXPECT_FALSE(workspace_.frontmost()) << "no record yet";
  workspace_.setFrontmost(FrontmostApplication{"com.avid.ProTools", ::getpid()});
  EXPECT_EQ(workspace_.frontmost(), (FrontmostApplication{"com.avid.ProTools", ::getpid()}));
  // A second Workspace that knows only the folder gives the same answer, so the record lives on
  // disk and not in the object.
  EXPECT_EQ(Workspace(workspace_.folder()).frontmost(), workspace_.frontmost()) << "any reader sees it";
  EXPECT_TRUE(workspace_.runningApplications().empty()) << "the record is not a registry entry";

  testing::ChildProcess other;
  workspace_.setFrontmost(FrontmostApplication{"org.orvin.standin.other", other.pid()});
  EXPECT_EQ(workspace_.frontmost()->bundleIdentifier, "org.orvin.standin.other");
  // The record still names this pid after the child ends; the check for a living process is what
  // turns the answer to none.
  other.end();
  EXPECT_FALSE(workspace_.frontmost()) << "a dead process is not in front";

  workspace_.setFrontmost(std::nullopt);
  EXPECT_FALSE(fs::exists(workspace_.folder() / Workspace::kFrontmostFileName));
  workspace_.setFrontmost(std::nullopt);  // nothing to remove is fine
}

TEST_F(WorkspaceDesktopTest, AnUnreadableFrontmostRecordReadsAsNone) {
  const fs::path record = workspace_.folder() / Workspace::kFrontmostFileName;
  // In turn: empty, not JSON, not an object, no pid, an identifier that looks like a path, pid
  // zero, and a pid given as text.
  const std::string documents[] = {"", "garbage", "[]", R"({"bundleIdentifier":"com.avid.ProTools"})",
                                   R"({"bundleIdentifier":"../x","pid":1})", R"({"bundleIdentifier":"a","pid":0})",
                                   R"({"bundleIdentifier":"a","pid":"1"})"};
  for (const std::string& document : documents) {
    writeFileWithFolders(record, document);
    EXPECT_FALSE(workspace_.frontmost()) << document;
  }
  // A link is never followed, whatever it points at.
  const fs::path elsewhere = runtime_.path() / "elsewhere.json";
  // The target is a valid record of a living process, so only the refusal to follow the link can
  // leave the answer empty.
  writeFileWithFolders(elsewhere, FrontmostApplication{"com.avid.ProTools", ::getpid()}.encode());
  // The loop left a regular file here, and create_symlink fails when the path exists.
  fs::remove(record);
  fs::create_symlink(elsewhere, record);
  EXPECT_FALSE(workspace_.frontmost());
}

TEST_F(WorkspaceDesktopTest, ActivateAndHideAskTheApplicationsEndpoint) {
  const RunningApplication link = registerSelf("com.avid.link");
  EXPECT_TRUE(workspace_.activate(link, true));
  EXPECT_TRUE(workspace_.hide(link));
  service_.accept_ = false;
  EXPECT_FALSE(workspace_.activate(link, false)) << "refused";
  EXPECT_FALSE(workspace_.hide(link)) << "did not hide";
  // Ids start at 1 and rise by one for each request, refused ones included. The comparison is
  // between parsed objects, so key order does not matter here.
  EXPECT_THAT(service_.requests(),
              ElementsAre(json::parse(R"({"op":"activate","bundleIdentifier":"com.avid.link","ignoringOthers":true,"id":1})"),
                          json::parse(R"({"op":"hide","bundleIdentifier":"com.avid.link","id":2})"),
                          json::parse(R"({"op":"activate","bundleIdentifier":"com.avid.link","ignoringOthers":false,"id":3})"),
                          json::parse(R"({"op":"hide","bundleIdentifier":"com.avid.link","id":4})")));

  RunningApplication noEndpoint = link;
  noEndpoint.accessibilityEndpoint.reset();
  // With no endpoint in the entry, or no client in the Workspace, there is nobody to ask and the
  // answer is false.
  EXPECT_FALSE(workspace_.activate(noEndpoint, true));
  EXPECT_FALSE(Workspace(workspace_.folder()).activate(link, true)) << "no endpoint client";
}

TEST_F(WorkspaceDesktopTest, AnApplicationThatDoesNotAnswerIsNotActivatedAfterTheTimeOut) {
  const RunningApplication standIn = registerSelf("com.avid.ProTools");
  service_.silent_ = true;
  // activate() blocks until a reply or the time-out, so it runs on a thread of its own while this
  // one moves the clock.
  auto activation = std::async(std::launch::async, [&] { return workspace_.activate(standIn, true); });
  // The clock may advance only once activate() is asleep on it. Advancing sooner would pass before
  // its deadline was set, and get() would then wait for ever.
  clock_.waitForSleepers(1);
  clock_.advance(ax::EndpointClient::kDefaultTimeout);
  EXPECT_FALSE(activation.get());
}

TEST_F(WorkspaceDesktopTest, EndpointResolverFindsTheEntryOfAPidAndTerminationFollowsTheProcess) {
  registerSelf("com.avid.ProTools");
  const auto resolver = workspace_.endpointResolver();
  EXPECT_EQ(resolver(::getpid()), std::optional<std::string>(endpoint_));
  testing::ChildProcess other;
  // The child is alive but has no entry, so the resolver has no endpoint to give.
  EXPECT_FALSE(resolver(other.pid()));

  // Built by hand and never registered, which shows that isTerminated() goes by the process and
  // not by the registry.
  const RunningApplication application{"org.orvin.standin.other", other.pid(), {}, {}, {}};
  EXPECT_FALSE(Workspace::isTerminated(application));
  other.end();
  EXPECT_TRUE(Workspace::isTerminated(application));
}

TEST_F(WorkspaceDesktopTest, AppURLPrefersTheRunningEntryThenTheInstalledFolder) {
  const fs::path installed = runtime_.path() / "applications";
  const Workspace workspace = workspace_.withApplicationsFolder(installed);
  EXPECT_FALSE(workspace.appURL("com.avid.ProTools")) << "nothing installed";

  makeBundle(installed, "B Other", "org.orvin.standin.other");
  // Z is made before A, so the expected answer cannot come from creation order. The folder without
  // an Info.plist and the stray file below must be passed over.
  makeBundle(installed, "Z Pro Tools", "com.avid.ProTools");
  const fs::path first = makeBundle(installed, "A Pro Tools", "com.avid.ProTools");
  fs::create_directories(installed / "Not A Bundle");
  writeFileWithFolders(installed / "stray.txt", "x");
  EXPECT_EQ(workspace.appURL("com.avid.ProTools"), first) << "the first in name order";
  // Identifiers are compared whole; sharing a prefix with an installed one is not enough.
  EXPECT_FALSE(workspace.appURL("com.avid.ProToolsDeveloper"));

  // The entry's path is returned as registered and wins over the installed bundle, although this
  // test never creates it.
  registerSelf("com.avid.ProTools", fs::path("/opt/running/Pro Tools.app"));
  EXPECT_EQ(workspace.appURL("com.avid.ProTools"), fs::path("/opt/running/Pro Tools.app"));
}

TEST_F(WorkspaceDesktopTest, TheInstalledFolderDefaultsToApplicationSupport) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  ::setenv("XDG_DATA_HOME", runtime_.path().c_str(), 1);
  // workspace_ was built before the variable changed, so the folder is worked out at the time of
  // the call.
  EXPECT_EQ(workspace_.applicationsFolder(), runtime_.path() / "orvin-applications");
  const fs::path bundle = makeBundle(runtime_.path() / "orvin-applications", "Pro Tools", "com.avid.ProTools");
  EXPECT_EQ(workspace_.appURL("com.avid.ProTools"), bundle);
  if (saved != nullptr) {
    ::setenv("XDG_DATA_HOME", saved, 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

TEST_F(WorkspaceDesktopTest, OpeningARunningApplicationSendsItTheDocuments) {
  // The bundle has no executable file, so a launch could not succeed; a good result has to come
  // from the running entry.
  const fs::path bundle = makeBundle(runtime_.path(), "Pro Tools", "com.avid.ProTools");
  const RunningApplication standIn = registerSelf("com.avid.ProTools", bundle);

  const WorkspaceOpenResult opened = workspace_.open(bundle, {"/s/Song.ptx", "/s/--odd name.ptx"}, false);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(*opened.application, standIn) << "no second process";
  EXPECT_EQ(service_.requests().back(),
            json::parse(R"({"op":"openDocuments","bundleIdentifier":"com.avid.ProTools",)"
                        R"("documents":["/s/Song.ptx","/s/--odd name.ptx"],"activates":false,"id":1})"));

  service_.accept_ = false;
  // A refusal by the running application is reported as such, with no attempt to start a second
  // process.
  const WorkspaceOpenResult refused = workspace_.open(bundle, {"/s/Song.ptx"}, true);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error->kind, WorkspaceOpenError::Kind::requestFailed);
}

// Launches real child processes. The configuration's environment tells the child where to write
// its record, and recordOf() reads that file once the child has ended.
class WorkspaceLaunchTest : public WorkspaceDesktopTest {
 protected:
  // Waits (at most a second) for a launched child to end and returns what it recorded.
  json recordOf(pid_t pid) {
    // A pidfd becomes readable when its process ends, so poll() can wait without reaping the
    // child, which is left to ChildReaper. If the process is already gone the call fails and the
    // record is read straight away.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
      pollfd ended{pidfd, POLLIN, 0};
      ::poll(&ended, 1, 1000);
      ::close(pidfd);
    }
    std::ifstream file(record_);
    // The false argument makes a parse failure return a discarded value instead of throwing.
    return json::parse(file, nullptr, false);
  }

  // Must stay ahead of configuration_, whose initializer puts this path into the child's
  // environment.
  const fs::path record_ = runtime_.path() / "record.json";
  Workspace::OpenConfiguration configuration_{
      .activates = false,
      .environment = {{"ORVIN_TEST_APPLICATION_RECORD", record_.string()},
                      {"ORVIN_TEST_APPLICATION_SWITCH", "launch-delay=0"}}};
};

TEST_F(WorkspaceLaunchTest, ANewProcessStartsFromTheBundleWithItsDocuments) {
  const fs::path bundle = makeBundle(runtime_.path(), "Test App", "org.orvin.test.application", "test-application",
                                     fs::path(ORVIN_WORKSPACE_TEST_APPLICATION));
  const WorkspaceOpenResult opened = workspace_.open(bundle, {"/s/Song.ptx", "/s/-x.ptx"}, configuration_);
  ASSERT_TRUE(opened.ok()) << opened.error->message;
  EXPECT_EQ(opened.application->bundleIdentifier, "org.orvin.test.application");
  EXPECT_GT(opened.application->pid, 0);
  EXPECT_EQ(opened.application->bundlePath, bundle);
  EXPECT_FALSE(opened.application->accessibilityEndpoint) << "not registered yet";

  const json record = recordOf(opened.application->pid);
  // Each document gets its own --open, in the order given to open().
  EXPECT_EQ(record["arguments"], json::parse(R"(["--open","/s/Song.ptx","--open","/s/-x.ptx"])"));
  EXPECT_EQ(record["activates"], "0");
  EXPECT_EQ(record["switch"], "launch-delay=0");
  // The child ended at once; it must not linger as a zombie that still looks alive.
  EXPECT_TRUE(ChildReaper::shared().waitUntilReaped(opened.application->pid, 1000ms));
  EXPECT_FALSE(Workspace::isProcessAlive(opened.application->pid));
}

TEST_F(WorkspaceLaunchTest, ActivationIsPassedToTheNewProcess) {
  const fs::path bundle = makeBundle(runtime_.path(), "Test App", "org.orvin.test.application", "test-application",
                                     fs::path(ORVIN_WORKSPACE_TEST_APPLICATION));
  // Only this flag changes; the environment stays, so the child still writes its record.
  configuration_.activates = true;
  const WorkspaceOpenResult opened = workspace_.open(bundle, {}, configuration_);
  ASSERT_TRUE(opened.ok());
  const json record = recordOf(opened.application->pid);
  EXPECT_EQ(record["arguments"], json::array());
  EXPECT_EQ(record["activates"], "1");
  // Waiting here lets the child be reaped before the fixture goes away.
  EXPECT_TRUE(ChildReaper::shared().waitUntilReaped(opened.application->pid, 1000ms));
}

TEST_F(WorkspaceLaunchTest, WhatCannotBeStartedSaysWhy) {
  struct Case {
    const char* name;
    fs::path bundle;
    WorkspaceOpenError::Kind kind;
  };
  // Each bundle below breaks at a different step, from finding the folder to starting the program,
  // and the kind of error tells which step it was.
  const fs::path folder = runtime_.path();
  fs::create_directories(folder / "Empty.app");
  const fs::path noExecutableName = makeBundle(folder, "No Name", "org.orvin.a", "");
  const fs::path missingExecutable = makeBundle(folder, "Missing", "org.orvin.b", "missing");
  const fs::path notExecutable = makeBundle(folder, "Plain", "org.orvin.c", "plain");
  writeFileWithFolders(notExecutable / "Contents" / "MacOS" / "plain", "#!/bin/sh\n");
  // The file exists but carries no execute permission, so it does not count as an executable.
  fs::permissions(notExecutable / "Contents" / "MacOS" / "plain", fs::perms::owner_read | fs::perms::owner_write);
  const fs::path notAProgram = makeBundle(folder, "Garbage", "org.orvin.d", "garbage");
  // The contents begin with the ELF signature and the file is executable, so the earlier checks
  // pass and the failure comes only from starting it. The literal is split because E is a
  // hexadecimal digit and would otherwise join the \x7f escape.
  writeFileWithFolders(notAProgram / "Contents" / "MacOS" / "garbage", std::string("\x7f" "ELF garbage", 12));
  fs::permissions(notAProgram / "Contents" / "MacOS" / "garbage", fs::perms::owner_all);
  const fs::path escaping = makeBundle(folder, "Escape", "org.orvin.e", "../../escape");

  const Case cases[] = {
      {"no such folder", folder / "Nowhere.app", WorkspaceOpenError::Kind::notABundle},
      {"no Info.plist", folder / "Empty.app", WorkspaceOpenError::Kind::notABundle},
      {"no executable named", noExecutableName, WorkspaceOpenError::Kind::noExecutable},
      {"executable missing", missingExecutable, WorkspaceOpenError::Kind::noExecutable},
      {"executable without x bit", notExecutable, WorkspaceOpenError::Kind::noExecutable},
      {"executable name with a path", escaping, WorkspaceOpenError::Kind::noExecutable},
      {"not a program", notAProgram, WorkspaceOpenError::Kind::launchFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WorkspaceOpenResult result = workspace_.open(c.bundle, {"/s/Song.ptx"}, configuration_);
    // Must be an ASSERT, since the next line dereferences the error.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, c.kind) << result.error->message;
  }
}

TEST_F(WorkspaceDesktopTest, OpenFolderShowsOnlyAnExistingFolderByItsAbsolutePath) {
  std::vector<fs::path> shown;
  // This opener only records what it is given, so the list also shows which paths never reached
  // it.
  const Workspace recording = workspace_.withFolderOpener([&](const fs::path& folder) {
    shown.push_back(folder);
    return true;
  });
  const fs::path folder = runtime_.path() / "Bounced Files";
  fs::create_directories(folder);
  std::ofstream(runtime_.path() / "Mix.wav") << "not a folder";

  EXPECT_TRUE(recording.openFolder(folder));
  // The detour through "." and ".." has to be resolved before the opener sees the path, as the
  // final check expects the plain folder twice.
  EXPECT_TRUE(recording.openFolder(folder / "." / ".." / "Bounced Files"));
  EXPECT_FALSE(recording.openFolder(runtime_.path() / "Mix.wav")) << "a file is never opened";
  EXPECT_FALSE(recording.openFolder(runtime_.path() / "gone"));
  EXPECT_THAT(shown, ElementsAre(folder, folder));
}

// A stand-in opener on PATH writes the arguments it was given.
TEST_F(WorkspaceDesktopTest, OpenFolderStartsTheDesktopsOpenerWithTheFolderAsItsOneArgument) {
  const fs::path bin = runtime_.path() / "bin";
  const fs::path report = runtime_.path() / "opened.txt";
  // The semicolon and spaces would split the command if the path passed through a shell unquoted.
  const fs::path folder = runtime_.path() / "Film Cue; rm -rf ~" / "Bounced Files";
  fs::create_directories(bin);
  fs::create_directories(folder);
  // The script writes to a side file and renames it, so the report appears only when complete. mv
  // is given by its full path because PATH will hold nothing but the bin folder.
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s:%s\\n' \"$#\" \"$1\" > '" << report.string()
                                  << ".part' && /bin/mv '" << report.string() << ".part' '" << report.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* path = ::getenv("PATH");
  // Copied into a string, because the pointer from getenv() may not survive the setenv() calls.
  const std::string savedPath = path ? path : "";
  ::setenv("PATH", bin.c_str(), 1);
  const bool opened = workspace_.openFolder(folder);
  ::setenv("PATH", (runtime_.path() / "empty").c_str(), 1);
  // PATH now names a folder that was never made, so no opener can be found.
  const bool withoutOpener = workspace_.openFolder(folder);
  ::setenv("PATH", savedPath.c_str(), 1);

  // Checked only after PATH is restored: a failing ASSERT leaves the test at once and would pass
  // the changed PATH on to later tests.
  ASSERT_TRUE(opened);
  EXPECT_FALSE(withoutOpener);
  // Bounds a hung test only.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(report) && std::chrono::steady_clock::now() < deadline) ::poll(nullptr, 0, 5);
  std::ifstream in(report);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The leading 1 is the script's argument count, which proves that the path arrived in one piece.
  EXPECT_EQ(text, "1:" + folder.string() + "\n");
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A thread that still starts a child while the process exits must not find the reaper gone: a
// panel's helper launcher may be spawning the helper when the host quits.
TEST(ChildReaperDeathTest, AWatchWhileTheProcessExitsDoesNotCorruptTheHeap) {
  // The threadsafe style runs the test binary anew for the child instead of just forking, so the
  // child does not inherit a state shaped by other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Made before the reaper, so ended after it: exiting lingers while the thread goes on.
        struct Lingering {
          // These 50 ms keep the exit going while the detached thread goes on calling watch().
          ~Lingering() { std::this_thread::sleep_for(50ms); }
        };
        static Lingering lingering;
        ChildReaper::shared().watch(::getpid() + 1000000);
        std::thread([] {
          // Not children of this process: each is dropped at once, so the list keeps changing.
          for (pid_t pid = 1;; ++pid) ChildReaper::shared().watch(::getpid() + 1000000 + (pid % 64));
        }).detach();
        std::this_thread::sleep_for(20ms);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform

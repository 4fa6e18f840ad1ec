// The diagnostics export over real collector scripts written by each test and run as child
// processes: what each way of ending reads as, that the chosen folder reaches the collector as one
// argument, that a hung collector is stopped at its time limit on a virtual clock, the shipped
// collector's archive, and the archive shown selected by a file manager on a session bus of the
// test's own (its folder opened where the file manager refuses, or where there is no bus).
#include <gmock/gmock.h>

#include <signal.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"
#include "Orvin2PanelUI/PanelCore/PanelDiagnosticsExport.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Paths/Paths.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"
#include "tests/Support/QtEventLoopDriver.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class PanelDiagnosticsExportTest : public ::testing::Test {
 protected:
  // An export whose collector is `script` (none: missing from the installation), asking the file
  // manager on `bus` (by default none: the folder opens).
  std::unique_ptr<PanelDiagnosticsExport> makeExport(std::optional<fs::path> script,
                                                     std::function<void()> writePanelLog = [] {},
                                                     QDBusConnection bus = QDBusConnection("no file manager")) {
    // The folder opener captures this fixture, so the export must not outlive it. Each test keeps
    // its export in a local, which goes before the fixture's members do.
    return std::make_unique<PanelDiagnosticsExport>(PanelDiagnosticsExport::Services{
        .defaults = defaults_,
        .workspace = workspace_.withFolderOpener([this](const fs::path& folder) {
          // Opening a folder leaves an entry here instead of a window on the desktop. Returning
          // true tells the export that the folder did open.
          revealed_.push_back(folder);
          return true;
        }),
        .script = std::move(script),
        .timers = timers_,
        .writePanelLog = std::move(writePanelLog),
        .fileManagerBus = std::move(bus),
    });
  }

  fs::path script(const std::string& body) {
    // The counter rises before it is used, so the first script is collector-1.sh and a second one
    // in the same test cannot overwrite it.
    const fs::path file = folder_.path() / ("collector-" + std::to_string(++scripts_) + ".sh");
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before its path is returned. It gets no execute permission, so the
    // collector has to be run through a shell.
    std::ofstream(file) << body << "\n";
    return file;
  }

  // A fresh output folder named `name`.
  fs::path output(const std::string& name = "out") {
    // The numbered parent differs on every call, even for the same name: two calls with the
    // default give 1/out and 2/out. Tests of the remembered folder rely on this, because what is
    // remembered is the parent.
    const fs::path folder = folder_.path() / std::to_string(++outputs_) / name;
    fs::create_directories(folder);
    return folder;
  }

  // Exports into `folder` and waits for the export to end.
  void exportInto(PanelDiagnosticsExport& diagnostics, const fs::path& folder) {
    diagnostics.exportTo(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
    // An export that cannot start, such as one without a collector, has exporting() false already,
    // so the wait ends at once. For one that does start, exportTo() must have set exporting()
    // before it returned, or this wait would end too early.
    testsupport::driveQtEventLoop(clock_, [&] { return !diagnostics.exporting(); });
  }

  // The order of these members matters: defaults_ and workspace_ build their paths from folder_,
  // and timers_ takes clock_ and context_. Moving a member above one it uses would have it read an
  // object not yet constructed.
  testsupport::TemporaryFolder folder_{"diagnostics-export"};
  platform::Defaults defaults_{"com.varda-co.orvin2", folder_.path() / "config"};
  platform::Workspace workspace_{folder_.path() / "workspace"};
  platform::VirtualClock clock_;
  QObject context_;
  varda::panelkit::PanelClockTimers timers_{clock_, context_};
  std::vector<fs::path> revealed_;
  int scripts_ = 0;
  int outputs_ = 0;
};

// The rows together give the rule: the first line starting with Created must name an existing file
// ending in .zip, character for character. Otherwise the collector's whole output becomes the
// message, and a fixed sentence stands in when there was no output, even after exit status 0.
TEST_F(PanelDiagnosticsExportTest, EachWayTheCollectorEndsReadsAsTheArchiveOrItsExplanation) {
  struct Case {
    const char* name;
    std::string body;  // $2 is the chosen folder
    // Set when the row should end in an archive. The comparison below uses its presence alone,
    // since what opens is the folder and not the file.
    std::optional<std::string> archive;
    // The expected message, with {out} standing for the output folder, whose path is not known
    // until the row runs. Empty means success.
    std::string message;
  };
  // In the second row diag.zip exists, but gone.zip is named first, so the later line does not
  // rescue the export. A trailing space or carriage return stays part of the name, so no such file
  // is found. In the last row octal 377 is the byte FF, which UTF-8 does not allow; it reads as
  // the replacement character U+FFFD, encoded EF BF BD.
  const Case cases[] = {
      {"an archive named on the last line",
       "touch \"$2/diag.zip\"; echo gathering; echo \"Created: $2/diag.zip\"", "diag.zip", ""},
      {"only the first Created line counts",
       "touch \"$2/diag.zip\"; echo \"Created: $2/gone.zip\"; echo \"Created: $2/diag.zip\"", std::nullopt,
       "Created: {out}/gone.zip\nCreated: {out}/diag.zip\n"},
      {"a status with an explanation", "echo 'The disk is full.'; exit 3", std::nullopt, "The disk is full.\n"},
      {"a silent failure", "exit 1", std::nullopt, "The diagnostics collector failed."},
      {"standard error counts as output", "echo 'no zip' >&2; exit 4", std::nullopt, "no zip\n"},
      {"an existing file that is no zip", "touch \"$2/diag.tar\"; echo \"Created: $2/diag.tar\"", std::nullopt,
       "Created: {out}/diag.tar\n"},
      {"a trailing space", "touch \"$2/diag.zip\"; echo \"Created: $2/diag.zip \"", std::nullopt,
       "Created: {out}/diag.zip \n"},
      {"a carriage return", "touch \"$2/diag.zip\"; printf 'Created: %s/diag.zip\\r\\n' \"$2\"", std::nullopt,
       "Created: {out}/diag.zip\r\n"},
      {"success without naming anything", "exit 0", std::nullopt, "The diagnostics collector failed."},
      {"bytes that are not UTF-8", "printf 'bad \\377 byte'; exit 2", std::nullopt, "bad \xEF\xBF\xBD byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list belongs to the fixture, so without this a folder opened for an earlier row would
    // count against the next.
    revealed_.clear();
    // A new folder per row keeps a diag.zip touched by one row from satisfying another.
    const fs::path out = output();
    auto diagnostics = makeExport(script(c.body));
    int exporting = 0;
    // Connected before the export starts, so both changes are counted: one when exporting() turns
    // true and one when it turns false again.
    QObject::connect(diagnostics.get(), &PanelDiagnosticsExport::exportingChanged, [&] { ++exporting; });
    exportInto(*diagnostics, out);
    EXPECT_EQ(exporting, 2);
    std::string expected = c.message;
    // The search starts over after each replacement, so a message with two placeholders, as in the
    // gone.zip row, gets both filled in.
    for (auto at = expected.find("{out}"); at != std::string::npos; at = expected.find("{out}"))
      expected.replace(at, 5, out.string());
    EXPECT_EQ(diagnostics->errorMessage().toStdString(), expected);
    // The default bus connection reaches no file manager, so a made archive shows as its folder
    // being opened, and a failure opens nothing.
    EXPECT_EQ(revealed_, c.archive ? std::vector<fs::path>{out} : std::vector<fs::path>{});
  }
}

TEST_F(PanelDiagnosticsExportTest, RemembersTheFolderAndPassesItAsOneArgumentWhateverItsName) {
  // A shell that parsed this name again would run touch or id, end the command at the semicolon,
  // or split the name at its spaces.
  const fs::path out = output("Logs $(touch injected) ; echo `id`");
  // The chain succeeds with exactly two arguments, the option and the folder. A name split at its
  // spaces would raise the count, stop at the first test and exit silently with a failure status,
  // which the empty message expected below would reveal.
  auto diagnostics = makeExport(script(
      "[ $# -eq 2 ] && [ \"$1\" = --output ] && touch \"$2/diag.zip\" && echo \"Created: $2/diag.zip\""));
  exportInto(*diagnostics, out);
  EXPECT_EQ(diagnostics->errorMessage().toStdString(), "");
  EXPECT_EQ(revealed_, std::vector<fs::path>{out});
  // The injected file would have a relative name, so it is looked for both beside the output
  // folder and in the test's own working directory.
  EXPECT_FALSE(fs::exists(out.parent_path() / "injected"));
  EXPECT_FALSE(fs::exists("injected"));
  // The folder remembered is the parent of the chosen one, so the next dialog opens where the
  // choice can be seen among its neighbours.
  EXPECT_EQ(RememberedFolders(defaults_).rememberedDirectory(FilePickerLocation::logsArchive), out.parent_path());

  diagnostics->dismissError();
  EXPECT_EQ(diagnostics->errorMessage().toStdString(), "");
}

TEST_F(PanelDiagnosticsExportTest, AMissingCollectorIsExplainedAndNothingStarts) {
  auto diagnostics = makeExport(std::nullopt);
  const fs::path out = output();
  exportInto(*diagnostics, out);
  EXPECT_EQ(diagnostics->errorMessage().toStdString(), "The diagnostics collector is missing from this installation.");
  EXPECT_TRUE(revealed_.empty());
  // The choice is kept although the export failed; the dialog's button clears the message.
  EXPECT_EQ(RememberedFolders(defaults_).rememberedDirectory(FilePickerLocation::logsArchive), out.parent_path());
  int cleared = 0;
  // Connected after the failed export, so the count covers the dismissals alone. The second one
  // finds no message left to clear and must not signal.
  QObject::connect(diagnostics.get(), &PanelDiagnosticsExport::errorMessageChanged, [&] { ++cleared; });
  diagnostics->dismissError();
  diagnostics->dismissError();
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(diagnostics->errorMessage().toStdString(), "");
}

// A new export starts without the last one's failure, and the folder dialog opens where the last
// choice was made.
TEST_F(PanelDiagnosticsExportTest, AnExportStartsWithoutTheLastFailureAndTheDialogOpensAtTheLastChoice) {
  // One script serves both exports and decides by a marker file: a folder holding a file named ok
  // gets an archive, a folder without it gets the failure.
  auto diagnostics = makeExport(script(
      "if [ -e \"$2/ok\" ]; then touch \"$2/d.zip\"; echo \"Created: $2/d.zip\"; else echo 'The disk is full.'; exit 3; fi"));
  EXPECT_TRUE(diagnostics->startFolder().isEmpty()) << "nothing remembered: the system chooses";
  const fs::path failing = output("First");
  exportInto(*diagnostics, failing);
  EXPECT_EQ(diagnostics->errorMessage().toStdString(), "The disk is full.\n");
  EXPECT_EQ(diagnostics->startFolder(), QUrl::fromLocalFile(QString::fromStdString(failing.parent_path().string())));

  const fs::path working = output("Second");
  // Opening the stream is enough to create the marker, since the script asks whether it exists and
  // not what it holds. It has to be there before the export starts.
  std::ofstream(working / "ok") << "";
  // Started directly and not through exportInto(), because the next two checks look at the state
  // between the start and the end, before the event loop has run.
  diagnostics->exportTo(QUrl::fromLocalFile(QString::fromStdString(working.string())));
  EXPECT_TRUE(diagnostics->exporting());
  EXPECT_EQ(diagnostics->errorMessage().toStdString(), "") << "cleared as the export starts";
  testsupport::driveQtEventLoop(clock_, [&] { return !diagnostics->exporting(); });
  EXPECT_EQ(diagnostics->errorMessage().toStdString(), "");
  EXPECT_EQ(revealed_, std::vector<fs::path>{working});
  EXPECT_EQ(diagnostics->startFolder(), QUrl::fromLocalFile(QString::fromStdString(working.parent_path().string())));
}

// Whether process `pid` is gone (or only waits to be reaped).
bool isGone(pid_t pid) {
  // The kernel writes this line as the process number, the command name in parentheses, then a
  // one-letter state, as in "42 (sleep) S 1".
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  // With no such entry to read, the process has ended and been reaped.
  if (!std::getline(stat, text)) return true;
  // The last closing parenthesis is the one to find, because a command name may itself contain
  // parentheses or spaces. In "42 (sleep) Z 1" it is at index 9, which puts the state at index 11.
  const auto close = text.rfind(')');
  // Z marks a process that has ended but was not yet collected by its parent. A line too short to
  // hold a state counts as still running.
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

TEST_F(PanelDiagnosticsExportTest, AHungCollectorIsStoppedWithWhatItStartedAtItsTimeLimit) {
  const fs::path out = output();
  // The script leaves a sleep running in the background and notes its process number, then waits
  // on it. Stopping the shell alone would leave that sleep alive, which is what the end of this
  // test looks for.
  auto diagnostics = makeExport(script("sleep 600 & echo $! > \"$2/child.pid\"; echo started; wait"));
  diagnostics->exportTo(QUrl::fromLocalFile(QString::fromStdString(out.string())));
  // The shell creates child.pid before echo fills it, so existing is not enough and the size must
  // be above zero. For a missing file file_size() returns the largest value of its type, also
  // above zero, hence the check of the error code as well.
  testsupport::driveQtEventLoop(clock_, [&] {
    std::error_code missing;
    return fs::file_size(out / "child.pid", missing) > 0 && !missing;
  });
  // Started and waiting: a second export is refused while this one runs.
  diagnostics->exportTo(QUrl::fromLocalFile(QString::fromStdString(output().string())));
  ASSERT_TRUE(diagnostics->exporting());
  pid_t child = 0;
  std::ifstream(out / "child.pid") >> child;
  ASSERT_GT(child, 0);

  // Moving the virtual clock by the whole limit makes the timeout due without two minutes of real
  // waiting.
  clock_.advance(DiagnosticsCollector::kTimeLimit);
  testsupport::driveQtEventLoop(clock_, [&] { return !diagnostics->exporting(); });
  // The script had already printed a line, yet the time limit's own explanation is what is shown.
  EXPECT_EQ(diagnostics->errorMessage().toStdString(), "The diagnostics collector did not finish within two minutes and was stopped.");
  EXPECT_TRUE(revealed_.empty());
  // The sleep's end may be seen later than the export's, so it gets a wait of its own. If it is
  // still alive after that, it is killed here and does not linger for its ten minutes.
  testsupport::driveQtEventLoop(clock_, [&] { return isGone(child); });
  if (!isGone(child)) ::kill(child, SIGKILL);
}

// A session bus of the test's own: a dbus-daemon child process, ended with the object.
class OwnSessionBus {
 public:
  OwnSessionBus() {
    // Staying in the foreground keeps the daemon the direct child that the destructor kills. It
    // prints its address to descriptor 1, standard output, where the loop below reads it.
    daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    // Returning here leaves address_ empty, so running() is false and the test skips itself.
    if (!daemon_.waitForStarted(10000)) return;
    // Output may arrive in pieces, so the loop goes on until a whole line is there or nothing
    // comes for ten seconds. The line's newline is trimmed because it is no part of the address.
    while (address_.isEmpty() && daemon_.waitForReadyRead(10000)) {
      if (daemon_.canReadLine()) address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
  }
  ~OwnSessionBus() {
    // Qt keeps named connections in a registry for the whole process, so they last beyond their
    // QDBusConnection objects and have to be closed by name.
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    daemon_.kill();
    daemon_.waitForFinished(10000);
  }
  bool running() const { return !address_.isEmpty(); }
  // A connection of its own to the bus, named `name`.
  QDBusConnection connect(const QString& name) {
    // The name must be new each time: connectToBus() hands back the existing connection for a name
    // already in use, and both ends would then share it.
    names_ << name;
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QProcess daemon_;
  QString address_;
  QStringList names_;
};

// A file manager on the bus, as another process would be: it answers ShowItems with the addresses it
// was asked to show, or refuses.
class BusFileManager final : public QDBusVirtualObject {
 public:
  // The object is registered before the service name is claimed, so a caller that finds the name
  // also finds something to answer it. The destructor goes the other way round.
  BusFileManager(QDBusConnection bus, bool refuses) : bus_(std::move(bus)), refuses_(refuses) {
    bus_.registerVirtualObject(FileRevealer::kPath, this);
    bus_.registerService(FileRevealer::kService);
  }
  ~BusFileManager() override {
    bus_.unregisterService(FileRevealer::kService);
    bus_.unregisterObject(FileRevealer::kPath);
  }
  QString introspect(const QString&) const override {
    return QStringLiteral("<interface name=\"org.freedesktop.FileManager1\"><method name=\"ShowItems\">"
                          "<arg type=\"as\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/></method></interface>");
  }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // False tells Qt that the call was not handled, and Qt then answers the caller with an error.
    if (message.member() != QLatin1String(FileRevealer::kShowItems)) return false;
    // A refusal leaves shown empty, which is how the test tells it from a showing.
    if (refuses_) return connection.send(message.createErrorReply(QDBusError::Failed, "no window"));
    // Stored before the reply goes out, so the list is filled by the time the caller hears of
    // success. Taking the argument with value(0) gives an empty list if there is none.
    shown = message.arguments().value(0).toStringList();
    return connection.send(message.createReply());
  }
  QStringList shown;

 private:
  QDBusConnection bus_;
  bool refuses_;
};

// The made archive is shown selected in its folder by the file manager, and no folder is opened
// beside it; a file manager that refuses leaves the folder to open.
TEST_F(PanelDiagnosticsExportTest, TheArchiveIsShownSelectedByTheFileManagerOrItsFolderOpens) {
  // Declared ahead of the loop, so the bus outlasts the file manager and the export of both
  // rounds.
  OwnSessionBus bus;
  if (!bus.running()) GTEST_SKIP() << "no dbus-daemon to run a session bus on";
  int made = 0;
  for (const bool refuses : {false, true}) {
    SCOPED_TRACE(refuses ? "the file manager refuses" : "the file manager shows it");
    revealed_.clear();
    // The number gives each round its own connections, file-manager-1 and panel-1, then
    // file-manager-2 and panel-2. The first manager gives up the service name at the end of its
    // round, so the second can claim it.
    BusFileManager manager(bus.connect(QStringLiteral("file-manager-%1").arg(++made)), refuses);
    auto diagnostics = makeExport(script("touch \"$2/Orvin Logs.zip\"; echo \"Created: $2/Orvin Logs.zip\""), [] {},
                                  bus.connect(QStringLiteral("panel-%1").arg(made)));
    const fs::path out = output();
    exportInto(*diagnostics, out);
    ASSERT_EQ(diagnostics->errorMessage().toStdString(), "");
    // The showing can come after exporting() has turned false, so the test waits for whichever
    // happens, a selection or an opened folder.
    testsupport::driveQtEventLoop(clock_, [&] { return !manager.shown.isEmpty() || !revealed_.empty(); });
    if (refuses) {
      EXPECT_TRUE(manager.shown.isEmpty());
      EXPECT_EQ(revealed_, std::vector<fs::path>{out});
    } else {
      // The file manager is given a URL and not a path, so the space in the archive's name must
      // arrive as %20.
      EXPECT_EQ(manager.shown, QStringList{QUrl::fromLocalFile(QString::fromStdString((out / "Orvin Logs.zip").string()))
                                               .toString(QUrl::FullyEncoded)});
      EXPECT_TRUE(revealed_.empty()) << "no folder opens beside the selection";
    }
  }
}

TEST_F(PanelDiagnosticsExportTest, TheShippedCollectorArchivesTheHelpersAndThePanelsLogsAndSettings) {
  // The helper's daily log and the settings document where the product keeps them.
  const fs::path container = platform::Paths::applicationSupport() / "com.varda-co.orvin2";
  fs::create_directories(container / "Logs");
  std::ofstream(container / "Logs" / "orvin2-20261218.log") << "helper line\n";
  // Unlike defaults_, this store is given no folder, so the setting lands in the usual place.
  // Storing a value is what gives the collector a settings document to find.
  platform::Defaults settings("com.varda-co.orvin2");
  settings.set("Orvin2.settings.waveformDetail", platform::Value("simplified"));
  // Logged before the export, so that the line can be in the panel's log when the collector reads
  // it.
  platform::Logger("com.varda.Orvin2", "general").notice("a panel line for the report");

  // The empty braces pass an empty std::function and not the default's lambda that does nothing,
  // so the panel log checked at the end is written without a function from the test.
  auto diagnostics = makeExport(fs::path(ORVIN_DIAGNOSTICS_SCRIPT), {});
  const fs::path out = output("Debug Logs");
  exportInto(*diagnostics, out);
  ASSERT_EQ(diagnostics->errorMessage().toStdString(), "");
  ASSERT_EQ(revealed_, std::vector<fs::path>{out});

  std::vector<fs::path> archives;
  for (const auto& entry : fs::directory_iterator(out)) archives.push_back(entry.path());
  // This has to stop the test, since front() on an empty vector is undefined. It also shows that
  // no working files were left beside the archive.
  ASSERT_EQ(archives.size(), 1u);
  EXPECT_EQ(archives.front().extension(), ".zip");
  QProcess listing;
  // With these options zip lists the archive's entries and leaves the archive as it is.
  listing.start("zip", {"-sf", QString::fromStdString(archives.front().string())});
  ASSERT_TRUE(listing.waitForFinished(30000));
  const std::string names = listing.readAllStandardOutput().toStdString();
  EXPECT_THAT(names, HasSubstr("/helper-logs/orvin2-20261218.log"));
  // The panel's log carries the process number of whoever logs, here the test itself.
  EXPECT_THAT(names, HasSubstr("/panel-logs/panel-" + std::to_string(::getpid()) + ".log"));
  EXPECT_THAT(names, HasSubstr("/state/com.varda-co.orvin2.json"));
  EXPECT_THAT(names, HasSubstr("/system.txt"));

  std::stringstream panelLog;
  // Copying the buffer takes the file whole. If the file could not be opened nothing is copied,
  // and the check below fails on an empty string.
  panelLog << std::ifstream(container / "PanelLogs" / ("panel-" + std::to_string(::getpid()) + ".log")).rdbuf();
  EXPECT_THAT(panelLog.str(), HasSubstr(" notice com.varda.Orvin2/general: a panel line for the report\n"));
}

}  // namespace
}  // namespace orvin2

// The entry of every test program that runs on a Qt event loop (see orvin_add_qt_test). The
// application object lives on this, the main thread; temporary XDG folders keep the tests away from
// the user's own settings, data and runtime folders and are removed at exit, after the helpers that
// panels installed there and left running are stopped.
#include <gmock/gmock.h>

#include <QCoreApplication>
#ifdef ORVIN_QT_TEST_GUI
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQuickWindow>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "cmake/TestRunEnd.h"
#include "tests/Support/ProgramsRunningFrom.h"

namespace {

class TemporaryXdgFolders {
 public:
  TemporaryXdgFolders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvin-qt-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
      const std::filesystem::path folder = root_ / name;
      std::filesystem::create_directory(folder);
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
      ::setenv(name, folder.c_str(), 1);
    }
  }
  ~TemporaryXdgFolders() {
    if (root_.empty()) return;
    testsupport::StopProgramsRunningFrom(root_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TemporaryXdgFolders(const TemporaryXdgFolders&) = delete;
  TemporaryXdgFolders& operator=(const TemporaryXdgFolders&) = delete;

 private:
  std::filesystem::path root_;
};

// Qt's D-Bus connection manager is a thread of Qt's own, stopped among the program's static
// destructors. The thread lets go of its last bookkeeping as it ends, after that destructor has
// stopped waiting for it, so on a loaded machine the leak check (which runs after every static
// destructor) could find Qt's memory held only by a thread on its way out and report it. Registered
// before Qt's destructors are, this runs after them and waits, a few seconds at most, until no such
// thread is left.
bool QtDBusThreadAlive() {
  std::error_code error;  // threads come and go while the folder is read: an error ends the look, no throw
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
       task.increment(error)) {
    std::ifstream comm(task->path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == "QDBusConnection") return true;
  }
  return false;
}

void WaitForQtDBusThreadToEnd() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (QtDBusThreadAlive() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

const bool kWaitsForQtDBusThread = std::atexit(WaitForQtDBusThreadToEnd) == 0;

}  // namespace

int main(int argc, char** argv) {
  TemporaryXdgFolders folders;
  // Also when CTest lists the tests, which it does without the tests' environment.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("QT_QUICK_BACKEND", "software", 0);
  ::setenv("QSG_RENDER_LOOP", "basic", 0);
  // The panel's media play on the FFmpeg back-end, as the panel's process chooses.
  ::setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
#ifdef ORVIN_QT_TEST_GUI
  QGuiApplication application(argc, argv);
  const int font = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (font >= 0) QGuiApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(font).value(0), 10));
#else
  QCoreApplication application(argc, argv);
#endif
  ::testing::InitGoogleMock(&argc, argv);
  testsupport::TestRunEnd::install();
  const int status = RUN_ALL_TESTS();
#ifdef ORVIN_QT_TEST_GUI
  // The software scene graph deletes the textures it made for images when a window leaves it; those
  // let go after the last test's window had gone would stay until the application ends and be
  // reported as leaks of the views that showed them.
  {
    QQuickWindow lastWindow;
    lastWindow.resize(8, 8);
    lastWindow.show();
    QElapsedTimer waited;
    waited.start();
    while (!lastWindow.isExposed() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
#endif
  return status;
}

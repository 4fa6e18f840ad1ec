// What the panel-side helper tests share: the test helper's packaging and paths, fixture helper
// bundles written to disk, a private XDG data folder per test, and the test helper program
// (panel-helper-fake) that the launcher tests install and start.
//
// panel-helper-fake, started without arguments, writes "started-<pid>" into the folder named by
// kReportVariable (its argument count, its session id and its open descriptors, one line each)
// and waits to be killed. Started with the self-install argument it writes "self-install-<pid>"
// (its arguments) and then, as kSelfInstallModeVariable says: "install" (the default) installs its
// own bundle through the real self-install entry, "fail" exits 70, "hang" waits to be killed.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelDaemonPackaging.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

namespace varda::panelkit::testing {

inline constexpr const char* kReportVariable = "PANEL_HELPER_FAKE_REPORT";
inline constexpr const char* kSelfInstallModeVariable = "PANEL_HELPER_FAKE_SELF_INSTALL";
inline constexpr const char* kFakeBundleIdentifier = "com.example.orvin-launcher-test.helper";
inline constexpr const char* kFakeExecutableName = "panel-helper-fake";
inline constexpr const char* kFakeLogSubsystem = "com.example.orvin-launcher-test";

inline PanelDaemonPackaging fakeHelperPackaging() {
  return PanelDaemonPackaging::make("Orvin Launcher Test", "Orvin Extension", kFakeBundleIdentifier,
                                    kFakeExecutableName, "OrvinLauncherTest", "orvin-launcher-test.sock");
}

inline PanelPaths fakeHelperPaths() { return PanelPaths::from(fakeHelperPackaging()); }

inline void writeFileText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

inline std::string readFileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// How a fixture bundle's Info.plist and executable are written. Absent keys are left out.
struct HelperBundleSpec {
  std::optional<platform::Value> identifier = platform::Value(kFakeBundleIdentifier);
  std::optional<platform::Value> version = platform::Value("1.0.0");
  std::optional<platform::Value> executable = platform::Value(kFakeExecutableName);
  // The executable's content, or a program to copy there.
  std::string executableContent = "#!/bin/sh\nexit 0\n";
  std::optional<std::filesystem::path> executableProgram;
  mode_t executableMode = 0755;
};

// Writes a helper app at `bundle` (Contents/Info.plist as a binary property list,
// Contents/MacOS/<executable>, Contents/Resources/) and returns `bundle`.
inline std::filesystem::path writeHelperBundle(const std::filesystem::path& bundle, const HelperBundleSpec& spec = {}) {
  namespace fs = std::filesystem;
  platform::Dictionary info;
  if (spec.identifier) info.set("CFBundleIdentifier", *spec.identifier);
  if (spec.version) info.set("CFBundleVersion", *spec.version);
  if (spec.executable) info.set("CFBundleExecutable", *spec.executable);
  const platform::Data bytes = platform::BinaryPropertyList::encode(platform::Value(info));
  writeFileText(bundle / "Contents/Info.plist", std::string(bytes.begin(), bytes.end()));
  const fs::path executable = bundle / "Contents/MacOS" / kFakeExecutableName;
  fs::create_directories(executable.parent_path());
  if (spec.executableProgram) {
    fs::copy_file(*spec.executableProgram, executable, fs::copy_options::overwrite_existing);
  } else {
    writeFileText(executable, spec.executableContent);
  }
  ::chmod(executable.c_str(), spec.executableMode);
  fs::create_directories(bundle / "Contents/Resources");
  return bundle;
}

// Points XDG_DATA_HOME and XDG_RUNTIME_DIR at fresh private folders of a new temporary folder for
// its lifetime, then restores both and removes everything.
class ScopedXdgFolders {
 public:
  ScopedXdgFolders() : savedData_(read("XDG_DATA_HOME")), savedRuntime_(read("XDG_RUNTIME_DIR")) {
    std::string pattern = (std::filesystem::temp_directory_path() / "panelhelper.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    base_ = std::filesystem::canonical(pattern);
    for (const char* name : {"data", "run"}) {
      std::filesystem::create_directory(base_ / name);
      ::chmod((base_ / name).c_str(), 0700);
    }
    ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (base_ / "run").c_str(), 1);
  }
  ~ScopedXdgFolders() {
    restore("XDG_DATA_HOME", savedData_);
    restore("XDG_RUNTIME_DIR", savedRuntime_);
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
  }
  ScopedXdgFolders(const ScopedXdgFolders&) = delete;
  ScopedXdgFolders& operator=(const ScopedXdgFolders&) = delete;

  // A folder for the test's own files (fixtures, reports), outside the data folder.
  const std::filesystem::path& base() const { return base_; }
  std::filesystem::path dataHome() const { return base_ / "data"; }

 private:
  static std::optional<std::string> read(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }
  static void restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  std::optional<std::string> savedData_;
  std::optional<std::string> savedRuntime_;
  std::filesystem::path base_;
};

// The whole report files in `folder` whose names start with `prefix`. The writer's temporary
// ("<name>.partial") also starts with the prefix: only a renamed file is whole.
inline std::vector<std::filesystem::path> wholeReports(const std::filesystem::path& folder,
                                                      const std::string& prefix) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && !name.ends_with(".partial")) found.push_back(entry.path());
  }
  return found;
}

// Waits, at most 20 s of real time, for a whole report in `folder` whose name starts with
// `prefix`; the first found, or nothing.
inline std::optional<std::filesystem::path> awaitReport(const std::filesystem::path& folder, const std::string& prefix) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < giveUp) {
    const auto found = wholeReports(folder, prefix);
    if (!found.empty()) return found.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

// The lines of a report file.
inline std::vector<std::string> reportLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace varda::panelkit::testing

#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace varda::panelkit {

// Found by GoogleTest next to the type, so failures show the error's text.
void PrintTo(const PanelPathError& error, std::ostream* out);
void PrintTo(const PanelPathError& error, std::ostream* out) { *out << error.what(); }

namespace {

namespace fs = std::filesystem;

constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};

// A scratch folder holding the user's Application Support ("data") and runtime ("run") folders,
// with the environment pointed at them and restored afterwards.
class PanelPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::string pattern = (fs::temp_directory_path() / "PanelPaths.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = fs::canonical(pattern);
    data_ = scratch_ / "data";
    run_ = scratch_ / "run";
    fs::create_directories(data_);
    fs::create_directory(run_);
    fs::permissions(run_, fs::perms::owner_all);
    ::setenv("HOME", scratch_.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data_.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", run_.c_str(), 1);
    ::setenv("TMPDIR", scratch_.c_str(), 1);
  }

  void TearDown() override {
    fs::remove_all(scratch_);
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  // Runs `call` and returns the PanelPathError it throws (failing the test when it throws none).
  template <class Call>
  static PanelPathError errorOf(Call&& call) {
    try {
      call();
    } catch (const PanelPathError& error) {
      return error;
    }
    ADD_FAILURE() << "no PanelPathError";
    return PanelPathError::unsafeComponent("", "");
  }

  // A folder under the scratch folder whose path is exactly `length` bytes long.
  fs::path folderOfLength(const std::string& stem, std::size_t length) const {
    fs::path folder = scratch_ / stem;
    const std::size_t used = folder.native().size() + 1;
    EXPECT_LT(used, length);
    folder /= std::string(length - used, 'x');
    fs::create_directories(folder);
    return folder;
  }

  static PanelPaths sample() { return PanelPaths::forHelper("com.example.tool", "Tool Helper", "tool", "com.example.tool.sock"); }

  fs::path scratch_;
  fs::path data_;
  fs::path run_;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(PanelPathsTest, PackagingNamesGiveTheHelperLayout) {
  const PanelPaths paths = sample();
  EXPECT_EQ(paths, PanelPaths("com.example.tool", "Tool Helper.app", "tool", "com.example.tool.sock", "PanelDaemon",
                              "panel.sock"));

  const fs::path helperFolder = data_ / "com.example.tool" / "PanelDaemon";
  EXPECT_EQ(paths.containerDirectory(), data_ / "com.example.tool");
  EXPECT_EQ(paths.daemonDirectory(), helperFolder);
  EXPECT_EQ(paths.socketURL(), helperFolder / "panel.sock");
  EXPECT_EQ(paths.lockURL(), helperFolder / "daemon.lock");
  EXPECT_EQ(paths.helperInstallURL(), helperFolder / "Tool Helper.app");
  EXPECT_EQ(paths.validatedHelperInstallURL(), helperFolder / "Tool Helper.app");
  EXPECT_NO_THROW(paths.validate());
  // Checking touches nothing on disk.
  EXPECT_FALSE(fs::exists(paths.containerDirectory()));
}

TEST_F(PanelPathsTest, DaemonExecutableLiesInTheBundlesMacOSFolder) {
  const PanelPaths paths("c", "Helper.app", "tool", "c.sock");
  EXPECT_EQ(paths.daemonExecutableURL("/X/Helper.app/"), fs::path("/X/Helper.app/Contents/MacOS/tool"));
}

TEST_F(PanelPathsTest, EveryNameMustBeOnePlainComponent) {
  struct Case {
    const char* field;
    PanelPaths paths;
  };
  const auto withContainer = [](std::string name) { return PanelPaths(std::move(name), "H.app", "h", "f.sock"); };
  const std::vector<std::string> refused = {"", ".", "..", "a/b", "/abs", "a\\b", std::string("a\0b", 3)};
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    const std::vector<Case> cases = {
        {"containerName", withContainer(name)},
        {"daemonFolderName", PanelPaths("c", "H.app", "h", "f.sock", name, "panel.sock")},
        {"helperAppName", PanelPaths("c", name, "h", "f.sock")},
        {"helperExecutableName", PanelPaths("c", "H.app", name, "f.sock")},
        {"socketFileName", PanelPaths("c", "H.app", "h", "f.sock", "PanelDaemon", name)},
        {"fallbackSocketFileName", PanelPaths("c", "H.app", "h", name)},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.field);
      EXPECT_EQ(errorOf([&] { c.paths.validate(data_, run_); }), PanelPathError::unsafeComponent(c.field, name));
    }
  }
  // The first bad field in field order is the one reported.
  EXPECT_EQ(errorOf([&] { PanelPaths("ok", "..", "h", "f.sock", "..").validate(data_, run_); }),
            PanelPathError::unsafeComponent("daemonFolderName", ".."));
  // The install location does not depend on the executable's name.
  EXPECT_NO_THROW(PanelPaths("c", "H.app", "/", "f.sock").validatedHelperInstallURL(data_));
  EXPECT_EQ(errorOf([&] { withContainer("..").validatedHelperInstallURL(data_); }),
            PanelPathError::unsafeComponent("containerName", ".."));

  for (const char* accepted : {"My Product", "com.example.v2", "...", "Ünïcode"}) {
    SCOPED_TRACE(accepted);
    EXPECT_NO_THROW(withContainer(accepted).validate(data_, run_));
  }
  EXPECT_THROW(PanelPaths::validated("a/b", "H.app", "h", "f.sock"), PanelPathError);
}

TEST_F(PanelPathsTest, ALongUserFolderMovesTheSocketToTheFallback) {
  // Application Support so deep that ".../c/PanelDaemon/panel.sock" is 104 bytes: 105 with its NUL.
  const std::string tail = "/c/PanelDaemon/panel.sock";
  const fs::path deepData = folderOfLength("deep", 104 - tail.size());
  ::setenv("XDG_DATA_HOME", deepData.c_str(), 1);
  const PanelPaths paths("c", "H.app", "h", "f.sock");
  ASSERT_EQ(paths.daemonDirectory().native().size() + std::string("/panel.sock").size(), 104u);
  EXPECT_NO_THROW(paths.validate());
  EXPECT_EQ(paths.socketURL(), run_ / "f.sock");

  // One byte shorter fits, and the socket stays in the helper folder.
  const fs::path shorter = folderOfLength("less", 103 - tail.size());
  ::setenv("XDG_DATA_HOME", shorter.c_str(), 1);
  EXPECT_EQ(paths.socketURL(), shorter / "c" / "PanelDaemon" / "panel.sock");

  // When the fallback does not fit either, validation refuses the paths.
  const fs::path deepRun = folderOfLength("deeprun", 100);
  EXPECT_EQ(errorOf([&] { paths.validate(deepData, deepRun); }), PanelPathError::socketPathTooLong(deepRun / "f.sock"));
}

TEST_F(PanelPathsTest, SocketPathFitRule) {
  EXPECT_TRUE(PanelPaths::fitsSockaddr(std::string(103, 'a')));
  EXPECT_FALSE(PanelPaths::fitsSockaddr(std::string(104, 'a')));
  // Bytes count, not characters: 52 two-byte letters are 104 bytes.
  std::string wide;
  for (int i = 0; i < 52; ++i) wide += "\xC3\xA9";
  EXPECT_FALSE(PanelPaths::fitsSockaddr(wide));
}

TEST_F(PanelPathsTest, SymbolicLinksCannotCarryLocationsOutOfTheirFolders) {
  const fs::path elsewhere = scratch_ / "elsewhere";
  fs::create_directories(elsewhere);

  // A link at the fallback socket's name pointing out of the runtime folder.
  fs::create_symlink(elsewhere / "f.sock", run_ / "f.sock");
  EXPECT_EQ(errorOf([&] { PanelPaths("c", "H.app", "h", "f.sock").validate(data_, run_); }),
            PanelPathError::pathOutsideRoot(elsewhere / "f.sock"));

  // A link at the container's place pointing out of Application Support.
  fs::create_symlink(elsewhere, data_ / "evil");
  const PanelPaths paths("evil", "H.app", "h", "g.sock");
  EXPECT_EQ(errorOf([&] { paths.validate(data_, run_); }),
            PanelPathError::pathOutsideRoot(elsewhere / "PanelDaemon" / "panel.sock"));
  EXPECT_EQ(errorOf([&] { paths.validatedHelperInstallURL(data_); }),
            PanelPathError::pathOutsideRoot(elsewhere / "PanelDaemon" / "H.app"));

  // A link that stays inside is followed and accepted.
  fs::create_directories(data_ / "real");
  fs::create_symlink(data_ / "real", data_ / "alias");
  EXPECT_EQ(PanelPaths("alias", "H.app", "h", "g.sock").validatedHelperInstallURL(data_),
            data_ / "real" / "PanelDaemon" / "H.app");
}

TEST_F(PanelPathsTest, ContainmentIsStrictAndByWholeComponents) {
  struct Case {
    const char* outer;
    const char* inner;
    bool inside;
  };
  const Case cases[] = {
      {"/a/b", "/a/b", false},       {"/a/b/", "/a/b", false},     {"/a/b", "/a/b/c", true},
      {"/a/b", "/a/b/c/d", true},    {"/a/b", "/a/bc", false},     {"/a/b", "/a", false},
      {"/a/b", "/a/b/c/..", false},  {"/a/b", "/a/b/./c", true},   {"/a/b", "/a/x/../b/c", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outer) + " " + c.inner);
    EXPECT_EQ(PanelPaths::contains(c.outer, c.inner), c.inside);
  }
}

}  // namespace
}  // namespace varda::panelkit

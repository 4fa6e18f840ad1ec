/*
 * Exercises the lookup of per-user folders from environment variables and the creation of folders
 * that only their owner can enter. The fixture clears the variables and points HOME and TMPDIR
 * into a scratch folder, so a test sets only what it needs. Lookup tests compare the returned
 * paths; the runtime tests also look at the disk, since a folder's kind, mode and owner decide
 * whether it is used or refused with a PathError. Environment and umask belong to the whole
 * process, so these tests cannot run side by side on threads.
 */
#include "Platform/Paths/PathError.h"
#include "Platform/Paths/Paths.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

// SetUp saves and clears exactly these names and TearDown restores them, so a variable that a test
// sets has to be listed here, or its value reaches the next test.
constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                                       "TMPDIR"};

// Gives the permission bits of the path itself: lstat does not follow a symbolic link, and 07777
// drops the file type but keeps the set-id and sticky bits.
mode_t modeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Every test gets its own scratch folder and the environment variables Paths reads, restored
// afterwards. TMPDIR points at the scratch folder so the runtime fallback lands there.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      // An empty optional marks a variable that was unset, which TearDown must unset again; an
      // empty string is a different state.
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
      ::unsetenv(name);
    }
    // TMPDIR is already cleared here, so the scratch folder does not depend on its inherited
    // value. mkdtemp replaces the X characters in place, which is why the pattern is a mutable
    // string.
    std::string pattern = (fs::temp_directory_path() / "PathsTest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ::setenv("TMPDIR", root_.c_str(), 1);
    ::setenv("HOME", (root_ / "home").c_str(), 1);
  }

  void TearDown() override {
    fs::remove_all(root_);
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

  // Where Paths::runtime lands without a usable XDG_RUNTIME_DIR, named after the effective user:
  // user 1000 gets a name ending in -1000.
  fs::path fallbackRuntime() const { return root_ / ("orvin-" + std::to_string(::geteuid())); }

  fs::path root_;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(PathsTest, XdgVariablesAreHonoured) {
  ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root_ / "config/").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
  EXPECT_EQ(Paths::applicationSupport(), root_ / "data");
  // The variable ends in a slash, which alone would make two paths unequal; joining a child
  // compares the folder without depending on it.
  EXPECT_EQ(Paths::child(Paths::configuration(), "x"), root_ / "config" / "x");
  EXPECT_EQ(Paths::cache(), root_ / "cache");
}

TEST_F(PathsTest, UnsetEmptyOrRelativeVariablesFallBackToHome) {
  const fs::path home = root_ / "home";
  // The null pointer comes first because it relies on SetUp having left the variables unset; the
  // later passes overwrite them. The cast gives the list a single element type.
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/folder"}) {
    SCOPED_TRACE(value ? value : "(unset)");
    if (value) {
      ::setenv("XDG_DATA_HOME", value, 1);
      ::setenv("XDG_CONFIG_HOME", value, 1);
      ::setenv("XDG_CACHE_HOME", value, 1);
    }
    EXPECT_EQ(Paths::applicationSupport(), home / ".local" / "share");
    EXPECT_EQ(Paths::configuration(), home / ".config");
    EXPECT_EQ(Paths::cache(), home / ".cache");
  }
}

TEST_F(PathsTest, HomeFallsBackToTheUserDatabase) {
  ::unsetenv("HOME");
  const passwd* entry = ::getpwuid(::geteuid());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(Paths::home(), fs::path(entry->pw_dir).lexically_normal());
  EXPECT_EQ(Paths::configuration(), Paths::home() / ".config");
}

TEST_F(PathsTest, RuntimeFolderIsMadePrivateUnderTheTempFolder) {
  const mode_t previous = ::umask(0);  // a permissive umask must not leak into the folder's mode
  const fs::path runtime = Paths::runtime();
  ::umask(previous);
  EXPECT_EQ(runtime, fallbackRuntime());
  EXPECT_TRUE(fs::is_directory(runtime));
  EXPECT_EQ(modeOf(runtime), 0700u);
  EXPECT_EQ(Paths::runtime(), runtime);  // an existing, trustworthy folder is reused
}

TEST_F(PathsTest, XdgRuntimeDirIsUsedOnlyWhenPrivate) {
  const fs::path xdg = root_ / "xdg-runtime";
  fs::create_directory(xdg);
  ::setenv("XDG_RUNTIME_DIR", xdg.c_str(), 1);

  ::chmod(xdg.c_str(), 0700);
  EXPECT_EQ(Paths::runtime(), xdg);

  ::chmod(xdg.c_str(), 0755);
  EXPECT_EQ(Paths::runtime(), fallbackRuntime());
  EXPECT_EQ(modeOf(xdg), 0755u);  // never repaired

  ::chmod(xdg.c_str(), 0700);
  // The mode is back to 0700, so the link is the one reason left for refusing: it is not accepted
  // even when it leads to a private folder.
  const fs::path link = root_ / "xdg-link";
  fs::create_directory_symlink(xdg, link);
  ::setenv("XDG_RUNTIME_DIR", link.c_str(), 1);
  EXPECT_EQ(Paths::runtime(), fallbackRuntime());
}

// Puts something unsuitable where the fallback folder belongs, one case at a time, and expects a
// PathError naming that path, not a repair or another folder.
TEST_F(PathsTest, UntrustworthyRuntimeFolderIsRefusedAndLeftAlone) {
  const fs::path target = root_ / "planted";
  struct Case {
    const char* name;
    void (*plant)(const fs::path& at, const fs::path& target);
    PathError::Kind expected;
  };
  const Case cases[] = {
      {"symbolic link to a private folder",
       [](const fs::path& at, const fs::path& target) {
         fs::create_directory(target);
         ::chmod(target.c_str(), 0700);
         fs::create_directory_symlink(target, at);
       },
       PathError::Kind::symbolicLink},
      {"dangling symbolic link",
       [](const fs::path& at, const fs::path&) { fs::create_directory_symlink("/nonexistent-orvin", at); },
       PathError::Kind::symbolicLink},
      {"folder readable by others",
       [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         ::chmod(at.c_str(), 0755);
       },
       PathError::Kind::accessibleToOthers},
      {"folder writable by the group",
       [](const fs::path& at, const fs::path&) {
         // 0720 gives the group write access alone and others nothing, so a check of only the read
         // bits or only the others' bits would miss it.
         fs::create_directory(at);
         ::chmod(at.c_str(), 0720);
       },
       PathError::Kind::accessibleToOthers},
      {"regular file", [](const fs::path& at, const fs::path&) { std::ofstream(at) << "x"; },
       PathError::Kind::notADirectory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path at = fallbackRuntime();
    c.plant(at, target);
    try {
      (void)Paths::runtime();
      ADD_FAILURE() << "accepted";
    } catch (const PathError& error) {
      EXPECT_EQ(error.kind(), c.expected) << error.what();
      EXPECT_EQ(error.path(), at);
    }
    // Temporary folders are made inside the runtime folder, so the same refusal has to reach this
    // call.
    EXPECT_THROW((void)Paths::makeTemporaryFolder("work"), PathError);
    // remove takes away a link and not its target, and throws on a folder that is not empty, so
    // anything made inside the refused folder shows up here. remove_all then accepts a target that
    // was never made.
    fs::remove(at);
    fs::remove_all(target);
  }
}

TEST_F(PathsTest, PrivateFolderOfAnotherOwnerIsRefused) {
  // Changing a folder's owner needs privileges, so the test varies the expected owner instead: the
  // folder belongs to the current user and is checked against another id.
  const uid_t someoneElse = ::geteuid() + 1000;
  const fs::path existing = Paths::makePrivateFolder(root_ / "mine", ::geteuid());
  try {
    (void)Paths::makePrivateFolder(existing, someoneElse);
    ADD_FAILURE() << "accepted";
  } catch (const PathError& error) {
    EXPECT_EQ(error.kind(), PathError::Kind::wrongOwner);
  }
  // A folder made by the call itself belongs to the current user too, so the owner check has to
  // refuse it as well.
  EXPECT_THROW((void)Paths::makePrivateFolder(root_ / "fresh", someoneElse), PathError);
}

TEST_F(PathsTest, TemporaryFoldersAreFreshAndPrivate) {
  const fs::path first = Paths::makeTemporaryFolder("export");
  const fs::path second = Paths::makeTemporaryFolder("export");
  EXPECT_NE(first, second);
  for (const auto& folder : {first, second}) {
    EXPECT_EQ(folder.parent_path(), fallbackRuntime());
    EXPECT_EQ(folder.filename().string().rfind("export.", 0), 0u) << folder;
    EXPECT_EQ(modeOf(folder), 0700u);
  }
  EXPECT_THROW((void)Paths::makeTemporaryFolder("../escape"), PathError);
  // A name of the full length is valid by itself, as the next test shows, but leaves no room for
  // the suffix added to it.
  EXPECT_THROW((void)Paths::makeTemporaryFolder(std::string(Paths::kMaxNameLength, 'x')), PathError);
}

TEST_F(PathsTest, NamesFromCallersMustBePlainFileNames) {
  struct Case {
    std::string name;
    bool valid;
  };
  // Only the exact names . and .. are special, so three dots pass. The length limit is inclusive,
  // and the explicit 8 keeps the bytes behind the NUL in the string.
  const Case cases[] = {
      {"Orvin 2", true},
      {"group.com.example.product", true},
      {".hidden", true},
      {"...", true},
      {"caf\xC3\xA9", true},
      {std::string(Paths::kMaxNameLength, 'n'), true},
      {"", false},
      {".", false},
      {"..", false},
      {"/", false},
      {"a/b", false},
      {"../etc", false},
      {"/etc/passwd", false},
      {"trailing/", false},
      {std::string("nul\0byte", 8), false},
      {std::string(Paths::kMaxNameLength + 1, 'n'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Paths::isValidName(c.name), c.valid);
    if (c.valid) {
      EXPECT_EQ(Paths::child("/base", c.name), fs::path("/base") / c.name);
    } else {
      try {
        (void)Paths::child("/base", c.name);
        ADD_FAILURE() << "accepted";
      } catch (const PathError& error) {
        EXPECT_EQ(error.kind(), PathError::Kind::invalidName);
      }
    }
  }
}

TEST_F(PathsTest, SubfolderGetsExactlyTheAskedPermissionsAndMissingParents) {
  const fs::path support = root_ / "data" / "deeper";
  // Under umask 077 a plain mkdir with 0750 would end as 0700, so the asked mode has to be set
  // independently of the umask. The parents made on the way get 0700, not the asked mode.
  const mode_t previous = ::umask(077);
  const fs::path container =
      Paths::makeSubfolder(support, "Orvin 2", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  ::umask(previous);

  EXPECT_EQ(container, support / "Orvin 2");
  EXPECT_EQ(modeOf(container), 0750u);
  EXPECT_EQ(modeOf(support), 0700u);
  EXPECT_EQ(modeOf(root_ / "data"), 0700u);

  ::chmod(container.c_str(), 0700);
  EXPECT_EQ(Paths::makeSubfolder(support, "Orvin 2", fs::perms::all), container);
  EXPECT_EQ(modeOf(container), 0700u);  // an existing folder keeps its mode

  std::ofstream(support / "file") << "x";
  try {
    (void)Paths::makeSubfolder(support, "file", fs::perms::owner_all);
    ADD_FAILURE() << "accepted";
  } catch (const PathError& error) {
    EXPECT_EQ(error.kind(), PathError::Kind::notADirectory);
  }
  EXPECT_THROW((void)Paths::makeSubfolder(support, "..", fs::perms::owner_all), PathError);
  EXPECT_THROW((void)Paths::makeSubfolder(root_ / "never", "a/b", fs::perms::owner_all), PathError);
  EXPECT_FALSE(fs::exists(root_ / "never"));  // names are checked before anything is made
}

}  // namespace
}  // namespace platform

// AccessibilityTrust: the per-user trust list and the prompt log, in temporary XDG folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Accessibility/AccessibilityTrust.h"
#include "Platform/Logging/LogCapture.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Points XDG_CONFIG_HOME and XDG_RUNTIME_DIR at fresh private folders for the test's length.
class AccessibilityTrustTest : public ::testing::Test {
 protected:
  // Changes the environment only as its last step. If a step before that throws, the destructor
  // never runs, and the variables still hold their former values.
  AccessibilityTrustTest() {
    std::string pattern = (fs::temp_directory_path() / "accessibility-test.XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so root_ must be taken from pattern after
    // the call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "runtime");
    // Sets the mode to exactly 0700, where create_directories leaves whatever the umask allows.
    fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    save("XDG_CONFIG_HOME", root_ / "config");
    save("XDG_RUNTIME_DIR", root_ / "runtime");
  }
  ~AccessibilityTrustTest() override {
    // A variable that was unset before is unset again rather than left as an empty text.
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    fs::remove_all(root_);
  }

  void save(const std::string& name, const fs::path& value) {
    const char* current = ::getenv(name.c_str());
    // Keeps a copy of the old value, because the setenv that follows may invalidate the pointer
    // getenv returned.
    saved_.emplace_back(name, current ? std::optional<std::string>(current) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }

  fs::path listFile() const { return root_ / "config" / "orvin-accessibility" / "trusted.json"; }
  fs::path promptLog() const { return root_ / "runtime" / "orvin-accessibility" / "prompts.log"; }

  // Replaces the whole list. The folder is always made 0700, so between cases only the file's own
  // text and mode differ. The mode is set by chmod once the text is written, which makes bits such
  // as 0620 exact whatever the umask.
  void writeList(const std::string& text, mode_t mode = 0600) {
    fs::create_directories(listFile().parent_path());
    fs::permissions(listFile().parent_path(), fs::perms::owner_all, fs::perm_options::replace);
    // The stream is a temporary that closes at the end of this statement, so the text is on file
    // before the mode changes. It follows a link standing at this path.
    std::ofstream(listFile(), std::ios::trunc) << text;
    ::chmod(listFile().c_str(), mode);
  }

  static std::string read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Looks at the path itself and not at a link's target. The mask also keeps the set-id and sticky
  // bits, so a comparison with owner_all fails if one of them is set.
  static fs::perms permissionsOf(const fs::path& path) {
    return fs::symlink_status(path).permissions() & fs::perms::mask;
  }

  // The test program's own path, read before the constructor body redirects the environment.
  // isProcessTrusted asks about this same process, so a list naming this path decides its answer.
  fs::path executable_ = *AccessibilityTrust::currentExecutable();
  fs::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(AccessibilityTrustTest, TheListLivesInTheConfigurationAndThePromptsInTheRuntimeFolder) {
  EXPECT_EQ(AccessibilityTrust::trustListFile(), listFile());
  EXPECT_EQ(AccessibilityTrust::promptLogFile(), promptLog());
}

TEST_F(AccessibilityTrustTest, TrustedExactlyWhenItsOwnExecutableIsListed) {
  const std::string exe = executable_.string();
  fs::create_directories(root_ / "links");
  fs::create_symlink(executable_, root_ / "links" / "alias");
  const struct Case {
    const char* name;
    std::string list;
    bool trusted;
  } cases[] = {
      {"listed", R"({"trusted": ["/opt/other", ")" + exe + R"("]})", true},
      {"listed through a link", R"({"trusted": [")" + (root_ / "links" / "alias").string() + R"("]})", true},
      {"listed with dot segments",
       R"({"trusted": [")" + (executable_.parent_path() / "." / executable_.filename()).string() + R"("]})", true},
      {"another program only", R"({"trusted": ["/opt/other"]})", false},
      {"empty list", R"({"trusted": []})", false},
      {"relative entry", R"({"trusted": [")" + executable_.filename().string() + R"("]})", false},
      {"entries not texts", R"({"trusted": [1, null, {"path": ")" + exe + R"("}]})", false},
      {"no trusted key", R"({"granted": [")" + exe + R"("]})", false},
      {"trusted not a list", R"({"trusted": ")" + exe + R"("})", false},
      {"top level a list", R"([")" + exe + R"("])", false},
      {"not JSON", "trusted: " + exe, false},
      {"empty file", "", false},
  };
  // Each list is asked about twice: with the path and file given, and through the process's own
  // lookup by way of the redirected environment. Both must agree.
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    writeList(entry.list);
    EXPECT_EQ(AccessibilityTrust::isTrusted(executable_, listFile()), entry.trusted);
    EXPECT_EQ(AccessibilityTrust::isProcessTrusted(false), entry.trusted);
  }
}

// The list names the executable in each step, so a refusal can come only from the file's mode,
// kind or size.
TEST_F(AccessibilityTrustTest, AListOthersCouldHaveWrittenGrantsNothing) {
  const std::string list = R"({"trusted": [")" + executable_.string() + R"("]})";
  writeList(list, 0620);
  EXPECT_FALSE(AccessibilityTrust::isTrusted(executable_, listFile())) << "group-writable";
  writeList(list, 0602);
  EXPECT_FALSE(AccessibilityTrust::isTrusted(executable_, listFile())) << "writable by others";

  writeList(list, 0644);
  EXPECT_TRUE(AccessibilityTrust::isTrusted(executable_, listFile())) << "readable by others is fine";

  // The moved file keeps the 0644 just accepted, which leaves the link as the only difference.
  const fs::path real = root_ / "real.json";
  fs::rename(listFile(), real);
  fs::create_symlink(real, listFile());
  EXPECT_FALSE(AccessibilityTrust::isTrusted(executable_, listFile())) << "a link in place of the list";
  // Without this the next writeList would write through the link into real.json, and the refusal
  // would no longer show the size bound.
  fs::remove(listFile());

  // The padding alone fills the bound and the text around it goes past it, while the JSON stays
  // valid and the mode is 0600.
  writeList(R"({"trusted": [")" + executable_.string() + R"("], "pad": ")" +
            std::string(AccessibilityTrust::kMaxTrustListBytes, ' ') + R"("})");
  EXPECT_FALSE(AccessibilityTrust::isTrusted(executable_, listFile())) << "over the size bound";
}

TEST_F(AccessibilityTrustTest, WithoutAListNothingIsTrustedAndAskingWithoutPromptShowsNothing) {
  EXPECT_FALSE(AccessibilityTrust::isProcessTrusted(false));
  EXPECT_FALSE(fs::exists(promptLog()));
}

TEST_F(AccessibilityTrustTest, APromptForAnUntrustedProcessIsRecordedOnceEachTime) {
  // Must exist before the prompts, since it is to collect the message they log.
  LogCapture capture({.subsystem = std::string(AccessibilityTrust::kLogSubsystem),
                      .category = std::string(AccessibilityTrust::kLogCategory)});
  EXPECT_FALSE(AccessibilityTrust::isProcessTrusted(true));
  EXPECT_FALSE(AccessibilityTrust::isProcessTrusted(true));

  std::istringstream lines(read(promptLog()));
  std::vector<std::string> entries;
  for (std::string line; std::getline(lines, line);) entries.push_back(line);
  ASSERT_EQ(entries.size(), 2u);
  for (const std::string& line : entries) {
    EXPECT_THAT(line,
                ::testing::MatchesRegex(R"(^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z pid=[0-9]+ .*)"));
    // The spaces on both sides pin the whole number: with pid 12, a line holding pid=123 does not
    // match.
    EXPECT_THAT(line, HasSubstr(" pid=" + std::to_string(::getpid()) + " " + executable_.string()));
  }
  EXPECT_EQ(permissionsOf(promptLog().parent_path()), fs::perms::owner_all);
  EXPECT_EQ(permissionsOf(promptLog()), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_THAT(capture.messages(), ::testing::Contains(HasSubstr("Accessibility prompt shown")));
}

TEST_F(AccessibilityTrustTest, ATrustedProcessIsNeverPrompted) {
  AccessibilityTrust::grant(executable_);
  EXPECT_TRUE(AccessibilityTrust::isProcessTrusted(true));
  EXPECT_FALSE(fs::exists(promptLog()));
}

TEST_F(AccessibilityTrustTest, GrantWritesAPrivateListAndKeepsEarlierEntries) {
  // Starts from 0644 so that the 0600 expected below shows grant narrowing an existing file's
  // mode.
  writeList(R"({"trusted": ["/opt/other"]})", 0644);
  AccessibilityTrust::grant(executable_);
  AccessibilityTrust::grant(executable_);

  // The comparison is exact and ordered: the earlier entry stays first, and the second grant adds
  // nothing, as a repeat would give three entries.
  const nlohmann::json list = nlohmann::json::parse(read(listFile()));
  EXPECT_EQ(list, (nlohmann::json{{"trusted", {"/opt/other", executable_.string()}}}));
  EXPECT_EQ(permissionsOf(listFile()), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(permissionsOf(listFile().parent_path()), fs::perms::owner_all);
  EXPECT_TRUE(AccessibilityTrust::isProcessTrusted(false));
}

}  // namespace
}  // namespace platform

/*
 * Checks how settings are looked up from two sources, the process environment and a property list
 * loaded into a table. The first group of tests writes files and loads the table directly, pinning
 * which entries and which files are accepted. The second wraps such a table in a configuration and
 * varies the environment around it. The table is fixed once loaded, while the environment is read
 * at each lookup, so tests may set variables after building the configuration.
 */
#include "Orvin2PanelDaemon/CoreConfig/AppConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Orvin2PanelDaemon/CoreConfig/BundledSecrets.h"
#include "Orvin2PanelDaemon/CoreConfig/ConfigurationError.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/Support/DaemonTestSupport.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using daemontest::ScopedEnvironment;
using daemontest::ScopedTemporaryFolder;
using platform::Dictionary;
using platform::Value;

void writeBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Encodes in the binary form, the one the loader accepts; an XML list gives an empty table.
void writePropertyList(const fs::path& file, const Value& root) {
  const platform::Data bytes = platform::BinaryPropertyList::encode(root);
  writeBytes(file, std::string(bytes.begin(), bytes.end()));
}

class BundledSecretsTest : public ::testing::Test {
 protected:
  ScopedTemporaryFolder folder;
  // Built from the folder, so it must stay declared after it: members are initialised in
  // declaration order.
  fs::path file = folder.path() / "Secrets.plist";
};

TEST_F(BundledSecretsTest, KeepsOnlyTheTextEntriesOfTheTopDictionary) {
  writePropertyList(file, Dictionary{{"SUPABASE_URL", "https://backend.example"},
                                     {"POSTHOG_HOST", Value(std::int64_t{443})},
                                     {"FLAG", true},
                                     {"NESTED", Dictionary{{"SUPABASE_ANON_KEY", "inner"}}},
                                     {"EMPTY", ""}});
  const BundledSecrets secrets = BundledSecrets::load(file);
  // Of the five entries only SUPABASE_URL and EMPTY hold text; the number, the boolean and the
  // dictionary are dropped.
  EXPECT_EQ(secrets.size(), 2u);
  EXPECT_EQ(secrets.find("SUPABASE_URL"), "https://backend.example");
  // The table keeps an empty text as a present entry. It is the configuration's lookup that treats
  // it as absent.
  EXPECT_EQ(secrets.find("EMPTY"), "");
  EXPECT_EQ(secrets.find("POSTHOG_HOST"), std::nullopt);
  EXPECT_EQ(secrets.find("SUPABASE_ANON_KEY"), std::nullopt) << "nested dictionaries are not searched";
}

TEST_F(BundledSecretsTest, AnyUnusableFileGivesAnEmptyTable) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>SUPABASE_URL</key>"
      "<string>https://backend.example</string></dict></plist>\n";
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // nothing: no file at all
  };
  // Loading reports none of these as an error. The last case is one byte over the size limit, and
  // the truncated list is given its length of 11 bytes, the 8-byte header plus 3.
  const Case cases[] = {
      {"missing", std::nullopt},
      {"empty", std::string()},
      {"not a property list", std::string("SUPABASE_URL=https://backend.example\n")},
      {"truncated binary property list", std::string("bplist00\xd1\x01\x02", 11)},
      {"XML property list", xml},
      {"too large", std::string(BundledSecrets::kMaxFileSize + 1, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case wrote, so that a case without bytes really has no file.
    fs::remove(file);
    if (c.bytes) writeBytes(file, *c.bytes);
    EXPECT_TRUE(BundledSecrets::load(file).empty());
  }
  writePropertyList(file, platform::Array{Value("SUPABASE_URL"), Value("x")});
  EXPECT_TRUE(BundledSecrets::load(file).empty()) << "the top value must be a dictionary";
}

class AppConfigTest : public ::testing::Test {
 protected:
  // Variables already set in the shell that runs the tests would win over the file and change the
  // results, so each test starts without them.
  void SetUp() override {
    for (const auto key : {AppConfig::kSupabaseUrl, AppConfig::kSupabaseAnonKey, AppConfig::kPosthogApiKey,
                           AppConfig::kPosthogHost}) {
      environment.unset(std::string(key));
    }
    environment.unset("supabase_url");
  }

  // Goes through a real file, so the values pass the same encoding and loading as bundled ones.
  // Calling it again overwrites the file.
  AppConfig configWith(const Dictionary& bundled) {
    writePropertyList(file, bundled);
    return AppConfig(BundledSecrets::load(file));
  }

  ScopedEnvironment environment;
  ScopedTemporaryFolder folder;
  fs::path file = folder.path() / "Secrets.plist";
};

TEST_F(AppConfigTest, TheEnvironmentWinsUnlessItsValueIsEmpty) {
  struct Case {
    const char* what;
    std::optional<std::string> environmentValue;  // nothing: unset
    std::optional<std::string> bundledValue;      // nothing: not in the file
    std::optional<std::string> expected;
  };
  // An empty text falls through at each step: from the environment to the file, and from the file
  // to no value. Two spaces are not empty, so they win over the file's address and come back
  // untrimmed.
  const Case cases[] = {
      {"both set: the environment's", "https://env.example", "https://file.example", "https://env.example"},
      {"empty in the environment: the file's", "", "https://file.example", "https://file.example"},
      {"only the environment", "https://env.example", std::nullopt, "https://env.example"},
      {"only the file", std::nullopt, "https://file.example", "https://file.example"},
      {"empty in the file counts as absent", std::nullopt, "", std::nullopt},
      {"spaces are a value and keep their spaces", "  ", "https://file.example", "  "},
      {"neither", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The environment outlives one pass of the loop, so a case without a value must unset what an
    // earlier case left.
    if (c.environmentValue) environment.set("SUPABASE_URL", *c.environmentValue);
    else environment.unset("SUPABASE_URL");
    Dictionary bundled;
    if (c.bundledValue) bundled.set("SUPABASE_URL", *c.bundledValue);
    const AppConfig config = configWith(bundled);
    EXPECT_EQ(config.optional(AppConfig::kSupabaseUrl), c.expected);
  }
}

TEST_F(AppConfigTest, KeysAreCaseSensitive) {
  environment.set("supabase_url", "https://env.example");
  const AppConfig config = configWith(Dictionary{{"Supabase_Url", "https://file.example"}});
  // Neither the lower-case variable nor the mixed-case file entry answers for the upper-case key,
  // which the fixture has unset.
  EXPECT_EQ(config.optional("SUPABASE_URL"), std::nullopt);
  EXPECT_EQ(config.optional("supabase_url"), "https://env.example");
}

TEST_F(AppConfigTest, ANumberInTheFileIsNoValue) {
  const AppConfig config = configWith(Dictionary{{"POSTHOG_HOST", Value(std::int64_t{8080})}});
  EXPECT_EQ(config.optional(AppConfig::kPosthogHost), std::nullopt);
  // Set after the configuration was built and still found, since the environment is consulted at
  // lookup.
  environment.set("POSTHOG_HOST", "https://eu.example");
  EXPECT_EQ(config.optional(AppConfig::kPosthogHost), "https://eu.example");
}

TEST_F(AppConfigTest, AMissingRequiredSettingFailsTheCallerWithItsMessage) {
  // The braces matter: with parentheses this line would declare a function instead of an object.
  const AppConfig config{BundledSecrets()};
  EXPECT_EQ(config.optional(AppConfig::kPosthogApiKey), std::nullopt);
  EXPECT_EQ(config.optional(AppConfig::kPosthogHost), std::nullopt);
  // Caught by hand because both the key and the full message are checked, which EXPECT_THROW alone
  // cannot do.
  try {
    (void)config.require(AppConfig::kSupabaseAnonKey);
    FAIL() << "require answered without a value";
  } catch (const ConfigurationError& error) {
    EXPECT_EQ(error.key(), "SUPABASE_ANON_KEY");
    EXPECT_STREQ(error.what(),
                 "Missing required secret 'SUPABASE_ANON_KEY'. Provide it via the environment or the bundled "
                 "Secrets.plist.");
  }
  // The failure is the caller's alone: the next lookup works as before.
  environment.set("SUPABASE_ANON_KEY", "anon-key");
  EXPECT_EQ(config.require(AppConfig::kSupabaseAnonKey), "anon-key");
}

TEST_F(AppConfigTest, TheTableKeepsTheValuesReadAtFirstUse) {
  const AppConfig config = configWith(Dictionary{{"POSTHOG_API_KEY", "first"}});
  // The file changes after loading, yet the lookup still gives the first value, so it does not go
  // back to the file.
  writePropertyList(file, Dictionary{{"POSTHOG_API_KEY", "second"}});
  EXPECT_EQ(config.optional(AppConfig::kPosthogApiKey), "first");
}

TEST_F(AppConfigTest, LookupsNeverLogAValue) {
  // Starts capturing before the configuration is built, so messages from loading the file are
  // checked too.
  platform::LogCapture capture;
  environment.set("SUPABASE_URL", "https://env-secret.example");
  const AppConfig config = configWith(Dictionary{{"SUPABASE_ANON_KEY", "file-secret"}});
  (void)config.require(AppConfig::kSupabaseUrl);
  (void)config.require(AppConfig::kSupabaseAnonKey);
  // The failing lookup is included because an error path could log as well.
  EXPECT_THROW((void)config.require(AppConfig::kPosthogApiKey), ConfigurationError);
  for (const auto& message : capture.messages()) {
    EXPECT_THAT(message, ::testing::Not(::testing::HasSubstr("secret.example")));
    EXPECT_THAT(message, ::testing::Not(::testing::HasSubstr("file-secret")));
  }
}

TEST(AppConfigSharedTest, TheHelpersTableIsSecretsPlistInTheBundleResources) {
  const auto file = AppConfig::bundledSecretsFile();
  // Must stop the test here when there is no path, as the next lines dereference it.
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->filename(), "Secrets.plist");
  EXPECT_EQ(file->parent_path().filename(), "Resources");
  // Comparing addresses shows that both calls give the same object, not two equal copies.
  EXPECT_EQ(&AppConfig::shared(), &AppConfig::shared());
}

}  // namespace
}  // namespace orvin2

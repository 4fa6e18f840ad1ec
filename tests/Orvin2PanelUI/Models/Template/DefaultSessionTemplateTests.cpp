// The default session template over resource and support folders made by the test: installing it
// with its baked read and priming the reader's cache, resources that are missing or damaged, a
// support root that cannot be written, copies for the user, and re-pointing the template shipped
// before. One case installs the very files the panel ships.
#include "Orvin2PanelUI/Models/Template/DefaultSessionTemplate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Orvin2Shared/ProTools/ProToolsTemplateReadCache.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Both paths are read in the last test alone. The other cases write their own few bytes, so an
// edit to the shipped template can change the outcome of that one test and no other.
const fs::path kShippedTemplate = ORVIN2_DEFAULT_TEMPLATE_FILE;
const fs::path kShippedBakedRead = ORVIN2_DEFAULT_TEMPLATE_BAKED_READ;

// Makes the parent folders first, because opening an ofstream does not create them. An existing
// file is replaced whole, and the temporary stream closes at the end of its statement, so a read
// on the next line sees all the bytes.
void writeFile(const fs::path& path, std::string_view contents) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
}

// A file that cannot be opened gives an empty string instead of an error, so comparing the result
// with a non-empty text also proves that the file exists.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A small read: one routing folder fed by its bus, one track in it, one output.
ProToolsTemplateContent smallRead() {
  // A path outside the test folder, so that a content reporting the installed path must have had
  // it put in place of this one.
  const platform::FileUrl elsewhere(fs::path("/elsewhere/Varda_Template.ptx"));
  ProToolsTemplateContent content{.sourcePath = elsewhere, .sessionPath = elsewhere};
  content.folders = {{.name = "Drums", .inputBus = "Drums Bus", .colorArgb = 0xFFCC3333}};
  content.tracks = {{.name = "Kick", .colorArgb = 0xFFCC3333, .folder = "Drums"}};
  content.routes = {RouteOutput{.name = "Out 1-2", .type = RouteOutputType::output}};
  return content;
}

// Each test gets a new fixture and so a folder tree and log capture of its own. The helpers only
// compute paths or write files; a test creates the template object itself, after it has laid out
// the files that object is to find.
class DefaultSessionTemplateTest : public ::testing::Test {
 protected:
  fs::path resources() const { return folder_.path() / "Resources"; }
  fs::path supportRoot() const { return folder_.path() / "support"; }
  // The extension is passed with its dot: shipped(".json") is
  // Resources/DefaultTemplate/Varda_Template.json. The template and its baked read differ in
  // nothing but that extension.
  fs::path shipped(std::string_view extension) const {
    return resources() / "DefaultTemplate" / ("Varda_Template" + std::string(extension));
  }
  // Writes both files, even for an empty baked read, which then exists with no bytes. A case that
  // needs one of them absent calls writeFile for the other instead.
  void ship(std::string_view templateBytes, std::string_view bakedRead) {
    writeFile(shipped(".ptx"), templateBytes);
    writeFile(shipped(".json"), bakedRead);
  }
  DefaultSessionTemplate::Location location() const { return {.resources = resources(), .supportRoot = supportRoot()}; }

  testsupport::TemporaryFolder folder_{"default-template"};
  platform::LogCapture log_{{.subsystem = "com.varda.Orvin2", .category = "general"}};
};

TEST_F(DefaultSessionTemplateTest, FirstReadInstallsTheTemplateAndPrimesTheReadersCache) {
  // The baked read is produced by the content's own encoder, so this test follows the stored
  // format when it changes.
  ship("template v1", platform::JsonCoding::write(smallRead().encode()));
  DefaultSessionTemplate defaultTemplate(location());
  // The template gets a folder of its own name below varda_templates, and the reader's cache
  // further down is opened on that same varda_templates folder.
  const fs::path installed = supportRoot() / "varda_templates" / "Varda_Template" / "Varda_Template.ptx";
  EXPECT_FALSE(fs::exists(installed)) << "nothing happens before the first read";

  // This call does the work: it installs the file and primes the cache before it returns, and the
  // checks below look at what it left on disk.
  const auto& content = defaultTemplate.content();
  ASSERT_TRUE(content.has_value());
  EXPECT_EQ(content->sourcePath.path(), installed);
  EXPECT_EQ(content->sessionPath.path(), installed);
  EXPECT_EQ(content->folders, smallRead().folders);
  EXPECT_EQ(content->tracks, smallRead().tracks);
  EXPECT_EQ(content->routes, smallRead().routes);
  EXPECT_EQ(readFile(installed), "template v1");
  // The reader finds the installed template already read.
  const ProToolsTemplateReadCache cache(supportRoot() / "varda_templates");
  // Compares the whole content, paths included, so the cached entry has to carry the installed
  // path too.
  EXPECT_EQ(cache.cachedContent(platform::FileUrl(installed), "Varda_Template"), content);
  EXPECT_TRUE(log_.messages().empty());

  // A user's edit of the installed copy is undone by the next process's first read.
  writeFile(installed, "edited by the user");
  // A second object stands in for the next process, because one object decides once and would not
  // install again.
  DefaultSessionTemplate nextProcess(location());
  ASSERT_TRUE(nextProcess.content().has_value());
  EXPECT_EQ(readFile(installed), "template v1");
  EXPECT_EQ(cache.cachedContent(platform::FileUrl(installed), "Varda_Template"), nextProcess.content());
}

TEST_F(DefaultSessionTemplateTest, WithoutAReadableBakedReadThereIsNoContentAndNothingIsInstalled) {
  struct Case {
    const char* name;
    bool templateShipped;
    // An absent value and an empty string are different cases: the first leaves no file, the
    // second a file of zero bytes.
    std::optional<std::string> bakedRead;  // none: not shipped
  };
  // Both files are needed. The first four rows have a template but no usable baked read, either
  // absent, cut short, valid JSON with a string where the folders belong, or empty; the last has a
  // good baked read and no template. All five must end in the same log line.
  const Case cases[] = {
      {"no baked read", true, std::nullopt},
      {"baked read not JSON", true, "{\"folders\": [ cut short"},
      {"baked read of another shape", true, R"({"folders": "Drums"})"},
      {"empty baked read", true, ""},
      {"no template", false, platform::JsonCoding::write(smallRead().encode())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts with no files and an empty log. Without this the "no template" row would
    // find the .ptx left by the row before it, and the check for exactly one message would count
    // earlier lines.
    fs::remove_all(resources());
    fs::remove_all(supportRoot());
    log_.clear();
    if (c.templateShipped) writeFile(shipped(".ptx"), "template");
    if (c.bakedRead) writeFile(shipped(".json"), *c.bakedRead);

    DefaultSessionTemplate defaultTemplate(location());
    EXPECT_FALSE(defaultTemplate.content().has_value());
    EXPECT_FALSE(defaultTemplate.content().has_value());  // decided once: still one line
    EXPECT_THAT(log_.messages(), ElementsAre("default template: no baked read in the bundle — falling back to the "
                                             "seed categories"));
    // Nothing primed: a read of the template goes to Pro Tools.
    EXPECT_FALSE(fs::exists(supportRoot()));
    // The factory settings fall back to the seed categories.
    EXPECT_EQ(ImportDefaults::factoryDefaults(defaultTemplate.content()).categories, ImportDefaults::seedCategories());
  }
}

TEST_F(DefaultSessionTemplateTest, ASupportRootThatCannotBeWrittenStillGivesTheContent) {
  ship("template", platform::JsonCoding::write(smallRead().encode()));
  // A regular file at the support root makes creating folders below it fail without relying on
  // permission bits, which a privileged user would bypass.
  writeFile(supportRoot(), "a file where the folder should be");
  DefaultSessionTemplate defaultTemplate(location());
  ASSERT_TRUE(defaultTemplate.content().has_value());
  // The content names the place the template belongs at, even though no file could be put there.
  EXPECT_EQ(defaultTemplate.content()->sourcePath.path(), defaultTemplate.installedTemplate());
  // An assertion, not an expectation, because the next lines index the first entry.
  ASSERT_EQ(log_.entries().size(), 1u);
  EXPECT_EQ(log_.entries()[0].level, platform::LogLevel::error);
  // Only the start of the message is fixed; what follows the dash is left open.
  EXPECT_THAT(log_.messages()[0], HasSubstr("default template: couldn't install — "));
}

TEST_F(DefaultSessionTemplateTest, CopiesForTheUserTakeTheFirstFreeNameAndAreReadableByAll) {
  // The baked read is empty here, which shows that copying for the user does not depend on having
  // content.
  ship("template", "");
  const fs::path downloads = folder_.path() / "Downloads";
  writeFile(downloads / "Orvin_template.ptx", "mine");
  writeFile(downloads / "Orvin_template 2.ptx", "mine too");
  DefaultSessionTemplate defaultTemplate(location());
  const fs::path copy = defaultTemplate.downloadCopy(downloads);
  // The plain name and the one ending in 2 are both taken, so the count goes on to 3. Numbering
  // starts at 2; there is no copy numbered 1.
  EXPECT_EQ(copy, downloads / "Orvin_template 3.ptx");
  EXPECT_EQ(readFile(copy), "template");
  // Masking with perms::all leaves the nine read, write and execute bits, so set-id and sticky
  // bits cannot disturb the comparison. The expected value is octal 0644.
  EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(readFile(downloads / "Orvin_template.ptx"), "mine");
  EXPECT_EQ(readFile(downloads / "Orvin_template 2.ptx"), "mine too");
  // A folder that does not exist yet is made.
  EXPECT_EQ(defaultTemplate.downloadCopy(folder_.path() / "new" / "place"),
            folder_.path() / "new" / "place" / "Orvin_template.ptx");

  // The same object has already made two copies, so the failure below shows that each copy is
  // taken from the resource file at the time of the call.
  fs::remove(shipped(".ptx"));
  // Caught by hand so that the error code can be checked as well as the exception type.
  try {
    (void)defaultTemplate.downloadCopy(downloads);
    ADD_FAILURE() << "copied a template that is not there";
  } catch (const fs::filesystem_error& error) {
    EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
  }
}

TEST_F(DefaultSessionTemplateTest, SettingsNamingTheTemplateShippedBeforeArePointedAtTheCurrentOne) {
  // No file is ever created here, so recognising the old reference cannot depend on the old
  // template still being on disk.
  const fs::path legacyFolder = supportRoot() / "varda_templates" / "Varda_Template_26";
  // Folders are filled in as well, so that a migration which dropped them would show up in the
  // comparison below.
  const auto named = [](std::string name, std::optional<std::string> path, std::optional<std::string> source) {
    ImportDefaults settings;
    settings.templateName = std::move(name);
    settings.templatePath = std::move(path);
    settings.templateSourcePath = std::move(source);
    settings.templateFolders = smallRead().folders;
    return settings;
  };
  struct Case {
    const char* name;
    ImportDefaults settings;
    bool shipped;
    bool repointed;
  };
  // Re-pointing takes three things together: the old name, at least one of the two paths leading
  // to the old file, and content to point at. The first row's "/./" makes its text differ from the
  // plain path, so paths are compared in normalised form. In the second row the template path
  // misses and the source path alone is enough. Each of the last three rows lacks one of the three
  // conditions and comes back unchanged.
  const Case cases[] = {
      {"the installed file through a '.' component",
       named("Varda_Template_26", (legacyFolder / "." / "Varda_Template_26.ptx").string(), std::nullopt), true, true},
      {"only the source path reaches it",
       named("Varda_Template_26", "/Users/me/t.ptx", (legacyFolder / "Varda_Template_26.ptx").string()), true, true},
      {"the same name, both paths elsewhere", named("Varda_Template_26", "/a/Varda_Template_26.ptx", "/b/x.ptx"),
       true, false},
      {"another name", named("Varda_Template_25", (legacyFolder / "Varda_Template_26.ptx").string(), std::nullopt),
       true, false},
      {"no content to point at",
       named("Varda_Template_26", (legacyFolder / "Varda_Template_26.ptx").string(), std::nullopt), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last row ships nothing and relies on this; otherwise it would find the files of the row
    // before it.
    fs::remove_all(resources());
    if (c.shipped) ship("template", platform::JsonCoding::write(smallRead().encode()));
    DefaultSessionTemplate defaultTemplate(location());
    const ImportDefaults migrated = defaultTemplate.migratingLegacyReference(c.settings);
    if (!c.repointed) {
      EXPECT_EQ(migrated, c.settings);
      continue;
    }
    // Starts from the input and changes three fields. Both paths are set whichever of them
    // matched: the first row had no source path and gains one.
    ImportDefaults expected = c.settings;
    expected.templateName = "Varda_Template";
    expected.templatePath = defaultTemplate.installedTemplate().string();
    expected.templateSourcePath = defaultTemplate.installedTemplate().string();
    EXPECT_EQ(migrated, expected);  // the template's folders and everything else stay
  }
}

TEST_F(DefaultSessionTemplateTest, TheShippedFilesInstallAndGiveTheFactoryCategories) {
  // Copied into the test's resource folder under the usual names, so the real files go through the
  // same lookup as the small ones.
  writeFile(shipped(".ptx"), readFile(kShippedTemplate));
  writeFile(shipped(".json"), readFile(kShippedBakedRead));
  DefaultSessionTemplate defaultTemplate(location());
  // On failure the captured log lines are printed, since they tell why there is no content.
  ASSERT_TRUE(defaultTemplate.content().has_value()) << ::testing::PrintToString(log_.messages());
  EXPECT_FALSE(defaultTemplate.content()->routingFolders().empty());
  const ImportDefaults factory = ImportDefaults::factoryDefaults(defaultTemplate.content());
  // One category for each routing folder of the template, the first being "Drums".
  ASSERT_EQ(factory.categories.size(), defaultTemplate.content()->routingFolders().size());
  EXPECT_EQ(factory.categories.front().name, "Drums");
  EXPECT_EQ(factory.templatePath, defaultTemplate.installedTemplate().string());
}

}  // namespace
}  // namespace orvin2

// Where the kit finds its bundled knowledge base: the search order over folders made by the test,
// the one log line at load, and an installed program (the probe copied into a bundle of the
// test's making) that finds the copy in its bundle's Resources and says so.
#include "VardaRenameKit/KnowledgeBase.h"
#include "VardaRenameKit/RenameLog.h"
#include "VardaRenameKit/ResourceLocator.h"

#include "Platform/Logging/LogCapture.h"

#include "RenameTestSupport.h"
#include "tests/Support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace varda::rename {

// Failure messages show a location as its origin and path.
void PrintTo(const ResourceLocator::Location& location, std::ostream* out) {
  *out << ResourceLocator::describe(location.origin) << ": " << location.path;
}

namespace {

namespace fs = std::filesystem;
using Origin = ResourceLocator::Origin;
using Location = ResourceLocator::Location;
using Search = ResourceLocator::Search;

// Creates the folder with any missing parents before writing, since an output stream makes no
// folders itself. The temporary stream closes at the end of its statement, so the file is complete
// when the function returns.
void writeKnowledgeBase(const fs::path& folder, const std::string& json) {
  fs::create_directories(folder);
  std::ofstream(folder / KnowledgeBase::kResourceName) << json;
}

// The folders are laid out once, and each table row then picks which of them the search may see.
// The loop at the end writes nothing, so rows do not depend on their order.
TEST(ResourceLocatorTest, FindsTheFirstPlaceThatHoldsTheKnowledgeBase) {
  test::TemporaryFolder folder;
  const fs::path base = folder.path();
  const std::string json = test::instrumentsJson({{"keys", "piano"}});
  const fs::path callers = base / "callers";
  const fs::path configured = base / "configured";
  // The library goes in Contents/Frameworks and the copy in Contents/Resources, so a match has to
  // step from the library's folder to its sibling.
  const fs::path plugin = base / "Orvin Panel.aaxplugin" / "Contents";
  const fs::path pluginLibrary = plugin / "Frameworks" / "libOrvin2PanelUI.so";
  // Only this library's folder is created, never the library file, so its row passes on the path
  // alone.
  const fs::path looseLibrary = base / "lib" / "libOrvin2PanelUI.so";
  const fs::path app = base / "Orvin Extension.app" / "Contents" / "Resources";
  const fs::path source = base / "source";
  const fs::path empty = base / "empty";
  // Every holder gets the same JSON. Rows are told apart by the path and origin in the result, not
  // by content.
  for (const auto& holder : {callers, configured, plugin / "Resources", looseLibrary.parent_path(), app, source}) {
    writeKnowledgeBase(holder, json);
  }
  // The loop above made only Contents/Resources, so without this step the stream below could not
  // create the library file.
  fs::create_directories(pluginLibrary.parent_path());
  std::ofstream(pluginLibrary) << "library";
  fs::create_directories(empty);
  const auto kb = [](const fs::path& holder) { return holder / KnowledgeBase::kResourceName; };

  struct Case {
    const char* what;
    Search search;
    std::optional<Location> expected;
  };
  // Together the rows fix the order: caller's folder, environment, beside the library, running
  // bundle, build folder. A caller's folder without a copy is passed over, but an environment
  // setting ends the search: with "missing" or the empty folder the result is nullopt, although
  // the app folder holds a copy. The setting may name either the folder or the file.
  const Case cases[] = {
      {"only the running bundle's copy", {.bundleResources = app}, Location{kb(app), Origin::runningBundle}},
      {"only the plug-in bundle's copy, beside its library",
       {.libraryFile = pluginLibrary},
       Location{kb(plugin / "Resources"), Origin::besideLibrary}},
      {"a copy in the library's own folder",
       {.libraryFile = looseLibrary},
       Location{kb(looseLibrary.parent_path()), Origin::besideLibrary}},
      {"the library before the running bundle and the build",
       {.libraryFile = pluginLibrary, .bundleResources = app, .buildFolder = source},
       Location{kb(plugin / "Resources"), Origin::besideLibrary}},
      {"the running bundle before the build",
       {.bundleResources = app, .buildFolder = source},
       Location{kb(app), Origin::runningBundle}},
      {"places without a copy are passed over",
       {.callersFolder = empty, .libraryFile = empty / "libNone.so", .bundleResources = empty, .buildFolder = source},
       Location{kb(source), Origin::buildFolder}},
      {"the caller's folder first",
       {.callersFolder = callers, .environment = configured.string(), .libraryFile = pluginLibrary,
        .bundleResources = app, .buildFolder = source},
       Location{kb(callers), Origin::callersFolder}},
      {"the environment before every installed copy",
       {.callersFolder = empty, .environment = configured.string(), .libraryFile = pluginLibrary,
        .bundleResources = app, .buildFolder = source},
       Location{kb(configured), Origin::environment}},
      {"the environment naming the file itself",
       {.environment = kb(configured).string(), .bundleResources = app},
       Location{kb(configured), Origin::environment}},
      {"a wrong environment setting hides every other copy",
       {.environment = (base / "missing").string(), .libraryFile = pluginLibrary, .bundleResources = app,
        .buildFolder = source},
       std::nullopt},
      {"an environment folder without a copy hides every other copy",
       {.environment = empty.string(), .bundleResources = app},
       std::nullopt},
      {"nowhere", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    // A failed row does not stop the loop, and its text identifies it in the output.
    EXPECT_EQ(ResourceLocator::find(c.search), c.expected) << c.what;
  }
}

TEST(ResourceLocatorTest, TheSearchOfThisProcessReadsTheEnvironment) {
  test::TemporaryFolder folder;
  {
    test::ScopedEnvironment environment(KnowledgeBase::kResourceEnvironmentVariable, folder.path().string());
    // The "callers" folder is never created: the search carries the path as given, and looking for
    // a copy is left to find.
    const Search search = ResourceLocator::searchOfThisProcess(folder.path() / "callers");
    EXPECT_EQ(search.callersFolder, folder.path() / "callers");
    EXPECT_EQ(search.environment, folder.path().string());
    // The kit is linked into this test program: no library of its own to look beside.
    EXPECT_EQ(search.libraryFile, std::nullopt);
  }
  // The first pass removes the variable and the second sets it; both must give a search without an
  // environment setting. Each pass restores the earlier value before the next begins.
  for (const std::optional<std::string>& unset : {std::optional<std::string>(), std::optional<std::string>("")}) {
    test::ScopedEnvironment environment(KnowledgeBase::kResourceEnvironmentVariable, unset);
    EXPECT_EQ(ResourceLocator::searchOfThisProcess(std::nullopt).environment, std::nullopt);
  }
}

TEST(ResourceLocatorTest, LoadingLogsWhereTheKnowledgeBaseWasFound) {
  test::TemporaryFolder folder;
  // Keeps anything cached under XDG_CACHE_HOME apart from the user's own cache. Declared after the
  // folder, it is undone before the folder is deleted.
  test::ScopedEnvironment cache("XDG_CACHE_HOME", (folder.path() / "cache").string());
  writeKnowledgeBase(folder.path(), test::instrumentsJson({{"keys", "piano"}}));
  // The capture has to exist before the load, or the message would be missed.
  platform::LogCapture capture({.subsystem = std::string(RenameLog::kSubsystem),
                                .category = std::string(RenameLog::kCategory)});
  (void)KnowledgeBase::bundled(folder.path());
  // Comparing the whole list makes a second message in this category fail the test just as a
  // missing one does.
  EXPECT_EQ(capture.messages(),
            std::vector<std::string>{"Loading the track-name knowledge base from the caller's resources folder: " +
                                     (folder.path() / "knowledge_base.json").string()});
}

// The probe stands for an installed program: copied into an app bundle with only a knowledge base
// of the test's own in its Resources (a word the product's knowledge base does not know, and
// without the product's "kick"), with ORVIN_RENAME_KB unset.
TEST(ResourceLocatorProcessTest, AnInstalledProgramLoadsTheCopyInItsBundleAndSaysSo) {
  test::TemporaryFolder folder;
  const fs::path contents = folder.path() / "Probe.app" / "Contents";
  fs::create_directories(contents / "MacOS");
  fs::copy_file(RENAME_KIT_BUNDLE_PROBE, contents / "MacOS" / "probe");
  writeKnowledgeBase(contents / "Resources",
                     R"({"version":1,"instruments":[{"category":"others","instrument":"Zorblax","keep":"zorblax"}],)"
                     R"("generalInfo":[]})");
  // A value inherited from the developer's shell would hide the bundle's copy, because a set
  // variable ends the search. Both scopes must be open before the probe starts.
  test::ScopedEnvironment unset(KnowledgeBase::kResourceEnvironmentVariable, std::nullopt);
  test::ScopedEnvironment cache("XDG_CACHE_HOME", (folder.path() / "cache").string());

  const fs::path output = folder.path() / "output.tsv";
  const fs::path errors = folder.path() / "stderr.txt";
  testsupport::ChildProcess probe(contents / "MacOS" / "probe", {output.string(), "Zorblax 2", "Kick"}, errors);
  // Waiting comes before reading, so both files are complete. A failed exit stops the test here
  // and shows the probe's stderr.
  ASSERT_EQ(probe.waitForExit(), 0) << test::readText(errors);

  // Each name gives one tab-separated row. "Zorblax 2" matches the entry of category "others" and
  // yields OTHERS and ZORBLAX 2, while "Kick" matches nothing and yields a dash and an empty last
  // field.
  EXPECT_EQ(test::readText(output), "Zorblax 2\tOTHERS\tZORBLAX 2\nKick\t-\t\n");
  const std::string log = test::readText(errors);
  // The path is resolved through symbolic links to match what the probe reports; a temporary
  // folder reached through a link, as on macOS, would otherwise compare unequal.
  const std::string line = "Loading the track-name knowledge base from the running bundle's resources: " +
                           fs::canonical(contents / "Resources" / "knowledge_base.json").string();
  EXPECT_NE(log.find(line), std::string::npos) << log;
  // One newline in all of stderr means the load message is the probe's only output there.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

}  // namespace
}  // namespace varda::rename

// The template loader's rules: what a read's outcome, a failure and the user's answer do to the
// settings and the loader's state, and that a read writes through the store open when it ends.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreManagers/Settings/ExportCategorySeeding.h"
#include "Orvin2PanelUI/Models/Template/DefaultSessionTemplate.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateLoading.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateSettingsTarget.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

namespace fs = std::filesystem;
using State = TemplateLoading::State;
using ::testing::HasSubstr;

// The settings window's store as the loader sees it, counting flushes.
class RecordingTarget final : public TemplateSettingsTarget {
 public:
  const ImportDefaults& importDefaults() const override { return defaults; }
  // Not counted, unlike the export writes and flushes; the tests compare the value itself instead.
  void setImportDefaults(ImportDefaults value) override { defaults = std::move(value); }
  void setExportCategories(std::vector<ExportCategory> value) override {
    exportCategories = std::move(value);
    ++exportWrites;
  }
  void flushPendingChanges() override { ++flushes; }

  ImportDefaults defaults;
  // Starts with one recognisable category, so a list that was kept can be told from one that was
  // regenerated.
  std::vector<ExportCategory> exportCategories{ExportCategory{.id = "mine", .categoryName = "Mine"}};
  int exportWrites = 0;
  int flushes = 0;
};

// Builds the outcome of a successful read without a warning. The template's name, "Band Template",
// comes from the source path, not from the session path, which is "Band". The list is taken by
// value because its names are moved into the folders.
SessionTemplateReadOutcome outcomeWithFolders(std::vector<std::string> routingFolders) {
  ProToolsTemplateContent content{.sourcePath = platform::FileUrl(fs::path("/t/Band Template.ptxt")),
                                  .sessionPath = platform::FileUrl(fs::path("/s/Band.ptx"))};
  for (std::string& name : routingFolders) content.folders.push_back({.name = std::move(name)});
  // The one track names the folder "Drums" whatever folders are passed in, so with an empty list
  // the content still has a track and a route but no routing folder.
  content.tracks = {{.name = "Kick", .folder = "Drums"}};
  content.routes = {RouteOutput{.name = "Out 1-2", .type = RouteOutputType::output}};
  return {content, std::nullopt};
}

TEST(TemplateLoadingTest, OutcomesAreCommittedAtOnceOrAskedAbout) {
  const auto drumsAndBass = outcomeWithFolders({"Drums", "Bass"});
  const auto warning = SessionTemplateReadError::sessionNotRestored("/u/Mine.ptx");
  auto drumsAndBassWarned = drumsAndBass;
  drumsAndBassWarned.warning = warning;

  // Each row is one outcome together with what the loader should make of it: its state, whether it
  // asks the user, and whether the export list is rebuilt.
  struct Case {
    const char* name;
    SessionTemplateReadOutcome outcome;
    bool currentMatchesTemplate;
    State state;
    bool asks;
    bool exportRegenerated;
  } cases[] = {
      {"equal categories commit", drumsAndBass, true, State::idle(), false, true},
      {"equal with a warning commit warned", drumsAndBassWarned, true, State::warned(warning.message()), false, true},
      {"no routing folder attaches and warns", outcomeWithFolders({}), false,
       State::warned("“Band Template” has no routing folders: its tracks are loaded and your categories are kept."),
       false, false},
      {"differing categories ask", drumsAndBass, false, State::idle(), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingTarget target;
    // Applying the same template first makes the current categories equal to the ones it would
    // generate. The result is dereferenced, which works because the rows that set this flag have
    // routing folders.
    if (c.currentMatchesTemplate) target.defaults = *ImportDefaults().applyingProToolsTemplate(c.outcome.content);
    const ImportDefaults before = target.defaults;
    TemplateLoading loading;
    // A read has to be begun before it can finish, and a new loader accepts the first one.
    ASSERT_TRUE(loading.begin());
    loading.finish(c.outcome, std::nullopt, target);

    EXPECT_EQ(loading.state(), c.state);
    EXPECT_EQ(loading.categoryDecision().has_value(), c.asks);
    // The export list is rebuilt only where the import categories match the template. The row
    // without routing folders attaches the template but leaves the user's export list as it was.
    EXPECT_EQ(target.exportWrites, c.exportRegenerated ? 1 : 0);
    // While the question is open the loader holds back the whole outcome, the template's name and
    // routes included, not just the categories.
    if (c.asks) {
      EXPECT_EQ(target.defaults, before) << "nothing is written before the answer";
      EXPECT_EQ(target.flushes, 0);
    } else {
      EXPECT_EQ(target.defaults.templateName, "Band Template");
      EXPECT_EQ(target.defaults.templateRoutes, c.outcome.content.routes);
      // A commit without a question never changes the import categories: they already equal the
      // generated ones, or the template had none to offer.
      EXPECT_EQ(target.defaults.categories, before.categories);
      EXPECT_EQ(target.flushes, 1) << "a commit is persisted at once";
    }
  }
}

TEST(TemplateLoadingTest, AnswersWriteTheGeneratedOrTheKeptCategories) {
  const auto outcome = outcomeWithFolders({"Drums", "Bass"});
  for (const bool generate : {true, false}) {
    SCOPED_TRACE(generate ? "generate" : "keep");
    RecordingTarget target;
    // Copied before the read, to compare with after the answer and to give the count of current
    // categories in the question.
    const auto mine = target.defaults.categories;
    TemplateLoading loading;
    loading.begin();
    // The default categories differ from "Drums" and "Bass", so this read ends in a question and
    // writes nothing yet.
    loading.finish(outcome, std::nullopt, target);
    // The question carries the template's name, the 2 categories it would generate and the number
    // the user has now.
    ASSERT_EQ(loading.categoryDecision(),
              (TemplateLoading::CategoryDecision{"Band Template", 2, mine.size()}));

    if (generate) {
      loading.applyGeneratedCategories(target);
      ASSERT_EQ(target.defaults.categories.size(), 2u);
      EXPECT_EQ(target.defaults.categories[0].name, "Drums");
      // The expected export list is computed from the categories and folders just written, so both
      // lists must come from the same template. The starting entry "mine" is gone.
      EXPECT_EQ(target.exportCategories,
                ExportCategorySeeding::fromImportPreset(target.defaults.categories, target.defaults.templateFolders));
    } else {
      loading.keepCurrentCategories(target);
      EXPECT_EQ(target.defaults.categories, mine);
      // Keeping the import categories also leaves the export list untouched, with its one starting
      // entry.
      EXPECT_EQ(target.exportWrites, 0);
      ASSERT_EQ(target.exportCategories.size(), 1u);
    }
    EXPECT_EQ(target.defaults.templateName, "Band Template") << "the template is attached either way";
    // This single flush belongs to the answer, since asking the question made none.
    EXPECT_EQ(target.flushes, 1);
    EXPECT_FALSE(loading.categoryDecision());
    EXPECT_EQ(loading.state(), State::idle());

    // A second answer has nothing to answer.
    const ImportDefaults after = target.defaults;
    loading.applyGeneratedCategories(target);
    loading.keepCurrentCategories(target);
    EXPECT_EQ(target.defaults, after);
    EXPECT_EQ(target.flushes, 1);
  }
}

TEST(TemplateLoadingTest, AFailedReadAfterAQuestionKeepsTheQuestionAndTheSettings) {
  // Opened before the read, because the failure line checked below has to be logged while the
  // capture exists.
  platform::LogCapture log({.subsystem = "com.varda.Orvin2", .category = "general"});
  RecordingTarget target;
  TemplateLoading loading;
  loading.begin();
  // The first read ends with an open question, the starting point for the rest of the test.
  loading.finish(outcomeWithFolders({"Drums"}), std::nullopt, target);
  ASSERT_TRUE(loading.categoryDecision());

  // An open question does not block a new read; only a read that is still running does, as the
  // next line shows.
  ASSERT_TRUE(loading.begin());
  EXPECT_FALSE(loading.begin()) << "a second load while reading is ignored";
  loading.reportPhase(SessionTemplateReadPhase::creatingSession);
  EXPECT_EQ(loading.state(), State::reading(SessionTemplateReadPhase::creatingSession));
  // Taken during the second read, so the comparison below covers what fail() does.
  const ImportDefaults before = target.defaults;
  loading.fail(SessionTemplateReadError::proToolsUnavailable().message());

  EXPECT_EQ(loading.state(), State::failed(SessionTemplateReadError::proToolsUnavailable().message()));
  EXPECT_TRUE(loading.categoryDecision()) << "the earlier question is still offered";
  EXPECT_EQ(target.defaults, before);
  EXPECT_THAT(log.messages().back(), HasSubstr("template: read failed — "));

  // The question still answers into the settings.
  loading.applyGeneratedCategories(target);
  ASSERT_EQ(target.defaults.categories.size(), 1u);
  EXPECT_EQ(target.defaults.categories[0].name, "Drums");
}

TEST(TemplateLoadingTest, TheAnswerWritesThroughTheStoreOpenNow) {
  // The window that started the read closed; the answer comes from the next window's store.
  RecordingTarget closedWindow;
  // Two separate targets show which one receives the write.
  RecordingTarget reopenedWindow;
  TemplateLoading loading;
  loading.begin();
  // Only the question results from this, so nothing is written to the window that is closing. The
  // loader has to keep the outcome and not the target, as the target may be gone by the time of
  // the answer.
  loading.finish(outcomeWithFolders({"Drums"}), std::nullopt, closedWindow);
  // The answer goes into the target passed here, whichever one was open when the read finished.
  loading.applyGeneratedCategories(reopenedWindow);
  EXPECT_EQ(reopenedWindow.defaults.templateName, "Band Template");
  EXPECT_EQ(reopenedWindow.flushes, 1);
  EXPECT_EQ(closedWindow.flushes, 0);
}

TEST(TemplateLoadingTest, MessagesClearOnlyOutsideAReadAndFailuresSayWhatFailed) {
  TemplateLoading loading;
  loading.begin();
  loading.clearMessage();
  EXPECT_TRUE(loading.state().isReading()) << "clearing does not end a read";
  // The failure ends the read, and from then on its message can be cleared.
  loading.fail("boom");
  loading.clearMessage();
  EXPECT_EQ(loading.state(), State::idle());
  // Needs no read in progress: the file could not be chosen, so none was begun, yet the loader
  // still ends in the failed state.
  loading.reportFileSelectionFailure("No such file");
  EXPECT_EQ(loading.state(), State::failed("Couldn’t open the template: No such file"));
  // Without a template the download reports a failure through the state, and the separate message
  // for a successful download stays empty.
  loading.downloadDefaultTemplate(nullptr);
  EXPECT_THAT(loading.state().text, HasSubstr("Couldn’t copy the template to Downloads: "));
  EXPECT_FALSE(loading.templateDownloadMessage());
}

TEST(TemplateLoadingTest, DownloadsTakeTheNextFreeName) {
  testsupport::TemporaryFolder folder("template-download");
  fs::create_directories(folder.path() / "Resources" / "DefaultTemplate");
  // The stream is a temporary, closed at the end of this statement, so the file is complete on
  // disk before the download copies it.
  std::ofstream(folder.path() / "Resources" / "DefaultTemplate" / "Varda_Template.ptx") << "template";
  const DefaultSessionTemplate defaultTemplate({.resources = folder.path() / "Resources",
                                                .supportRoot = folder.path() / "support"});
  TemplateLoading loading;
  // The Downloads folder has not been created at this point, and the copy still has to succeed.
  // The saved name differs from the name of the resource.
  loading.downloadDefaultTemplate(&defaultTemplate, folder.path() / "Downloads");
  EXPECT_EQ(loading.templateDownloadMessage(), "Saved Orvin_template.ptx to Downloads.");
  loading.downloadDefaultTemplate(&defaultTemplate, folder.path() / "Downloads");
  // The first copy took the plain name, so a number is added, starting at 2 and placed before the
  // extension so that the file keeps its type.
  EXPECT_EQ(loading.templateDownloadMessage(), "Saved Orvin_template 2.ptx to Downloads.");
}

TEST(TemplateLoadingTest, TheDefaultTemplateIsRecognisedByItsSessionPath) {
  ProToolsTemplateContent content{.sourcePath = platform::FileUrl(fs::path("/a/Varda_Template.ptx")),
                                  .sessionPath = platform::FileUrl(fs::path("/a/Varda_Template.ptx"))};
  ImportDefaults none;
  ImportDefaults installed;
  installed.templatePath = "/a/Varda_Template.ptx";
  ImportDefaults personal;
  personal.templatePath = "/b/Mine.ptx";
  // With no template content to compare, only settings that name no template count as the default;
  // a path alone, as in the next line, cannot be confirmed.
  EXPECT_TRUE(TemplateLoading::isDefaultTemplate(none, std::nullopt));
  EXPECT_FALSE(TemplateLoading::isDefaultTemplate(installed, std::nullopt));
  // Once the content is known the answer turns round: an empty path no longer matches, and the
  // installed path does because it equals the content's session path.
  EXPECT_FALSE(TemplateLoading::isDefaultTemplate(none, content));
  EXPECT_TRUE(TemplateLoading::isDefaultTemplate(installed, content));
  EXPECT_FALSE(TemplateLoading::isDefaultTemplate(personal, content));
}

}  // namespace
}  // namespace orvin2

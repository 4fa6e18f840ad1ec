/*
 * Checks how ProToolsLanguageGate decides whether the workstation runs in English. The menu bar
 * titles are consulted first; if they are too few to decide, the preferred languages are matched
 * against the localizations in the application bundle, and if that fails too the gate goes ahead
 * as English. The first tests call the static functions with plain values. The
 * LanguageGateOnTheDesktop tests put an application bundle on disk and feed the gate either
 * prepared answers or small shell scripts in place of the defaults tool.
 */
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsLanguageGate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

namespace orvin2 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Gate = ProToolsLanguageGate;
using Verdict = Gate::Verdict;
using Preferences = Gate::Preferences;
using testsupport::AutomationHarness;
using testsupport::FakeDesktop;

const std::vector<std::string> kEnglishBar = {"Apple", "Pro Tools", "File", "Edit", "View", "Track",
                                              "Clip",  "Event",     "AudioSuite", "Options", "Setup", "Window",
                                              "Help"};
// "Apple", "Pro Tools", "Clip" and "AudioSuite" stand in both bars, so they are no evidence of
// English. Only "Options" counts here, and one match is not enough.
const std::vector<std::string> kFrenchBar = {"Apple",       "Pro Tools", "Fichier", "Édition",       "Affichage",
                                             "Piste",       "Clip",      "Événement", "AudioSuite", "Options",
                                             "Configuration", "Fenêtre",  "Aide"};

TEST(ProToolsLanguageGateTests, MenuBarEvidence) {
  struct Case {
    std::vector<std::string> titles;
    std::optional<bool> expected;
    const char* why;
  };
  // First there must be at least four titles that are not blank, otherwise there is no answer.
  // Then at least three different ones of the six known English titles must match exactly. Repeats
  // count for the first rule but not for the second: "File" three times plus "Clip" makes four
  // titles, enough for an answer, but too few different matches, so the answer is false.
  const std::vector<Case> cases = {
      {kEnglishBar, true, "the English menu bar"},
      {kFrenchBar, false, "one English title only (Options)"},
      {{"Apple", "Pro Tools", "File", "Edit", "View", "Track"}, true, "three of the six"},
      {{"Apple", "Pro Tools", "File", "Edit", "View", "Piste"}, false, "two of the six"},
      {{"File", "Edit", "Track"}, std::nullopt, "fewer than four titles"},
      {{"File", "Edit", "Track", " \t"}, std::nullopt, "a blank title does not count"},
      {{"File", "File", "File", "Clip"}, false, "distinct titles are counted"},
      {{" File", "Edit ", "track", "Setup"}, false, "compared exactly"},
  };
  for (const Case& c : cases) EXPECT_EQ(Gate::menuBarIsEnglish(c.titles), c.expected) << c.why;
}

TEST(ProToolsLanguageGateTests, Verdicts) {
  // The fields are the preferred languages, the bundle's localizations and the development
  // localization, in this order.
  const Preferences french{{"fr"}, {"en", "fr", "de", "ja"}, "en"};
  const Preferences british{{"en-GB"}, {"en", "fr"}, "en"};
  const Preferences german{{"de-AT", "en"}, {"en", "fr", "de"}, "en"};
  const Preferences blankDevelopment{{"xx"}, {}, ""};

  EXPECT_EQ(Gate::verdict(kEnglishBar, french).kind, Verdict::Kind::english) << "the menu bar decides";
  const Verdict frenchBar = Gate::verdict(kFrenchBar, french);
  EXPECT_EQ(frenchBar.kind, Verdict::Kind::notEnglish);
  // The menu bar only shows that the language is not English. Its code comes from the preferences,
  // and without them it is reported as "unknown".
  EXPECT_EQ(frenchBar.languageCode, "fr");
  EXPECT_EQ(Gate::verdict(kFrenchBar, std::nullopt).languageCode, "unknown");

  const Verdict fromPreferences = Gate::verdict({}, british);
  // The comparison includes the evidence text, so its wording and the order of the languages in it
  // are fixed here as well.
  EXPECT_EQ(fromPreferences,
            Verdict::english("preferred [\"en-GB\"] against localizations [\"en\", \"fr\"]"));
  // All three titles are English, but three are fewer than the bar needs, so the preferences
  // decide. "de-AT" is served by the "de" localization and comes before "en", hence German.
  EXPECT_EQ(Gate::verdict({"File", "Edit", "Track"}, german), Verdict::notEnglish("de", "preferred [\"de-AT\", \"en\"] "
                                                                                   "against localizations [\"en\", "
                                                                                   "\"fr\", \"de\"]"));
  EXPECT_EQ(Gate::verdict({}, blankDevelopment).kind, Verdict::Kind::english) << "a blank language counts as English";
  // Nothing serves "fr", and there is no development localization or other localization to fall
  // back on, so no language can be named.
  EXPECT_EQ(Gate::verdict({}, Preferences{{"fr"}, {}, std::nullopt}), Verdict::undetermined());
  EXPECT_EQ(Gate::verdict({}, std::nullopt), Verdict::undetermined());
}

TEST(ProToolsLanguageGateTests, LanguagesAsTheDefaultsToolPrintsThem) {
  // Brackets, quotes, indentation and trailing commas are stripped, and an entry without quotes is
  // read like a quoted one.
  EXPECT_THAT(Gate::languagesFromDefaults("(\n    \"en-GB\",\n    fr\n)\n"), ElementsAre("en-GB", "fr"));
  EXPECT_THAT(Gate::languagesFromDefaults("(\r\n    \"English\",\r\n    ja\r\n)"), ElementsAre("English", "ja"));
  // The Unicode line and paragraph separators end a line just as a newline does.
  EXPECT_THAT(Gate::languagesFromDefaults("(\u2028de,\u2029\"zh-Hans\"\n)"), ElementsAre("de", "zh-Hans"));
  // Each entry breaks one rule: a dot, a letter outside ASCII, a length of 33 letters, and an
  // empty string. Such entries are dropped one by one without spoiling the call.
  EXPECT_THAT(Gate::languagesFromDefaults("(\n    \"en.US\",\n    \"fran\u00e7ais\",\n    "
                                          "abcdefghijklmnopqrstuvwxyzabcdefg,\n    \"\"\n)"),
              IsEmpty());
  // The tool's error sentence is not an array, so none of its words may be taken for a language.
  EXPECT_THAT(Gate::languagesFromDefaults(
                  "The domain/default pair of (com.avid.ProTools, AppleLanguages) does not exist"),
              IsEmpty());
}

TEST(ProToolsLanguageGateTests, PrimaryAndEffectiveLanguages) {
  // The code is trimmed, cut at the first "-" or "_" and put in lower case, and an old name such
  // as "English" is mapped to its code. "-" alone is kept, since cutting it would leave nothing.
  for (const auto& [code, primary] : std::vector<std::pair<std::string, std::string>>{
           {"en-GB", "en"}, {"EN_us", "en"}, {"English", "en"}, {"zh-Hans", "zh"}, {" fr ", "fr"}, {"-", "-"}}) {
    EXPECT_EQ(Gate::primaryLanguage(code), primary) << code;
  }
  struct Case {
    Preferences preferences;
    std::optional<std::string> expected;
    const char* why;
  };
  // Preferences are tried in order, each first by its exact code and then by its primary language:
  // "fr-CA" settles on "fr" before "en" is looked at, and "pt-BR" is not caught by the earlier
  // "pt-PT". If none is served, the development localization applies, and without one the first
  // localization. The result is the localization's name, so "en-GB" gives "en".
  const std::vector<Case> cases = {
      {{{"en-GB"}, {"en", "fr"}, "en"}, "en", "a regional English"},
      {{{"fr-CA", "en"}, {"en", "fr"}, "en"}, "fr", "the first preference served"},
      {{{"ja"}, {"en", "fr"}, "en"}, "en", "nothing served: the development localization"},
      {{{"ja"}, {}, "de"}, "de", "no localizations at all"},
      {{{"pt-BR"}, {"en", "pt-PT", "pt-BR"}, "en"}, "pt-BR", "the exact region first"},
      {{{"English"}, {"fr", "en"}, std::nullopt}, "en", "an old language name"},
      {{{"ja"}, {"fr", "de"}, std::nullopt}, "fr", "no development localization: the first"},
  };
  for (const Case& c : cases) EXPECT_EQ(Gate::effectiveLanguage(c.preferences), c.expected) << c.why;
}

class LanguageGateOnTheDesktop : public ::testing::Test {
 protected:
  LanguageGateOnTheDesktop() {
    // An installed workstation bundle with its localizations.
    bundle = h.folder.path() / "applications" / "Pro Tools.app";
    // "Base" is not a language. It is created to show that it is left out of the localizations,
    // which the French test expects to be the other four.
    for (const char* localization : {"Base", "de", "en", "fr", "ja"}) {
      std::filesystem::create_directories(bundle / "Contents" / "Resources" / (std::string(localization) + ".lproj"));
    }
    const platform::Data plist = platform::Bundle::encodeInfoPlist(platform::Dictionary{
        {"CFBundleIdentifier", platform::Value("com.avid.ProTools")},
        {"CFBundleExecutable", platform::Value("protools-standin")},
        {"CFBundleDevelopmentRegion", platform::Value("en")}});
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the folder is searched for applications.
    std::ofstream(bundle / "Contents" / "Info.plist", std::ios::binary)
        .write(reinterpret_cast<const char*>(plist.data()), static_cast<std::streamsize>(plist.size()));
    installedApplicationsIn(h.folder.path() / "applications");
  }

  // The automation, looking for installed applications in `folder` (the workstation's registry
  // entry names no bundle).
  void installedApplicationsIn(const std::filesystem::path& folder) {
    // Cleared before the assignment below destroys the old automator. It stays empty afterwards,
    // so tests on this fixture cannot use h.windowOps. A Gate has to be created after this call,
    // because it is built on the automator current at that time.
    h.windowOps.reset();
    h.automator = std::make_unique<AXUIAutomator>(AXUIAutomator::Platform{
        .backend = h.tree,
        .workspace = h.desktop.workspace().withApplicationsFolder(folder),
        .poster = h.poster,
        .sleeper = h.clock});
  }

  // Replaces the defaults tool with a table. The key is each argument followed by a space, so the
  // keys end in a space, as in "read -g AppleLanguages ". A command that is not in the table
  // returns nullopt, which stands for a failed run.
  Gate gate(std::map<std::string, std::string> outputs) {
    return Gate(*h.automator, [this, outputs](const std::vector<std::string>& arguments) -> std::optional<std::string> {
      std::string key;
      for (const std::string& argument : arguments) key += argument + " ";
      calls.push_back(key);
      const auto found = outputs.find(key);
      if (found == outputs.end()) return std::nullopt;
      return found->second;
    });
  }

  AutomationHarness h{{FakeDesktop::kProTools}};
  std::filesystem::path bundle;
  std::vector<std::string> calls;
};

TEST_F(LanguageGateOnTheDesktop, AFrenchMenuBarIsNotEnglishFr) {
  h.ui.setMenuBarTitles(kFrenchBar);
  // Only the workstation's own setting is answered. It supplies the "fr" of the log line, while
  // the verdict itself comes from the menu bar.
  Gate french = gate({{"read com.avid.ProTools AppleLanguages ", "(\n    fr\n)\n"}});
  const platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  EXPECT_THAT(french.menuBarTitles(), ElementsAre("Apple", "Pro Tools", "Fichier", "Édition", "Affichage", "Piste",
                                                  "Clip", "Événement", "AudioSuite", "Options", "Configuration",
                                                  "Fenêtre", "Aide"));
  const std::optional<Preferences> preferences = french.readPreferences();
  ASSERT_TRUE(preferences);
  EXPECT_EQ(*preferences, (Preferences{{"fr"}, {"de", "en", "fr", "ja"}, "en"}));
  EXPECT_FALSE(french.isProToolsEnglish());
  EXPECT_THAT(log.messages(), Contains(::testing::StartsWith("ProToolsLanguageGate: Pro Tools is not in English (fr, ")));
}

TEST_F(LanguageGateOnTheDesktop, GlobalLanguagesWhenTheWorkstationHasNone) {
  // One title is too few for the menu bar to decide, which forces the gate to read the
  // preferences.
  h.ui.setMenuBarTitles({"Apple"});
  Gate global = gate({{"read -g AppleLanguages ", "(\n    \"en-GB\",\n    fr\n)\n"}});
  EXPECT_TRUE(global.isProToolsEnglish());
  // The workstation's own setting is read first, and the global one only because that read failed.
  EXPECT_THAT(calls, ElementsAre("read com.avid.ProTools AppleLanguages ", "read -g AppleLanguages "));
}

TEST_F(LanguageGateOnTheDesktop, NoBundleAndTooFewTitlesGoAheadAsEnglish) {
  h.ui.setMenuBarTitles({"Apple", "Pro Tools"});
  // This folder is never created, so no bundle is found and the preferences are missing
  // altogether. With only two titles in the bar, both sources fail. It must come before gate(),
  // since it replaces the automator.
  installedApplicationsIn(h.folder.path() / "empty");
  Gate nothing = gate({});
  const platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  EXPECT_EQ(nothing.readPreferences(), std::nullopt);
  // True is also the answer when nothing is known, so it does not prove that the workstation is in
  // English; the log line tells the two apart.
  EXPECT_TRUE(nothing.isProToolsEnglish());
  EXPECT_THAT(log.messages(), Contains("ProToolsLanguageGate: Pro Tools' language could not be determined — going "
                                       "ahead as English"));
}

TEST_F(LanguageGateOnTheDesktop, TheDefaultsToolRunsAsAChildProcess) {
  // A stand-in for the system tool: prints its arguments as an array, or fails for "-g".
  const std::filesystem::path tool = h.folder.path() / "defaults-tool";
  std::ofstream(tool) << "#!/bin/sh\nif [ \"$2\" = \"-g\" ]; then echo missing >&2; exit 1; fi\n"
                         "printf '(\\n    \"%s\",\\n    fr\\n)\\n' \"$3\"\n";
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  // With an empty function the gate starts the given program itself.
  Gate real(*h.automator, {}, tool);
  const std::optional<Preferences> preferences = real.readPreferences();
  ASSERT_TRUE(preferences);
  // The script prints its third argument as the first language. Finding "AppleLanguages" there
  // shows that the command, the domain and the key arrive as three separate arguments in this
  // order.
  EXPECT_THAT(preferences->appleLanguages, ElementsAre("AppleLanguages", "fr"));

  Gate missing(*h.automator, {}, h.folder.path() / "no-such-tool");
  const platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  // A tool that cannot be started costs only the preferred languages. The preferences still exist,
  // because the bundle supplies the localizations; they are missing only when there is no bundle.
  EXPECT_THAT(missing.readPreferences()->appleLanguages, IsEmpty());
  EXPECT_THAT(log.messages(), Contains(::testing::StartsWith(
                                  "ProToolsLanguageGate: defaults read com.avid.ProTools AppleLanguages failed: ")));
}

TEST_F(LanguageGateOnTheDesktop, ADefaultsToolThatDoesNotFinishIsStoppedAndReaped) {
  // Answers at once, then holds its output open and never ends on its own.
  const std::filesystem::path tool = h.folder.path() / "stuck-defaults-tool";
  const std::filesystem::path pids = h.folder.path() / "pids";
  // The script notes its process id, prints a complete answer and then turns into sleep by exec.
  // The id stays the same, so stopping that one process also closes the output; a sleep started as
  // a child would live on and hold it open.
  std::ofstream(tool) << "#!/bin/sh\necho $$ >> '" << pids.string() << "'\nprintf '(\\n    fr\\n)\\n'\nexec sleep 30\n";
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  // This limit is real time and applies to each run. The workstation's read and the global read
  // both run into it, so the test takes about 400 ms.
  Gate stuck(*h.automator, {}, tool, std::chrono::milliseconds(200));
  const platform::LogCapture log({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
  const std::optional<Preferences> preferences = stuck.readPreferences();
  ASSERT_TRUE(preferences);
  EXPECT_THAT(preferences->appleLanguages, IsEmpty()) << "an answer from a run that never finished counts as none";
  EXPECT_THAT(log.messages(), ElementsAre("ProToolsLanguageGate: defaults read com.avid.ProTools AppleLanguages did not "
                                          "finish within 200ms — stopped it",
                                          "ProToolsLanguageGate: defaults read -g AppleLanguages did not finish within "
                                          "200ms — stopped it"));
  std::ifstream written(pids);
  int runs = 0;
  for (pid_t pid = 0; written >> pid; ++runs) {
    // kill sets errno only when it fails, so an old value must not be left to pass the comparison
    // below.
    errno = 0;
    // Signal 0 sends nothing and only asks whether the process exists. A zombie still exists and
    // would give 0, so ESRCH shows that the child was waited for and not just killed.
    EXPECT_EQ(::kill(pid, 0), -1) << "run " << runs << " was killed and reaped, not left running or a zombie";
    EXPECT_EQ(errno, ESRCH);
  }
  // Also guards the loop above, which would check nothing if the file of process ids were missing
  // or empty.
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace orvin2

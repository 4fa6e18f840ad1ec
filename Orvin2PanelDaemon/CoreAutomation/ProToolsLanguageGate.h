// ProToolsLanguageGate: whether the workstation shows its English user interface.
//
// Several automation steps find the workstation's controls by their English titles; driving them
// in another language could press the wrong control. The bounce dialog driver and the template
// track matcher ask the gate first. It weighs two independent pieces of evidence: the titles of
// the workstation's menu bar (read through Accessibility) and the language preferences the
// workstation will use (its AppleLanguages default, read with the defaults tool, against the
// localizations of its bundle). Inconclusive evidence answers yes: an undetermined language never
// blocks a job.
//
// The decision (verdict and the functions it is built from) is pure and static. isProToolsEnglish
// gathers the evidence; it blocks its thread while the defaults tool runs (up to two child
// processes, one after the other, each given at most the tool time-out: one that takes longer is
// killed, with everything it started, and reaped, and counts as no output). Calls share no state,
// so concurrent checks are independent.
//
// The defaults tool is the system's (kDefaultsToolPath) unless told otherwise; a desktop that ships
// its own with the workstation (the stand-in's `standin-defaults`) is reached through a locator
// that finds it in the workstation's bundle at each check.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Bundle;
}

namespace orvin2 {

class AXUIAutomator;

class ProToolsLanguageGate {
 public:
  // The outcome of one check.
  struct Verdict {
    enum class Kind { english, notEnglish, undetermined };

    Kind kind = Kind::undetermined;
    // notEnglish only.
    std::string languageCode;
    // english and notEnglish.
    std::string evidence;

    static Verdict english(std::string evidence) { return {Kind::english, {}, std::move(evidence)}; }
    static Verdict notEnglish(std::string languageCode, std::string evidence) {
      return {Kind::notEnglish, std::move(languageCode), std::move(evidence)};
    }
    static Verdict undetermined() { return {}; }

    friend bool operator==(const Verdict&, const Verdict&) = default;
  };

  // The workstation's language preferences.
  struct Preferences {
    // AppleLanguages, in order.
    std::vector<std::string> appleLanguages;
    // The bundle's localizations, "Base" left out.
    std::vector<std::string> localizations;
    std::optional<std::string> developmentLocalization;

    friend bool operator==(const Preferences&, const Preferences&) = default;
  };

  // Runs the defaults tool with the given arguments; its standard output when it exits with 0.
  using DefaultsRunner = std::function<std::optional<std::string>(const std::vector<std::string>& arguments)>;

  // Where the defaults tool is, for the workstation whose bundle is given.
  using DefaultsToolLocator = std::function<std::filesystem::path(const platform::Bundle& workstation)>;

  // The system's defaults tool, which the product runs unless told otherwise.
  static constexpr std::string_view kDefaultsToolPath = "/usr/bin/defaults";
  // How long one run of the defaults tool may take.
  static constexpr std::chrono::milliseconds kDefaultsToolTimeout{5000};

  // The program `name` in the workstation bundle's executable folder.
  static DefaultsToolLocator toolInWorkstationBundle(std::string name);

  // --- The decision -------------------------------------------------------------------------

  // The six menu titles of the English menu bar the check counts.
  static const std::vector<std::string>& englishMenuBarTitles();

  // Whether the menu bar is English: at least 3 distinct titles of englishMenuBarTitles among the
  // titles that are not blank (spaces and tabs), compared exactly; nothing with fewer than 4 such
  // titles.
  static std::optional<bool> menuBarIsEnglish(const std::vector<std::string>& titles);

  // The menu bar decides when it can; otherwise the effective language of the preferences
  // ("en", or blank, is English); otherwise undetermined.
  static Verdict verdict(const std::vector<std::string>& menuBarTitles, const std::optional<Preferences>& preferences);

  // The localization the workstation will show for its preferences, or nothing.
  static std::optional<std::string> effectiveLanguage(const Preferences& preferences);

  // The language part of a language code, lower-cased ("en-GB", "EN_us" and "English" give "en").
  static std::string primaryLanguage(std::string_view code);

  // The items of an array as the defaults tool prints it, one per line between "(" and ")";
  // items that are not 1 to 32 ASCII letters, digits, "-" or "_" are dropped.
  static std::vector<std::string> languagesFromDefaults(std::string_view output);

  // The localizations of `available` to show for the preferred languages `preferences`, best
  // first: for the first preference that any localization serves, the exact one (ignoring case
  // and "-" versus "_"), else the one named by the preference with subtags removed from the end,
  // else the first of the same primary language. No preference served: an English localization
  // when there is one, else the first one. Empty only when `available` is.
  static std::vector<std::string> preferredLocalizations(const std::vector<std::string>& available,
                                                         const std::vector<std::string>& preferences);

  // --- Gathering the evidence ------------------------------------------------------------------

  // `defaultsRunner` empty: the defaults tool at `defaultsToolPath` is started as a child process,
  // and stopped once it has run for `defaultsToolTimeout`.
  ProToolsLanguageGate(AXUIAutomator& automator, DefaultsRunner defaultsRunner = {},
                       std::filesystem::path defaultsToolPath = std::filesystem::path(kDefaultsToolPath),
                       std::chrono::milliseconds defaultsToolTimeout = kDefaultsToolTimeout);
  // The defaults tool that `locateDefaultsTool` names for the workstation's bundle, run as above.
  ProToolsLanguageGate(AXUIAutomator& automator, DefaultsToolLocator locateDefaultsTool,
                       std::chrono::milliseconds defaultsToolTimeout = kDefaultsToolTimeout);

  ProToolsLanguageGate(const ProToolsLanguageGate&) = delete;
  ProToolsLanguageGate& operator=(const ProToolsLanguageGate&) = delete;

  // The gate: true for english and undetermined, false for notEnglish. Logs a verdict other than
  // english. Both pieces of evidence are always gathered.
  bool isProToolsEnglish();

  // The titles of the workstation's menu bar, in order (menus without a text title are left out);
  // empty when the workstation or its menu bar cannot be found.
  std::vector<std::string> menuBarTitles();

  // The workstation's language preferences; nothing when its bundle cannot be found or opened.
  std::optional<Preferences> readPreferences();

 private:
  std::optional<std::string> runDefaults(const std::filesystem::path& tool, const std::vector<std::string>& arguments);
  std::optional<std::string> runDefaultsTool(const std::filesystem::path& tool,
                                             const std::vector<std::string>& arguments) const;

  AXUIAutomator& automator_;
  DefaultsRunner defaultsRunner_;
  DefaultsToolLocator locateDefaultsTool_;
  std::chrono::milliseconds defaultsToolTimeout_;
};

}  // namespace orvin2

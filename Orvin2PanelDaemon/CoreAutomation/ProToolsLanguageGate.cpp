/*
 * Decides whether Pro Tools shows its English interface from two inputs that isProToolsEnglish
 * collects in turn: the live menu bar titles and the language settings. The settings come from a
 * child process that prints an array, parsed by languagesFromDefaults, and from the bundle's
 * localization folders. The static functions then reduce both to one verdict, in which readable
 * menu titles outrank the settings. Language names are compared in normalized form but returned in
 * their original spelling. A failure while gathering shrinks the evidence instead of stopping the
 * check.
 */
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsLanguageGate.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXQuery.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2Shared/ProTools/ProToolsAppIdentity.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Text/BlankTrimmed.h"
#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/Joined.h"
#include "Platform/Text/Utf8.h"

extern char** environ;

namespace orvin2 {

using platform::joined;

namespace {

constexpr std::string_view kBaseLocalization = "Base";
constexpr std::string_view kLocalizationExtension = ".lproj";
constexpr std::string_view kDevelopmentRegionKey = "CFBundleDevelopmentRegion";
constexpr std::size_t kMaxLanguageLength = 32;
// How often a child's exit is looked for when the kernel gives no process descriptor to wait on.
constexpr int kExitPollMs = 10;

// Whole milliseconds from now until `deadline`, 0 once it has passed.
int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  // Rounded up, so that 0.3 ms left gives 1 and not 0, which runDefaultsTool takes as out of time.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // The cap of 1 << 30 ms, about 12 days, keeps a very long time-out within the range of int.
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left.count(), 1 << 30));
}

// Waits for `child` to end and reaps it; its wait status.
int reap(pid_t child) {
  // This wait has no time limit, so call it only once the child is sure to end, as after SIGKILL.
  // A signal that interrupts the wait just restarts it.
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// ["a", "b"]
std::string quotedList(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ", ";
    text += '"' + items[i] + '"';
  }
  return text + "]";
}

// Keys are in lower case because primaryLanguage lowers a name before looking it up. Only that
// function reads the map, so "English" and "en" match by primary language but not in
// canonicalLocalization.
const std::map<std::string, std::string, std::less<>>& legacyLanguageNames() {
  static const std::map<std::string, std::string, std::less<>> names = {
      {"english", "en"}, {"french", "fr"},   {"german", "de"},
      {"spanish", "es"}, {"japanese", "ja"}, {"italian", "it"},
  };
  return names;
}

// Lower case with "_" read as "-", for comparing localization names.
std::string canonicalLocalization(std::string_view name) {
  std::string canonical = platform::CaseMapping::lowercased(platform::blankTrimmed(name));
  std::replace(canonical.begin(), canonical.end(), '_', '-');
  return canonical;
}

// The entry of `available` that fits one preference, in its own spelling. With "zh_Hans"
// available, "zh-Hans-CN" becomes "zh-hans-cn", finds nothing, is cut to "zh-hans" and returns
// "zh_Hans". A blank preference is served by nothing.
std::optional<std::string> servedBy(const std::vector<std::string>& available, std::string_view preference) {
  std::string wanted = canonicalLocalization(preference);
  if (wanted.empty()) return std::nullopt;
  // The exact localization, then the preference with subtags removed from the end.
  while (!wanted.empty()) {
    for (const std::string& localization : available) {
      if (canonicalLocalization(localization) == wanted) return localization;
    }
    const std::size_t dash = wanted.rfind('-');
    if (dash == std::string::npos) break;
    wanted.resize(dash);
  }
  // Reached when the available name has a different subtag: "en-GB" against "en_US" fails as
  // "en-gb" and as "en", then matches here because both have the primary language "en". The first
  // match wins, so the order of `available` matters.
  const std::string primary = ProToolsLanguageGate::primaryLanguage(preference);
  for (const std::string& localization : available) {
    if (ProToolsLanguageGate::primaryLanguage(localization) == primary) return localization;
  }
  return std::nullopt;
}

// Every line-break character the defaults tool's output may hold, as a plain line feed.
std::string withPlainLineFeeds(std::string_view text) {
  // A carriage return followed by a line feed becomes two line feeds; languagesFromDefaults skips
  // the empty line this leaves.
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : platform::Utf8::codePoints(text)) {
    switch (c) {
      case U'\r':
      case U'\v':
      case U'\f':
      case U'\u0085':
      case U'\u2028':
      case U'\u2029':
        out += '\n';
        break;
      default:
        platform::Utf8::append(out, c);
    }
  }
  return out;
}

// Explicit ranges keep the test independent of the locale, and bytes outside ASCII fail it even
// where char is signed.
bool isLanguageCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// A folder that cannot be opened gives an empty list, and an error part way through ends the walk
// with the names found so far.
std::vector<std::string> bundleLocalizations(const platform::Bundle& bundle) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(bundle.resourcesFolder(), error), end; !error && it != end;
       it.increment(error)) {
    const std::string file = it->path().filename().string();
    if (!file.ends_with(kLocalizationExtension)) continue;
    // Kept apart from `error`, so that an entry whose kind cannot be read is skipped without
    // ending the loop.
    std::error_code kindError;
    if (!it->is_directory(kindError)) continue;
    names.push_back(file.substr(0, file.size() - kLocalizationExtension.size()));
  }
  // Directory order is unspecified. Sorting makes the "first localization" choices in servedBy and
  // preferredLocalizations the same on each run.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

const std::vector<std::string>& ProToolsLanguageGate::englishMenuBarTitles() {
  static const std::vector<std::string> titles = {"File", "Edit", "Track", "Options", "Setup", "Window"};
  return titles;
}

// With "File", "Edit" and "Track" alone there are too few titles to judge, even though all three
// are English. With "File", "Edit", "Ansicht" and "Fenster" two are found, and 2 * 2 >= 6 fails,
// so the answer is false.
std::optional<bool> ProToolsLanguageGate::menuBarIsEnglish(const std::vector<std::string>& titles) {
  std::vector<std::string> kept;
  for (const std::string& title : titles) {
    if (!platform::blankTrimmed(title).empty()) kept.push_back(title);
  }
  if (kept.size() < 4) return std::nullopt;
  std::size_t found = 0;
  // Looping over the expected titles rather than the given ones counts a repeated title once.
  for (const std::string& english : englishMenuBarTitles()) {
    if (std::find(kept.begin(), kept.end(), english) != kept.end()) ++found;
  }
  return found * 2 >= englishMenuBarTitles().size();
}

ProToolsLanguageGate::Verdict ProToolsLanguageGate::verdict(const std::vector<std::string>& menuBarTitles,
                                                           const std::optional<Preferences>& preferences) {
  // Worked out even when the menu bar decides, because a notEnglish verdict reports it as the
  // language code. That code can therefore be "en" when the settings disagree with the menu bar.
  const std::optional<std::string> effective = preferences ? effectiveLanguage(*preferences) : std::nullopt;
  if (const std::optional<bool> english = menuBarIsEnglish(menuBarTitles)) {
    std::string evidence = "menu bar titles " + joined(menuBarTitles, ", ");
    if (*english) return Verdict::english(std::move(evidence));
    return Verdict::notEnglish(effective.value_or("unknown"), std::move(evidence));
  }
  if (preferences && effective) {
    std::string evidence = "preferred " + quotedList(preferences->appleLanguages) + " against localizations " +
                           quotedList(preferences->localizations);
    const std::string language = platform::CaseMapping::lowercased(platform::blankTrimmed(*effective));
    if (language.empty() || primaryLanguage(language) == "en") return Verdict::english(std::move(evidence));
    return Verdict::notEnglish(*effective, std::move(evidence));
  }
  return Verdict::undetermined();
}

// preferredLocalizations falls back to English by itself, so the list is first narrowed to
// languages the user prefers; otherwise the development region would never get its turn. For
// preferred "fr-FR", localizations "de", "en", "ja" and region "ja", nothing is left after
// narrowing and the result is "ja". Without a region it would be "en".
std::optional<std::string> ProToolsLanguageGate::effectiveLanguage(const Preferences& preferences) {
  if (preferences.localizations.empty()) return preferences.developmentLocalization;
  std::set<std::string> primaries;
  for (const std::string& language : preferences.appleLanguages) primaries.insert(primaryLanguage(language));
  std::vector<std::string> supported;
  for (const std::string& localization : preferences.localizations) {
    if (primaries.contains(primaryLanguage(localization))) supported.push_back(localization);
  }
  if (!supported.empty()) {
    const std::vector<std::string> preferred = preferredLocalizations(supported, preferences.appleLanguages);
    if (preferred.empty()) return std::nullopt;
    return preferred.front();
  }
  if (preferences.developmentLocalization) return preferences.developmentLocalization;
  const std::vector<std::string> preferred = preferredLocalizations(preferences.localizations, {});
  if (preferred.empty()) return std::nullopt;
  return preferred.front();
}

std::string ProToolsLanguageGate::primaryLanguage(std::string_view code) {
  const std::string lowered = platform::CaseMapping::lowercased(platform::blankTrimmed(code));
  const auto& legacy = legacyLanguageNames();
  if (const auto found = legacy.find(lowered); found != legacy.end()) return found->second;
  // Takes the first non-empty part, so "_en-US" skips the empty part before "_" and gives "en".
  // Text made only of separators comes back whole, and blank text gives an empty string.
  std::size_t start = 0;
  while (start < lowered.size()) {
    const std::size_t end = std::min(lowered.find_first_of("-_", start), lowered.size());
    if (end > start) return lowered.substr(start, end - start);
    start = end + 1;
  }
  return lowered;
}

// Turns a printed line such as `"en-GB",` into en-GB: trim, drop commas, trim again, remove the
// quotes. Order is kept, since earlier languages take precedence. Empty output gives an empty
// list.
std::vector<std::string> ProToolsLanguageGate::languagesFromDefaults(std::string_view output) {
  std::vector<std::string> languages;
  const std::string text = withPlainLineFeeds(output);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = platform::blankTrimmed(std::string_view(text).substr(start, end - start));
    // Advanced before the checks below, so that each `continue` moves on to the next line.
    start = end + 1;
    if (line.empty() || line == "(" || line == ")") continue;
    std::string item;
    for (const char c : line) {
      if (c != ',') item += c;
    }
    item = std::string(platform::blankTrimmed(item));
    // The length test matters for a lone quote, which is both first and last character: size() - 2
    // would wrap around. It stays as it is and fails the character check.
    if (item.size() > 1 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
    if (item.empty() || item.size() > kMaxLanguageLength) continue;
    if (!std::all_of(item.begin(), item.end(), isLanguageCharacter)) continue;
    languages.push_back(std::move(item));
  }
  return languages;
}

// Returns at most one entry. An earlier preference wins even if it matches only by primary
// language and a later one would match exactly.
std::vector<std::string> ProToolsLanguageGate::preferredLocalizations(const std::vector<std::string>& available,
                                                                     const std::vector<std::string>& preferences) {
  if (available.empty()) return {};
  for (const std::string& preference : preferences) {
    if (std::optional<std::string> served = servedBy(available, preference)) return {std::move(*served)};
  }
  for (const std::string& localization : available) {
    if (primaryLanguage(localization) == "en") return {localization};
  }
  return {available.front()};
}

ProToolsLanguageGate::DefaultsToolLocator ProToolsLanguageGate::toolInWorkstationBundle(std::string name) {
  return [name = std::move(name)](const platform::Bundle& workstation) { return workstation.executableFolder() / name; };
}

// `automator` is held by reference and must outlive the gate. The fixed path is wrapped in a
// locator that ignores the bundle, so readPreferences handles both constructors alike.
ProToolsLanguageGate::ProToolsLanguageGate(AXUIAutomator& automator, DefaultsRunner defaultsRunner,
                                           std::filesystem::path defaultsToolPath,
                                           std::chrono::milliseconds defaultsToolTimeout)
    : automator_(automator),
      defaultsRunner_(std::move(defaultsRunner)),
      locateDefaultsTool_([tool = std::move(defaultsToolPath)](const platform::Bundle&) { return tool; }),
      defaultsToolTimeout_(defaultsToolTimeout) {}

// Leaves the runner empty, so runDefaults starts the located program. The locator must hold a
// function, as readPreferences calls it without a check.
ProToolsLanguageGate::ProToolsLanguageGate(AXUIAutomator& automator, DefaultsToolLocator locateDefaultsTool,
                                           std::chrono::milliseconds defaultsToolTimeout)
    : automator_(automator),
      locateDefaultsTool_(std::move(locateDefaultsTool)),
      defaultsToolTimeout_(defaultsToolTimeout) {}

bool ProToolsLanguageGate::isProToolsEnglish() {
  const std::vector<std::string> titles = menuBarTitles();
  const std::optional<Preferences> preferences = readPreferences();
  const Verdict decided = verdict(titles, preferences);
  switch (decided.kind) {
    case Verdict::Kind::english:
      return true;
    case Verdict::Kind::notEnglish:
      Log::automation().error("ProToolsLanguageGate: Pro Tools is not in English ({}, {})", decided.languageCode,
                              decided.evidence);
      return false;
    case Verdict::Kind::undetermined:
      Log::automation().notice("ProToolsLanguageGate: Pro Tools' language could not be determined — going ahead as English");
      return true;
  }
  return true;
}

std::vector<std::string> ProToolsLanguageGate::menuBarTitles() {
  std::vector<std::string> titles;
  const AXQuery& query = automator_.query();
  const std::optional<AXUIElement> app = query.application(automator_.identity().bundleIdentifier());
  // An empty result is not an error: verdict then falls back on the language preferences.
  if (!app) return titles;
  const std::optional<AXUIElement> menuBar = query.menuBar(*app);
  if (!menuBar) return titles;
  for (const AXUIElement& menu : menuBar->children()) {
    if (std::optional<std::string> title = menu.title()) titles.push_back(std::move(*title));
  }
  return titles;
}

std::optional<ProToolsLanguageGate::Preferences> ProToolsLanguageGate::readPreferences() {
  const std::string bundleIdentifier = automator_.identity().bundleIdentifier();
  const std::optional<std::filesystem::path> location = automator_.identity().bundleLocation(bundleIdentifier);
  if (!location) return std::nullopt;
  const std::optional<platform::Bundle> bundle = platform::Bundle::at(*location);
  if (!bundle) return std::nullopt;

  const std::filesystem::path tool = locateDefaultsTool_(*bundle);
  Preferences preferences;
  // The application's own setting comes before the global one. A failed run and a list with no
  // usable item both end up empty, and both lead to the second read.
  preferences.appleLanguages =
      languagesFromDefaults(runDefaults(tool, {"read", bundleIdentifier, "AppleLanguages"}).value_or(""));
  if (preferences.appleLanguages.empty()) {
    preferences.appleLanguages =
        languagesFromDefaults(runDefaults(tool, {"read", "-g", "AppleLanguages"}).value_or(""));
  }
  for (std::string& localization : bundleLocalizations(*bundle)) {
    // "Base" names no language, yet it sorts before lower-case names: among "Base", "de" and "fr"
    // it would become the first-entry fallback.
    if (localization != kBaseLocalization) preferences.localizations.push_back(std::move(localization));
  }
  preferences.developmentLocalization = bundle->infoString(kDevelopmentRegionKey);
  return preferences;
}

std::optional<std::string> ProToolsLanguageGate::runDefaults(const std::filesystem::path& tool,
                                                             const std::vector<std::string>& arguments) {
  // An injected runner replaces the child process entirely, so neither the time-out nor the UTF-8
  // check applies to it.
  if (defaultsRunner_) return defaultsRunner_(arguments);
  return runDefaultsTool(tool, arguments);
}

std::optional<std::string> ProToolsLanguageGate::runDefaultsTool(const std::filesystem::path& tool,
                                                                 const std::vector<std::string>& arguments) const {
  // Arguments go to the tool as an argument vector (no shell); its error output is discarded.
  const auto fail = [&](int code) -> std::optional<std::string> {
    Log::automation().error("ProToolsLanguageGate: defaults {} failed: {}", joined(arguments, " "),
                            std::system_category().message(code));
    return std::nullopt;
  };
  // Set once, before the pipe is made, so that one limit covers starting the tool, reading and
  // waiting.
  const auto deadline = std::chrono::steady_clock::now() + defaultsToolTimeout_;
  int pipeFds[2];
  // Close-on-exec from the start keeps the write end out of children that other threads spawn
  // meanwhile; a copy there would hold back end-of-file. The duplicate on standard output does not
  // carry the flag.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return fail(errno);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // A process group of its own, so that a tool that overruns is stopped with everything it started.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  const std::string program = tool.string();
  std::vector<std::string> argumentTexts;
  argumentTexts.push_back(program);
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into these strings, so the vector must be complete before this line and stay
  // unchanged until the spawn.
  for (std::string& text : argumentTexts) argv.push_back(text.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  // The parent's write end is closed by now; left open, it would keep the read below from ever
  // seeing end-of-file. posix_spawn returns its error number rather than setting errno.
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return fail(spawned);
  }

  // Read the output to its end and wait for the exit, both within the deadline.
  const int exitFd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  std::string output;
  bool outputOpen = true;
  bool exited = false;
  int status = 0;
  std::array<char, 4096> buffer{};
  // Both conditions are needed: a tool can exit with output still in the pipe, and can close its
  // output before exiting. Reading while waiting also stops it from blocking on a full pipe.
  for (;;) {
    if (!exited && ::waitpid(child, &status, WNOHANG) == child) exited = true;
    if (exited && !outputOpen) break;
    const int left = millisecondsUntil(deadline);
    std::array<pollfd, 2> waits{};
    nfds_t count = 0;
    // The pipe takes slot 0 whenever it is open; the check of waits[0] below relies on that.
    if (outputOpen) waits[count++] = pollfd{pipeFds[0], POLLIN, 0};
    if (!exited && exitFd >= 0) waits[count++] = pollfd{exitFd, POLLIN, 0};
    // Without a descriptor nothing wakes poll on exit, so the wait is cut short: 5000 ms left
    // gives 10, and 4 ms left gives 4.
    const int timeout = !exited && exitFd < 0 ? std::min(left, kExitPollMs) : left;
    const bool waited = left > 0 && (::poll(waits.data(), count, timeout) >= 0 || errno == EINTR);
    if (!waited) {
      // Out of time (or unable to wait): stop the tool and whatever it started, and reap it.
      ::kill(-child, SIGKILL);
      // The child may already be reaped while a process it started still holds the pipe open, so
      // it is waited for only if that has not happened.
      if (!exited) (void)reap(child);
      ::close(pipeFds[0]);
      if (exitFd >= 0) ::close(exitFd);
      Log::automation().error("ProToolsLanguageGate: defaults {} did not finish within {}ms — stopped it",
                              joined(arguments, " "), defaultsToolTimeout_.count());
      return std::nullopt;
    }
    // Any event counts, not just POLLIN: a hang-up must also reach read, which then returns 0 and
    // closes the output side.
    if (outputOpen && waits[0].revents != 0) {
      const ssize_t got = ::read(pipeFds[0], buffer.data(), buffer.size());
      if (got > 0) {
        output.append(buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // A read error other than an interruption ends the output too, and the exit status then
        // decides whether the text is used.
        outputOpen = false;
      }
    }
  }
  ::close(pipeFds[0]);
  if (exitFd >= 0) ::close(exitFd);
  // Unlike a failed start or an overrun, a non-zero exit or death by signal is not logged; the
  // caller just gets nothing.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  if (!platform::Utf8::isValid(output)) return std::nullopt;
  return output;
}

}  // namespace orvin2

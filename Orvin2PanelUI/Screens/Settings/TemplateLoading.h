// TemplateLoading: the rules of the template loader without its threads: what a read's start, its
// phases, its outcome or its failure, the user's answer to the category question, a download and a
// failed file choice do to the loader's state and to the settings.
//
// The settings' template loader (TemplateLoader) owns one and feeds it from its read task; tests
// drive it directly. The settings are reached through a TemplateSettingsTarget handed to each call
// that writes, so nothing here outlives the store it writes to.
//
// Not thread-safe: main thread only, like the loader.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadOutcome.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadPhase.h"

namespace orvin2 {

class DefaultSessionTemplate;
class TemplateSettingsTarget;

class TemplateLoading {
 public:
  // What the loader is doing or last reported.
  struct State {
    enum class Kind { reading, failed, warned, idle };
    Kind kind = Kind::idle;
    // While reading: the phase last reported.
    SessionTemplateReadPhase phase = SessionTemplateReadPhase::waitingForProTools;
    // When failed or warned: the text shown to the user.
    std::string text;

    static State reading(SessionTemplateReadPhase phase) { return {Kind::reading, phase, {}}; }
    static State failed(std::string text) { return {Kind::failed, {}, std::move(text)}; }
    static State warned(std::string text) { return {Kind::warned, {}, std::move(text)}; }
    static State idle() { return {}; }
    bool isReading() const { return kind == Kind::reading; }

    friend bool operator==(const State& a, const State& b) {
      if (a.kind != b.kind) return false;
      if (a.kind == Kind::reading) return a.phase == b.phase;
      return a.text == b.text;
    }
  };

  // The question put to the user when a read would replace configured categories.
  struct CategoryDecision {
    std::string templateName;
    std::size_t categoryCount = 0;
    std::size_t replacedCount = 0;
    friend bool operator==(const CategoryDecision&, const CategoryDecision&) = default;
  };

  static constexpr std::string_view kFileSelectionFailedPrefix = "Couldn’t open the template: ";
  static constexpr std::string_view kDownloadFailedPrefix = "Couldn’t copy the template to Downloads: ";

  const State& state() const { return state_; }
  const std::optional<CategoryDecision>& categoryDecision() const { return decision_; }
  const std::optional<std::string>& templateDownloadMessage() const { return downloadMessage_; }

  // Starts a read: false (and nothing changes) while one runs; otherwise reading(waitingForProTools).
  bool begin();
  // A phase the reader reported; ignored unless a read runs.
  void reportPhase(SessionTemplateReadPhase phase);
  // Folds a finished read into `target`: attaches the template and commits at once when nothing
  // would be lost, else holds the generated settings and asks. `source` is the file read, none for
  // the open session.
  void finish(const SessionTemplateReadOutcome& outcome, const std::optional<std::filesystem::path>& source,
              TemplateSettingsTarget& target);
  // A read that threw: failed(description); the settings and an earlier question stay.
  void fail(std::string_view description);

  // The user's answers; nothing happens while no question is pending.
  void applyGeneratedCategories(TemplateSettingsTarget& target);
  void keepCurrentCategories(TemplateSettingsTarget& target);

  // failed or warned back to idle; nothing otherwise.
  void clearMessage();
  void reportFileSelectionFailure(std::string_view description);
  // Copies the default template into `folder` (none: the user's Downloads folder) and reports it.
  void downloadDefaultTemplate(const DefaultSessionTemplate* defaultTemplate,
                               const std::optional<std::filesystem::path>& folder = std::nullopt);

  // The status line under the template row: the phase's text while reading, the message when
  // failed or warned, nothing when idle.
  static std::string statusText(const State& state);

  // Whether `defaults` have the default session template attached (`defaultContent` being that
  // template's content, none when the panel has none).
  static bool isDefaultTemplate(const ImportDefaults& defaults,
                                const std::optional<ProToolsTemplateContent>& defaultContent);

 private:
  struct Pending {
    ImportDefaults generated;
    std::optional<std::string> warning;
  };

  void commit(ImportDefaults defaults, std::optional<std::string> warning, bool regeneratedExport,
              TemplateSettingsTarget& target);

  State state_;
  std::optional<std::string> downloadMessage_;
  std::optional<CategoryDecision> decision_;
  std::optional<Pending> pending_;
};

}  // namespace orvin2

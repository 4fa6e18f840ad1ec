// TemplateLoader: reads a Pro Tools session template, or the session open in Pro Tools, through the
// helper, and folds it into the import settings: the template's tracks, folders and routes are
// always attached; the categories (and with them the export categories) are regenerated from its
// routing folders at once when nothing would be lost, else after the user answered the category
// question. It also copies the supplied default template into the user's Downloads folder.
//
// One loader lives with the panel, not with the settings window, so a read outlives the window that
// started it: a reopened window shows its phase and its question, and a commit writes through the
// settings store open when it happens (`target`, asked at that moment). While a read runs, the
// attached route catalogue is suspended; afterwards it is resumed and refreshed. Only one read runs
// at a time; a load while one runs is ignored.
//
// Threads: every member is called on the main thread, and observers are called there. The read
// runs on a thread the loader owns; its phases and its end come back through `postToMain`. The
// destructor (the panel closing) stops the read and waits for its thread.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Screens/Settings/SessionRouteCatalogue.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateLoading.h"
#include "Orvin2Shared/Models/Templates/TemplateCachePolicy.h"
#include "Platform/Concurrency/TaskGroup.h"

namespace orvin2 {

class DefaultSessionTemplate;
class SessionTemplateReading;
class TemplateSettingsTarget;

class TemplateLoader {
 public:
  struct Dependencies {
    // The panel's template reader (DaemonTemplateReader).
    std::shared_ptr<SessionTemplateReading> reader;
    // The settings the next commit writes to: the open window's store, else one over the persisted
    // settings. None only while the panel is going away; the commit is then dropped.
    std::function<TemplateSettingsTarget*()> target;
    SettingsMainThreadPost postToMain;
    // The supplied default template; none when the panel has none.
    const DefaultSessionTemplate* defaultTemplate = nullptr;
  };

  static constexpr std::string_view kNoSettingsMessage = "The settings closed before the template was applied.";

  explicit TemplateLoader(Dependencies dependencies);
  ~TemplateLoader();
  TemplateLoader(const TemplateLoader&) = delete;
  TemplateLoader& operator=(const TemplateLoader&) = delete;

  // The settings window's catalogue, suspended during reads; none detaches it (the window closed).
  // The open window's catalogue (none while no window is open). One attached while a read drives
  // Pro Tools is suspended at once and waits for the read's end like the one that was there.
  void attachCatalogue(SessionRouteCatalogue* catalogue);

  const TemplateLoading::State& state() const { return loading_.state(); }
  const std::optional<TemplateLoading::CategoryDecision>& categoryDecision() const {
    return loading_.categoryDecision();
  }
  const std::optional<std::string>& templateDownloadMessage() const { return loading_.templateDownloadMessage(); }
  // Whether the settings open now have the default template attached.
  bool isDefaultTemplate() const;

  // Reads `source`, or the session open in Pro Tools when none; returns at once.
  void load(const std::optional<std::filesystem::path>& source, TemplateCachePolicy policy);
  void applyGeneratedCategories();
  void keepCurrentCategories();
  void clearMessage();
  void reportFileSelectionFailure(std::string_view description);
  void downloadDefaultTemplate();

  // Called on the main thread after anything shown may have changed.
  int addObserver(std::function<void()> observer);
  void removeObserver(int id) { observers_.erase(id); }

 private:
  void finished(const std::optional<SessionTemplateReadOutcome>& outcome, const std::string& failure,
                const std::optional<std::filesystem::path>& source);
  void notify();
  void refreshCatalogue();

  Dependencies dependencies_;
  TemplateLoading loading_;
  SessionRouteCatalogue* catalogue_ = nullptr;
  std::map<int, std::function<void()>> observers_;
  int nextObserverId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  platform::TaskGroup reads_;
};

}  // namespace orvin2

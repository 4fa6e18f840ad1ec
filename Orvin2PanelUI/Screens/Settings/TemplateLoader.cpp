/*
 * Runs a template read on a separate thread and brings its progress and result back to the main
 * thread, where the loading state, the catalogue and the observers are handled. load() suspends
 * the catalogue and starts the read; finished() records the result, resumes the catalogue and
 * notifies. The shared alive_ flag turns posts that run after the loader's end into no-ops.
 */
#include "Orvin2PanelUI/Screens/Settings/TemplateLoader.h"

#include <exception>
#include <utility>

#include "Orvin2PanelUI/Models/Template/DefaultSessionTemplate.h"
#include "Orvin2PanelUI/Screens/Settings/SessionRouteCatalogue.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateSettingsTarget.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReading.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Paths/FileUrl.h"

namespace orvin2 {

TemplateLoader::TemplateLoader(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

TemplateLoader::~TemplateLoader() {
  *alive_ = false;
  // The flag is cleared first, so posts still queued do nothing. The join then waits for the
  // thread, whose work holds a plain this.
  reads_.stopAndJoin();
}

void TemplateLoader::attachCatalogue(SessionRouteCatalogue* catalogue) {
  catalogue_ = catalogue;
  // The read's temporary session is not the user's: its routes are no catalogue of theirs.
  if (catalogue_ && loading_.state().isReading() && !catalogue_->isSuspended()) catalogue_->suspend();
}

bool TemplateLoader::isDefaultTemplate() const {
  // Both the function and the target it returns may be absent; without a target the answer is
  // false.
  TemplateSettingsTarget* target = dependencies_.target ? dependencies_.target() : nullptr;
  if (!target) return false;
  // Stands for "no content" when there is no default template, so the comparison still runs.
  static const std::optional<ProToolsTemplateContent> none;
  const auto& content = dependencies_.defaultTemplate ? dependencies_.defaultTemplate->content() : none;
  return TemplateLoading::isDefaultTemplate(target->importDefaults(), content);
}

void TemplateLoader::load(const std::optional<std::filesystem::path>& source, TemplateCachePolicy policy) {
  // When begin() refuses, nothing else happens: no suspension, no notice and no second thread.
  if (!loading_.begin()) return;
  if (catalogue_) catalogue_->suspend();
  notify();
  // The thread holds a weak pointer to the flag, and its own copies of the post function and the
  // reader.
  std::weak_ptr<bool> alive = alive_;
  const SettingsMainThreadPost post = dependencies_.postToMain;
  const std::shared_ptr<SessionTemplateReading> reader = dependencies_.reader;
  const bool started = reads_.spawn([this, alive, post, reader, source, policy](std::stop_token stop) {
    // Posted back only while the loader lives; it checks again when the post runs.
    const auto onMain = [alive, post](std::function<void()> work) {
      // The flag is checked inside the post, on the thread that runs it. This holds only if the
      // loader is destroyed on that same thread, so that it cannot go between the check and the
      // work.
      post([alive, work = std::move(work)] {
        const auto living = alive.lock();
        if (living && *living) work();
      });
    };
    const auto progress = [&onMain, this](SessionTemplateReadPhase phase) {
      onMain([this, phase] {
        loading_.reportPhase(phase);
        notify();
      });
    };
    std::optional<SessionTemplateReadOutcome> outcome;
    std::string failure;
    try {
      // A source means a template file, read under the cache policy; no source means the session
      // now open, where the policy is not used.
      outcome = source ? reader->readTemplate(platform::FileUrl(*source), policy, progress, stop)
                       : reader->readCurrentSession(progress, stop);
    } catch (const platform::CancellationError&) {
      // Only the loader's end stops a read: nobody is left to tell.
      return;
    } catch (const std::exception& error) {
      // The outcome stays empty, which is how finished() tells a failure from a result.
      failure = error.what();
    }
    onMain([this, outcome = std::move(outcome), failure = std::move(failure), source] {
      finished(outcome, failure, source);
    });
  });
  if (!started) {
    loading_.fail(kNoSettingsMessage);
    notify();
  }
}

void TemplateLoader::finished(const std::optional<SessionTemplateReadOutcome>& outcome, const std::string& failure,
                              const std::optional<std::filesystem::path>& source) {
  // Asked for again here, because the target may have gone while the read ran.
  TemplateSettingsTarget* target = dependencies_.target ? dependencies_.target() : nullptr;
  if (!outcome) {
    loading_.fail(failure);
  } else if (!target) {
    loading_.fail(kNoSettingsMessage);
  } else {
    loading_.finish(*outcome, source, *target);
  }
  if (catalogue_) {
    // Resumed before the refresh, and both come after the result is recorded.
    catalogue_->resume();
    catalogue_->refresh();
  }
  notify();
}

void TemplateLoader::applyGeneratedCategories() {
  if (TemplateSettingsTarget* target = dependencies_.target ? dependencies_.target() : nullptr) {
    // Taken before the answer is applied, so the refresh depends on whether a question was waiting
    // at the call. Without a target the call does nothing and observers hear nothing.
    const bool wasAsking = loading_.categoryDecision().has_value();
    loading_.applyGeneratedCategories(*target);
    if (wasAsking) refreshCatalogue();
    notify();
  }
}

void TemplateLoader::keepCurrentCategories() {
  if (TemplateSettingsTarget* target = dependencies_.target ? dependencies_.target() : nullptr) {
    const bool wasAsking = loading_.categoryDecision().has_value();
    loading_.keepCurrentCategories(*target);
    if (wasAsking) refreshCatalogue();
    notify();
  }
}

void TemplateLoader::refreshCatalogue() {
  // An answer attaches the template the read left waiting, whose routes the catalogue then shows in
  // place of the session's (its refresh at the read's end ran before the template was attached).
  if (catalogue_ && !loading_.state().isReading()) catalogue_->refresh();
}

void TemplateLoader::clearMessage() {
  loading_.clearMessage();
  notify();
}

void TemplateLoader::reportFileSelectionFailure(std::string_view description) {
  loading_.reportFileSelectionFailure(description);
  notify();
}

void TemplateLoader::downloadDefaultTemplate() {
  loading_.downloadDefaultTemplate(dependencies_.defaultTemplate);
  notify();
}

// Ids count up and are not reused. The observer is not called on being added, only from the next
// notify() on.
int TemplateLoader::addObserver(std::function<void()> observer) {
  const int id = nextObserverId_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void TemplateLoader::notify() {
  // Iterates over a copy, so an observer may add another during the call without upsetting the
  // loop; the new one is first called at the next notice.
  const auto observers = observers_;
  for (const auto& [id, observer] : observers) observer();
}

}  // namespace orvin2

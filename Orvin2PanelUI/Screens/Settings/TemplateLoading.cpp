/*
 * Moves one state machine through begin(), reportPhase() and then finish() or fail(), and folds
 * what was read into the settings. finish() either commits directly or parks the generated
 * settings in pending_ with the matching question in decision_, to be picked up later by one of
 * the two answers. Both routes end in commit(), the one place here that writes to the target and
 * clears the question. A waiting question is not a state of its own: state_ is idle meanwhile, and
 * decision_ tells that an answer is due.
 */
#include "Orvin2PanelUI/Screens/Settings/TemplateLoading.h"

#include <exception>
#include <utility>

#include "Orvin2PanelUI/CoreManagers/Settings/ExportCategorySeeding.h"
#include "Orvin2PanelUI/Models/Template/DefaultSessionTemplate.h"
#include "Orvin2PanelUI/Screens/Settings/TemplateSettingsTarget.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {
namespace {

const platform::Logger& loaderLog() {
  static const platform::Logger logger("com.varda.Orvin2", "general");
  return logger;
}

// Fallback for log lines only; the name shown in the category question falls back to a file name
// instead.
std::string nameOrQuestionMark(const std::optional<std::string>& name) { return name ? *name : std::string("?"); }

}  // namespace

bool TemplateLoading::begin() {
  if (state_.isReading()) return false;
  state_ = State::reading(SessionTemplateReadPhase::waitingForProTools);
  return true;
}

void TemplateLoading::reportPhase(SessionTemplateReadPhase phase) {
  // A phase that arrives after the read has ended would otherwise put the state back to reading,
  // and begin() would then refuse further reads.
  if (state_.isReading()) state_ = State::reading(phase);
}

void TemplateLoading::finish(const SessionTemplateReadOutcome& outcome,
                             const std::optional<std::filesystem::path>& source, TemplateSettingsTarget& target) {
  const ProToolsTemplateContent& content = outcome.content;
  // Copied by value, because importDefaults() returns a reference and the commits below replace
  // what the target holds.
  const ImportDefaults current = target.importDefaults();
  std::optional<ImportDefaults> generated = current.applyingProToolsTemplate(content);
  // No generated settings means the template offers nothing to build categories from. The template
  // is still attached, and the explanation travels as the commit's warning, so the state ends as
  // warned rather than failed.
  if (!generated) {
    const std::string name = content.sourcePath.path().stem().string();
    commit(current.attachingProToolsTemplate(content),
           "“" + name + "” has no routing folders: its tracks are loaded and your categories are kept.",
           /*regeneratedExport=*/false, target);
    return;
  }
  std::optional<std::string> warning;
  if (outcome.warning) warning = outcome.warning->message();
  // Equal categories mean there is nothing for the user to lose, so no question is asked. The
  // export categories are still seeded anew, since the template's folders also feed them.
  if (generated->categories == current.categories) {
    commit(std::move(*generated), std::move(warning), /*regeneratedExport=*/true, target);
    return;
  }
  std::string name;
  if (generated->templateName) {
    name = *generated->templateName;
  } else {
    // The stem drops the directory and the last extension: "/mixes/Film Stereo.ptx" is shown as
    // "Film Stereo". For the open session there is no source, so the path from the content serves.
    name = (source ? *source : content.sourcePath.path()).stem().string();
  }
  // Has to come before the move into pending_, which empties `generated`. With 12 generated and 5
  // configured categories the question holds categoryCount 12 and replacedCount 5.
  decision_ = CategoryDecision{name, generated->categories.size(), current.categories.size()};
  pending_ = Pending{std::move(*generated), std::move(warning)};
  // The reader's warning is not shown yet; it waits in pending_ and surfaces when the answer is
  // committed.
  state_ = State::idle();
  loaderLog().notice("template: read '{}' → asking about {} categories ({} currently configured)",
                     nameOrQuestionMark(pending_->generated.templateName), decision_->categoryCount,
                     decision_->replacedCount);
}

void TemplateLoading::fail(std::string_view description) {
  loaderLog().error("template: read failed — {}", description);
  state_ = State::failed(std::string(description));
}

void TemplateLoading::applyGeneratedCategories(TemplateSettingsTarget& target) {
  if (!pending_) return;
  // pending_ stays engaged with a moved-from value until commit() resets it, so nothing may read
  // it in between.
  Pending pending = std::move(*pending_);
  loaderLog().notice("template: user chose to generate {} categories from the template",
                     pending.generated.categories.size());
  commit(std::move(pending.generated), std::move(pending.warning), /*regeneratedExport=*/true, target);
}

void TemplateLoading::keepCurrentCategories(TemplateSettingsTarget& target) {
  if (!pending_) return;
  Pending pending = std::move(*pending_);
  // Takes the categories as they are at the moment of the answer, not as they were when the read
  // ended, so edits made while the question waited survive.
  pending.generated.categories = target.importDefaults().categories;
  const ImportDefaults& kept = pending.generated;
  loaderLog().notice("template: user kept {} existing categories; attached '{}' with {} routes and {} tracks",
                     kept.categories.size(), nameOrQuestionMark(kept.templateName), kept.templateRoutes.size(),
                     kept.templateTracks.size());
  // Passing false leaves the export categories untouched, in step with the import categories that
  // were kept.
  commit(std::move(pending.generated), std::move(pending.warning), /*regeneratedExport=*/false, target);
}

void TemplateLoading::commit(ImportDefaults defaults, std::optional<std::string> warning, bool regeneratedExport,
                             TemplateSettingsTarget& target) {
  // The name, the counts and the export categories are all taken from `defaults` before it is
  // moved into the target; reading them afterwards would see a moved-from value.
  const std::string name = nameOrQuestionMark(defaults.templateName);
  const std::size_t categoryCount = defaults.categories.size();
  const std::size_t routeCount = defaults.templateRoutes.size();
  std::vector<ExportCategory> exportCategories;
  if (regeneratedExport) {
    exportCategories = ExportCategorySeeding::fromImportPreset(defaults.categories, defaults.templateFolders);
  }
  target.setImportDefaults(std::move(defaults));
  if (regeneratedExport) target.setExportCategories(std::move(exportCategories));
  loaderLog().notice("template: applied '{}' → {} categories, {} routes", name, categoryCount, routeCount);
  pending_.reset();
  decision_.reset();
  state_ = warning ? State::warned(std::move(*warning)) : State::idle();
  // Flushed last, after both setters, so that the import and export settings are persisted
  // together instead of waiting for the store's own schedule.
  target.flushPendingChanges();
}

void TemplateLoading::clearMessage() {
  if (state_.kind == State::Kind::failed || state_.kind == State::Kind::warned) state_ = State::idle();
}

void TemplateLoading::reportFileSelectionFailure(std::string_view description) {
  state_ = State::failed(std::string(kFileSelectionFailedPrefix) + std::string(description));
}

void TemplateLoading::downloadDefaultTemplate(const DefaultSessionTemplate* defaultTemplate,
                                              const std::optional<std::filesystem::path>& folder) {
  // Cleared first so that a failing copy does not leave the success text of an earlier one
  // standing.
  downloadMessage_.reset();
  if (!defaultTemplate) {
    state_ = State::failed(std::string(kDownloadFailedPrefix) + "The supplied template is missing.");
    return;
  }
  try {
    const std::filesystem::path copy = defaultTemplate->downloadCopy(folder);
    downloadMessage_ = "Saved " + copy.filename().string() + " to Downloads.";
  } catch (const std::filesystem::filesystem_error& error) {
    // Caught ahead of std::exception, its base class. The error code's message gives just the
    // reason, whereas what() usually adds the paths as well.
    state_ = State::failed(std::string(kDownloadFailedPrefix) + error.code().message());
  } catch (const std::exception& error) {
    state_ = State::failed(std::string(kDownloadFailedPrefix) + error.what());
  }
}

std::string TemplateLoading::statusText(const State& state) {
  // Idle carries an empty text, so this return covers it along with failed and warned.
  if (state.kind != State::Kind::reading) return state.text;
  switch (state.phase) {
    case SessionTemplateReadPhase::readingCache: return "Reading the template…";
    case SessionTemplateReadPhase::waitingForProTools: return "Waiting for Pro Tools…";
    case SessionTemplateReadPhase::closingSession: return "Closing your session…";
    case SessionTemplateReadPhase::creatingSession: return "Creating a session from the template…";
    case SessionTemplateReadPhase::readingTracks: return "Reading the template's tracks…";
    case SessionTemplateReadPhase::readingRouting: return "Reading the template's routing…";
    case SessionTemplateReadPhase::restoringSession: return "Restoring your session…";
  }
  // Reached only by a value outside the enumerators; leaving out a default label lets compilers
  // warn when a phase is added without a text.
  return {};
}

bool TemplateLoading::isDefaultTemplate(const ImportDefaults& defaults,
                                        const std::optional<ProToolsTemplateContent>& defaultContent) {
  // With no default template to compare against, settings without any attached template count as
  // the default.
  if (!defaultContent) return !defaults.templatePath.has_value();
  // Compares path strings exactly, so another spelling of the same file does not match.
  return defaults.templatePath && *defaults.templatePath == defaultContent->sessionPath.path().string();
}

}  // namespace orvin2

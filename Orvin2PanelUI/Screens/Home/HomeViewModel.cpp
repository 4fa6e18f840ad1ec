/*
 * Turns audio files or a Pro Tools session into categorised, named and ordered tracks in the
 * editor, as coroutines on the GUI thread. runExclusively() gives a load a slot holding its stop
 * source and a promise of its end, and run() awaits the previous slot's promise before starting
 * the new body. loadTracks() lands files on their names' verdicts, and its VerdictFill carries the
 * still open clips to fillVerdicts(), which later callbacks call again. setSession() instead waits
 * for the whole recognition, folds pairs, lands the lanes and then records what arrived. After an
 * await, `self` has to be checked before a member is touched.
 */
#include "Orvin2PanelUI/Screens/Home/HomeViewModel.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsStereoCombine.h"
#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/Screens/Home/AudioFileCollector.h"
#include "Orvin2PanelUI/Screens/Home/HomeSessionSource.h"
#include "Orvin2PanelUI/Screens/Home/RecognizedCategory.h"
#include "Orvin2PanelUI/Screens/Home/SessionIntakeRules.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "Platform/Logging/Logger.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientPromise.h"

namespace orvin2 {

namespace fs = std::filesystem;
using orvin::editor::TrackCategory;
using orvin::editor::TrackPlacement;
using varda::protools::SessionTrackImport;

namespace {

// The loggers are local statics, built on first use, so none depends on the order in which the
// program's static objects are set up.
const platform::Logger& audioLog() {
  static const platform::Logger logger("com.varda.Orvin2", "audio");
  return logger;
}
const platform::Logger& generalLog() {
  static const platform::Logger logger("com.varda.Orvin2", "general");
  return logger;
}
const platform::Logger& ptslLog() {
  static const platform::Logger logger("com.varda.Orvin2", "ptsl");
  return logger;
}

// A blocking call's result carried back from a worker thread.
template <typename T>
struct Outcome {
  // Keeps its default when the call threw, so read it only after finding `error` null. Workers
  // catch everything and return it here, and the awaiting coroutine decides on the GUI thread what
  // to do with it.
  T value{};
  std::exception_ptr error;
};

// Recovers the text by throwing the stored exception again, as an exception_ptr cannot be
// inspected directly. `error` must not be null: std::rethrow_exception has no defined behaviour
// for that, and setSession() tests it before coming here.
std::string errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
    return "unknown error";
  }
}

// For the log lines: {"Kick", "Bass"} gives "Kick | Bass", and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : " | ") + name;
  return text;
}

// A track is judged by its first clip alone, both when files are sent to recognition and when
// their verdicts are looked up. A track without clips gives nullopt, which callers treat as having
// no verdict.
std::optional<fs::path> firstClipFile(const SessionTrackImport& track) {
  if (track.clips.empty()) return std::nullopt;
  return track.clips.front().fileURL;
}

}  // namespace

// One load of the slot: asked to stop by a newer request, settled once it has ended.
struct HomeViewModel::LoadSlot {
  std::stop_source stop;
  varda::panelkit::PanelClientPromise<bool> ended;
};

HomeViewModel::HomeViewModel(HomeLoadServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

HomeViewModel::~HomeViewModel() = default;

// The new slot must be in current_ before run() is called: a QCoro task starts at once, so with no
// previous load the work begins inside this call. Superseded slots form a chain. With A running
// and B and C requested, C waits for B and B waits for A; B's body still starts, with its stop
// already requested, and leaves at its own check.
void HomeViewModel::runExclusively(LoadWork work) {
  std::shared_ptr<LoadSlot> previous = std::move(current_);
  if (previous) previous->stop.request_stop();
  current_ = std::make_shared<LoadSlot>();
  run(std::move(work), current_, std::move(previous));
}

QCoro::Task<void> HomeViewModel::run(LoadWork work, std::shared_ptr<LoadSlot> slot,
                                     std::shared_ptr<LoadSlot> previous) {
  const QPointer<HomeViewModel> self(this);
  // The previous load may still be between the engine's add and its bookkeeping; letting it
  // finish first keeps its baseline and recent entry from landing over this load's editor.
  if (previous) {
    auto previousEnded = previous->ended.wait();
    co_await previousEnded;
  }
  // Lets go of the ended slot here rather than holding it for the whole of this load.
  previous.reset();
  // `work` is a parameter held in this coroutine's frame, so the captures of a lambda coroutine
  // such as the one in loadFiles() stay alive until its body has ended. Calling a temporary
  // closure here would leave the body reading destroyed captures.
  QCoro::Task<void> body = work(slot->stop.get_token());
  co_await std::move(body);
  // Settled before the signal, so a listener that asks isLoading() gets false, or true when a
  // newer slot has already taken current_. A body has to return for this line to be reached, as
  // the successor waits on it.
  slot->ended.resolve(true);
  if (self) emit self->loadEnded();
}

// A stop source cannot be reset once requested, so additions_ is replaced; otherwise every later
// addFiles() would start out stopped. Tokens already handed out keep the old state and still see
// the request. current_ is left in place, which lets the next load wait for this one to end.
void HomeViewModel::cancelLoad() {
  if (current_) current_->stop.request_stop();
  additions_.request_stop();
  additions_ = std::stop_source();
}

void HomeViewModel::addFiles(std::vector<fs::path> items) {
  // Detached: the coroutine ends at its next check once stopped, or when the loader is gone.
  loadTracks(std::move(items), additions_.get_token());
}

// True from the moment runExclusively() returns with the load unfinished, and still true after
// cancelLoad() until the stopped load has really ended. False before the first load.
bool HomeViewModel::isLoading() const { return current_ && !current_->ended.isSettled(); }

void HomeViewModel::loadFiles(std::vector<fs::path> items) {
  runExclusively([this, items = std::move(items)](std::stop_token stop) -> QCoro::Task<void> {
    const QPointer<HomeViewModel> self(this);
    if (services_.wait) {
      QCoro::Task<void> waiting = services_.wait(kIntakeWait);
      co_await std::move(waiting);
    }
    // A second drop within the 400 ms wait requests this stop, so the first one ends here before
    // any folder has been walked.
    if (!self || stop.stop_requested()) co_return;
    QCoro::Task<void> loading = loadTracks(items, stop);
    co_await std::move(loading);
  });
}

// Runs in a fixed order: collect the files, settle the stereo pairs, wait for the names' verdicts,
// land the tracks, swap in converted copies, then wait for the remaining verdicts. A stop before
// the landing abandons the intake; a later one keeps the tracks that landed and skips the
// remaining fills and swaps.
QCoro::Task<void> HomeViewModel::loadTracks(std::vector<fs::path> items, std::stop_token stop) {
  const QPointer<HomeViewModel> self(this);
  if (items.empty()) {
    audioLog().notice("ImportFilesRow: drop resolved 0 usable files — editor stays empty");
    co_return;
  }
  // GCC 12 mishandles temporaries inside a co_await expression: every awaited value is named first.
  QFuture<std::vector<fs::path>> collecting = QtConcurrent::run(&panelWorkers(),
                                                                [items] { return AudioFileCollector::collect(items); });
  std::vector<fs::path> files = co_await collecting;
  if (!self) co_return;
  if (files.empty()) {
    audioLog().notice("ImportFilesRow: selection held no audio files (empty or non-audio folder) — editor stays empty");
    co_return;
  }
  if (files.size() != items.size()) {
    audioLog().info("ImportFilesRow: expanded {} selected item(s) into {} audio file(s)", items.size(), files.size());
  }
  // Counted now because `files` is moved from and replaced below. Four files of which two merge
  // into one become three, and the cancel line still reports the four collected.
  const std::size_t collected = files.size();
  // The content analysis and its copies run beside the recognition and the decodes: only the pairs,
  // which decide the tracks, are merged first.
  std::optional<QCoro::Task<std::vector<StereoReplacement>>> converting;
  // The two-phase way needs both functions and rules that cannot split a file; an unset
  // stereoMaySplit counts as "cannot". Otherwise resolveStereo decides everything before the
  // landing, and without that the collected files load as they are.
  if (services_.mergeStereoPairs && services_.convertStereo && !(services_.stereoMaySplit && services_.stereoMaySplit())) {
    QCoro::Task<std::vector<fs::path>> merging = services_.mergeStereoPairs(std::move(files));
    files = co_await std::move(merging);
    // The task starts running here and is awaited only after the tracks have landed. It gets the
    // merged list, so its replacements name the same files that the clips will hold.
    if (self) converting.emplace(services_.convertStereo(files));
  } else if (services_.resolveStereo) {
    QCoro::Task<std::vector<fs::path>> resolving = services_.resolveStereo(std::move(files));
    files = co_await std::move(resolving);
  }
  if (!self) co_return;
  if (stop.stop_requested()) {
    audioLog().notice(
        "ImportFilesRow: load cancelled after stereo-content resolve ({} file(s)) — abandoning before recognition",
        collected);
    co_return;
  }
  // The tracks land once the file names' verdicts are in, each as soon as it is decoded; the sound
  // verdicts, which take far longer, fill in the categories of their tracks as they arrive.
  auto landing = std::make_shared<VerdictFill>();
  // Copies of the promise go to the progress callback and to recognition(), and both settle the
  // one awaited below. Whichever comes first lets the landing go on.
  varda::panelkit::PanelClientPromise<bool> namesSettled;
  std::optional<QCoro::Task<void>> recognizing;
  if (services_.recognize) {
    RecognitionProgress progress;
    progress.namesSettled = [namesSettled]() mutable { namesSettled.resolve(true); };
    // May be called before the landing, when `awaited` is still empty, or after this coroutine has
    // left early. Sharing ownership of `landing` and checking `self` covers both.
    progress.verdictArrived = [self, landing, stop] {
      if (self && !stop.stop_requested()) self->fillVerdicts(*landing);
    };
    recognizing.emplace(recognition(services_.recognize, files, std::move(progress), namesSettled));
    auto naming = namesSettled.wait();
    co_await naming;
  }
  if (!self) co_return;
  if (stop.stop_requested()) {
    audioLog().notice("ImportFilesRow: load cancelled after recognition of the names ({} file(s)) — abandoning "
                      "before tracks land",
                      files.size());
    co_return;
  }
  // One snapshot of the settings serves naming, categories and order. `landing` keeps its own copy
  // for the late verdicts, filled in before `awaited` gets its first entry because fillVerdicts()
  // reads both.
  const ImportDefaults defaults = services_.importDefaults ? services_.importDefaults() : ImportDefaults{};
  landing->categories = defaults.categories;
  landing->colourStyle = defaults.naming.colourStyle;
  std::vector<std::string> fileNames;
  for (const auto& file : files) fileNames.push_back(file.filename().string());
  const std::vector<std::string> names =
      services_.trackNames ? services_.trackNames(fileNames, defaults.naming.rename, defaults.naming.namingStyle)
                           : fileNames;

  struct Intake {
    fs::path file;
    std::string name;
    TrackCategory category;
    std::vector<std::string> instruments;
    bool awaitsVerdict = false;
  };
  std::vector<Intake> intakes;
  // Files and names are matched by index, and the smaller size bounds the loop: three files with
  // two names make two intakes.
  for (std::size_t index = 0; index < std::min(files.size(), names.size()); ++index) {
    const auto verdict = services_.classification ? services_.classification(files[index]) : std::nullopt;
    intakes.push_back({files[index], names[index],
                       RecognizedCategory::make(verdict, defaults.categories, defaults.naming.colourStyle),
                       verdict ? verdict->instruments : std::vector<std::string>{}, !verdict.has_value()});
  }
  intakes = ImportCategoryDefault::ordered(
      std::move(intakes), [](const Intake& intake) { return intake.category.name; },
      [](const Intake& intake) { return intake.instruments; }, defaults.categories);

  std::vector<TrackPlacement> placements;
  for (auto& intake : intakes) {
    // The clip's id is made here so that a late verdict can find its track. The name may be edited
    // and the file swapped for a converted copy in the meantime, but the id stays the same.
    const platform::Uuid clip = platform::Uuid::random();
    // Copies the file and the category, so it must come before the next statement moves them into
    // the placement.
    if (intake.awaitsVerdict) landing->awaited.push_back({clip, intake.file, intake.category});
    placements.push_back({std::move(intake.name), std::move(intake.category),
                          {{clip, std::move(intake.file), 0, 0, std::nullopt, std::nullopt}}});
  }
  // A track whose verdict came before it landed takes it as it lands (after the engine's own
  // change has been told, so the fill is never nested in it).
  QMetaObject::Connection landed;
  // Disconnected once recognition has ended. The exits before that are taken only when the loader
  // is gone, and Qt drops a connection together with its receiver.
  if (services_.editor && !landing->awaited.empty()) {
    landed = connect(
        services_.editor, &orvin::editor::MultiTrackEngineModel::tracksChanged, this,
        [this, landing, stop] {
          if (!stop.stop_requested()) fillVerdicts(*landing);
        },
        Qt::QueuedConnection);
  }
  if (services_.editor) {
    QCoro::Task<orvin::editor::AdditionOutcome> adding = services_.editor->addTracks(std::move(placements), stop);
    co_await std::move(adding);
  }
  // Must follow the landing, because a copy replaces the source of clips that the engine already
  // holds.
  if (converting) {
    std::vector<StereoReplacement> replacements = co_await std::move(*converting);
    if (!self) co_return;
    QCoro::Task<void> replacing = replaceConverted(std::move(replacements), landing, stop);
    co_await std::move(replacing);
    if (!self) co_return;
  }
  // Awaiting the rest of the recognition keeps the slot taken until the sound verdicts are in, so
  // isLoading() stays true after the tracks are visible and the last fill below sees every
  // verdict.
  if (recognizing) co_await std::move(*recognizing);
  if (!self) co_return;
  disconnect(landed);
  // Verdicts that came before their tracks landed and no change of the tracks since.
  if (!stop.stop_requested()) fillVerdicts(*landing);
}

// Static, with its parameters by value: the `recognize` closure then lives in this frame while its
// coroutine runs, even if the loader and its services_ are destroyed meanwhile.
QCoro::Task<void> HomeViewModel::recognition(
    std::function<QCoro::Task<void>(std::vector<fs::path>, RecognitionProgress)> recognize, std::vector<fs::path> files,
    RecognitionProgress progress, varda::panelkit::PanelClientPromise<bool> namesSettled) {
  QCoro::Task<void> recognizing = recognize(std::move(files), std::move(progress));
  co_await std::move(recognizing);
  namesSettled.resolve(true);  // a recognizer that never told still lets the tracks land
}

QCoro::Task<void> HomeViewModel::replaceConverted(std::vector<StereoReplacement> replacements,
                                                  std::shared_ptr<VerdictFill> landing, std::stop_token stop) {
  const QPointer<HomeViewModel> self(this);
  if (!services_.editor) co_return;
  // The editor can go away while a replacement is awaited, so it is watched here and tested again
  // before each replacement. Replacements run one after another, each waiting for the engine's
  // answer.
  const QPointer<orvin::editor::MultiTrackEngineModel> editor(services_.editor);
  for (StereoReplacement& replacement : replacements) {
    if (stop.stop_requested() || !editor) co_return;
    // One copy in place of one file; a file made into two (never, when this runs) stays as it landed.
    if (replacement.outputs.size() != 1 || replacement.outputs.front() == replacement.input) continue;
    varda::panelkit::PanelClientPromise<bool> replaced;
    editor->engine().replaceSource(replacement.input, replacement.outputs.front(),
                                   [replaced](bool took) mutable { replaced.resolve(took); });
    auto waiting = replaced.wait();
    const bool took = co_await waiting;
    if (!self) co_return;
    if (took) {
      // Recorded only when a clip took the copy. The verdict is known under the original path,
      // which is what the recognizer was given, and fillVerdicts() uses this entry to store it for
      // the copy as well.
      landing->copies.emplace(replacement.input, replacement.outputs.front());
    } else {
      audioLog().notice("ImportFilesRow: '{}' keeps its file: no clip took its converted copy '{}'",
                        replacement.input.filename().string(), replacement.outputs.front().string());
    }
  }
  // The verdict of a replaced file may have arrived before its copy was recorded, with no further
  // callback to come, so the fill is run once more.
  if (!stop.stop_requested()) fillVerdicts(*landing);
}

// Can be called at any time and any number of times: an entry is dropped once its verdict has been
// handled and otherwise waits for the next call. With three awaited clips and one verdict in, one
// track is filled and two entries remain.
void HomeViewModel::fillVerdicts(VerdictFill& landing) {
  if (services_.classification && services_.storeClassification) {
    for (auto copy = landing.copies.begin(); copy != landing.copies.end();) {
      auto verdict = services_.classification(copy->first);
      if (!verdict) {
        ++copy;
        continue;
      }
      services_.storeClassification(copy->second, std::move(*verdict));
      // erase() returns the next entry, as the erased iterator is no longer valid; the loop header
      // therefore has no increment.
      copy = landing.copies.erase(copy);
    }
  }
  if (!services_.editor || !services_.classification) return;
  auto& engine = services_.editor->engine();
  std::erase_if(landing.awaited, [&](const VerdictFill::Awaited& awaited) {
    const auto verdict = services_.classification(awaited.file);
    if (!verdict) return false;
    const orvin::editor::Track* track = nullptr;
    for (const auto& candidate : engine.tracks()) {
      for (const auto& clip : candidate.clips) {
        if (clip.id == awaited.clip) track = &candidate;
      }
    }
    if (track == nullptr) return false;  // not landed yet (or removed: forgotten at the end of the load)
    // A category the user chose meanwhile stays.
    if (track->category == awaited.given) {
      engine.fillRecognisedCategory(track->id,
                                    RecognizedCategory::make(verdict, landing.categories, landing.colourStyle));
    }
    return true;
  });
}

// Runs on queued track changes while tracks are still landing, and once more at the end. The list
// of ids and names is worked out before the first rename, so renaming does not disturb the loop.
void HomeViewModel::renamePass(const std::map<std::string, std::string>& renames) {
  if (!services_.editor) return;
  auto& engine = services_.editor->engine();
  for (const auto& [id, name] : SessionIntakeRules::renames(engine.tracks(), renames)) engine.renameTrack(id, name);
}

// Reached after success and after failure alike, so the user also gets to see an error. A stopped
// load must not pull the window forward over whatever the user went on to do.
void HomeViewModel::raiseWindow(const std::string& sessionName, const std::stop_token& stop) {
  if (stop.stop_requested()) {
    generalLog().notice("setSession: cancelled — skipping raiseWindow for '{}'", sessionName);
    return;
  }
  if (raiseHost) raiseHost();
}

QCoro::Task<void> HomeViewModel::setSession(fs::path sessionFile, AppState operation, std::stop_token stop) {
  const QPointer<HomeViewModel> self(this);
  const std::string fileName = sessionFile.filename().string();
  if (stop.stop_requested()) {
    generalLog().notice("setSession: cancelled before start — abandoning load for '{}'", fileName);
    co_return;
  }
  if (services_.editor == nullptr || services_.session == nullptr) co_return;
  std::shared_ptr<HomeSessionSource> session = services_.session;
  // Clears before Pro Tools is asked to open anything, so a load that fails or is cancelled before
  // landing leaves the editor empty instead of showing the former session.
  services_.editor->engine().clearTracks();

  // Captures the coroutine's locals by reference and uses `this` through raiseWindow(), so call it
  // only from this coroutine and after the check of `self`. A cancellation thrown by the worker
  // also passes through here; the source ignores it and the window stays where it is.
  const auto failed = [&](std::exception_ptr error) {
    ptslLog().error("Error to open PT session: {}", errorText(error));
    session->reportLoadFailure(error);
    raiseWindow(fileName, stop);
  };
  // The closure copies what it needs and leaves `this` out, because the blocking call can outlast
  // the loader.
  QFuture<Outcome<bool>> opening = QtConcurrent::run(&panelWorkers(), [session, sessionFile, stop] {
    Outcome<bool> outcome;
    try {
      session->openSession(sessionFile, stop);
      outcome.value = true;
    } catch (...) {
      outcome.error = std::current_exception();
    }
    return outcome;
  });
  const Outcome<bool> opened = co_await opening;
  if (!self) co_return;
  if (opened.error) {
    failed(opened.error);
    co_return;
  }
  if (stop.stop_requested()) {
    generalLog().notice("setSession: cancelled after openSession — abandoning load for '{}'", fileName);
    co_return;
  }
  QFuture<Outcome<std::vector<SessionTrackImport>>> reading = QtConcurrent::run(&panelWorkers(), [session, stop] {
    Outcome<std::vector<SessionTrackImport>> outcome;
    try {
      outcome.value = session->sessionArrangement(stop);
    } catch (...) {
      outcome.error = std::current_exception();
    }
    return outcome;
  });
  const Outcome<std::vector<SessionTrackImport>> read = co_await reading;
  if (!self) co_return;
  if (read.error) {
    failed(read.error);
    co_return;
  }
  // Refers into `read`, which lives as long as this coroutine. tracksByName below stores pointers
  // to these elements, so the vector must not be moved from or changed.
  const std::vector<SessionTrackImport>& tracks = read.value;
  if (stop.stop_requested()) {
    generalLog().notice("setSession: cancelled after reading arrangement ({} track(s)) — abandoning load", tracks.size());
    co_return;
  }
  std::size_t clipCount = 0;
  for (const auto& track : tracks) clipCount += track.clips.size();
  // Twelve tracks without a single clip count as a failed read and are reported. Twelve tracks
  // with one clip go on, and so does a session with no tracks at all.
  if (!tracks.empty() && clipCount == 0) {
    const auto current = session->currentSession();
    const std::optional<std::string> name = current ? std::optional(current->name) : std::nullopt;
    ptslLog().error("setSession: {} tracks but 0 clips parsed for '{}'", tracks.size(), name.value_or("the session"));
    session->reportLoadFailure(
        std::make_exception_ptr(CoreError::automationFailed(SessionIntakeRules::noClipsMessage(name))));
    raiseWindow(fileName, stop);
    co_return;
  }

  // Recognition of every track's first clip file.
  std::vector<fs::path> recognised;
  for (const auto& track : tracks) {
    if (auto file = firstClipFile(track)) recognised.push_back(*file);
  }
  if (services_.recognize) {
    // No progress callbacks are passed and the whole batch is awaited, so unlike the file intake,
    // the tracks land with their final verdicts and nothing has to be filled in later.
    QCoro::Task<void> recognizing = services_.recognize(recognised, {});
    co_await std::move(recognizing);
  }
  if (!self) co_return;
  if (stop.stop_requested()) {
    generalLog().notice("setSession: cancelled after recognition ({} file(s)) — abandoning before tracks land",
                        recognised.size());
    co_return;
  }

  const ImportDefaults defaults = services_.importDefaults ? services_.importDefaults() : ImportDefaults{};
  // No file, no classification service and no verdict all come out as nullopt, and make() then
  // picks the category for an unrecognised track.
  const auto verdictOf = [&](const std::optional<fs::path>& file) -> std::optional<AudioClassification> {
    if (!file || !services_.classification) return std::nullopt;
    return services_.classification(*file);
  };
  const auto categoryOf = [&](const std::optional<fs::path>& file) {
    return RecognizedCategory::make(verdictOf(file), defaults.categories, defaults.naming.colourStyle);
  };

  // Pair categories, from the first track of each name.
  std::map<std::string, const SessionTrackImport*> tracksByName;
  std::vector<std::string> trackNames;
  for (const auto& track : tracks) {
    tracksByName.emplace(track.name, &track);
    trackNames.push_back(track.name);
  }
  const auto halfCategory = [&](const std::string& name) {
    const auto found = tracksByName.find(name);
    return categoryOf(found == tracksByName.end() ? std::nullopt : firstClipFile(*found->second));
  };
  std::map<std::string, TrackCategory> pairCategories;
  // Worked out from the original tracks, since the halves of a folded pair no longer stand as
  // separate tracks afterwards. The result is kept under the pair's base, the name its folded lane
  // will carry.
  for (const auto& pair : ProToolsStereoCombine::detectPairs(trackNames)) {
    pairCategories[pair.base] =
        SessionIntakeRules::pairCategory(halfCategory(pair.left), halfCategory(pair.right), defaults.categories);
  }

  // One decision for every pair: with any other setting the predicate refuses them all and no pair
  // is folded.
  const bool folds = defaults.stereoContent.splitStereoContent == StereoContentAction::interleavedStereo;
  QFuture<ProToolsStereoCombine::MergedCollapse> collapsing = QtConcurrent::run(&panelWorkers(), [tracks, folds] {
    return ProToolsStereoCombine::collapseMergingAudio(tracks, [folds](const StereoTrackPair&) { return folds; });
  });
  const ProToolsStereoCombine::MergedCollapse collapsed = co_await collapsing;
  if (!self) co_return;
  if (stop.stop_requested()) {
    generalLog().notice("setSession: cancelled while interleaving stereo pairs — abandoning before tracks land");
    co_return;
  }
  // A made file was never sent to recognition, so it takes over its source's verdict. This must
  // happen before the lanes are built, where the verdict of a folded lane is looked up by the made
  // file.
  for (const auto& [made, source] : collapsed.merged) {
    if (auto verdict = verdictOf(source); verdict && services_.storeClassification) {
      services_.storeClassification(made, std::move(*verdict));
    }
    if (services_.markInterleaved) services_.markInterleaved(made);
  }
  std::map<std::string, TrackCategory> laneCategories;
  std::vector<std::string> foldedBases;
  // Takes only the pairs that were really folded. A pair that was detected but left apart keeps
  // two lanes, each with its own category.
  for (const auto& pair : collapsed.pairs) {
    if (auto found = pairCategories.find(pair.base); found != pairCategories.end()) {
      laneCategories.emplace(pair.base, found->second);
    }
    foldedBases.push_back(pair.base);
  }
  if (!collapsed.pairs.empty()) {
    generalLog().notice("setSession: collapsed {} stereo pair(s) into one lane each [{}]", collapsed.pairs.size(),
                        joined(foldedBases));
  }

  struct Lane {
    TrackPlacement placement;
    std::vector<std::string> instruments;
  };
  std::vector<Lane> lanes;
  for (const auto& track : collapsed.tracks) {
    const auto file = firstClipFile(track);
    const auto lane = laneCategories.find(track.name);
    const auto verdict = verdictOf(file);
    lanes.push_back({{track.name,
                      lane != laneCategories.end()
                          ? lane->second
                          : RecognizedCategory::make(verdict, defaults.categories, defaults.naming.colourStyle),
                      SessionIntakeRules::clipPlacements(track.clips)},
                     verdict ? verdict->instruments : std::vector<std::string>{}});
  }
  lanes = ImportCategoryDefault::ordered(
      std::move(lanes), [](const Lane& lane) { return lane.placement.category.name; },
      [](const Lane& lane) { return lane.instruments; }, defaults.categories);

  std::vector<std::string> placementNames;
  std::vector<std::string> namingFiles;
  std::vector<TrackPlacement> placements;
  // The name is read twice before the placement is moved away. Both lists share the lanes' final
  // order, so that a suggestion can be matched to its track by index.
  for (auto& lane : lanes) {
    placementNames.push_back(lane.placement.name);
    namingFiles.push_back(SessionIntakeRules::namingFileName(lane.placement.name));
    // Tracks land under their session names and are renamed afterwards. The baseline below matches
    // `sourceName` against those names, so putting a suggestion into the placement would break the
    // match.
    placements.push_back(std::move(lane.placement));
  }
  const std::vector<std::string> suggestions =
      services_.trackNames ? services_.trackNames(namingFiles, defaults.naming.rename, defaults.naming.namingStyle)
                           : std::vector<std::string>{};
  const auto renames = SessionIntakeRules::renameMap(placementNames, suggestions);

  // The added tracks and their renames form one undo step; tracks renamed as they land, and once
  // more when all have landed.
  auto* editor = services_.editor;
  editor->engine().beginUndoGroup("Add Tracks");
  const QMetaObject::Connection renaming =
      connect(editor, &orvin::editor::MultiTrackEngineModel::tracksChanged, this,
              [this, renames] { renamePass(renames); }, Qt::QueuedConnection);
  const QPointer<orvin::editor::MultiTrackEngineModel> editorAlive(editor);
  // A stop from here on no longer abandons the load: it goes on to rename and record the tracks
  // that landed, so the baseline agrees with what the editor holds.
  QCoro::Task<orvin::editor::AdditionOutcome> adding = editor->addTracks(std::move(placements), stop);
  co_await std::move(adding);
  if (!self) co_return;
  disconnect(renaming);
  if (!editorAlive) co_return;
  // Has to run before the undo group is closed, or the last renames would become undo steps of
  // their own.
  renamePass(renames);
  editor->engine().endUndoGroup();

  // The organize baseline: only session tracks that reached the editor.
  std::set<std::string> laneNames;
  for (const auto& track : editor->engine().tracks()) laneNames.insert(track.sourceName);
  std::vector<std::string> loaded;
  std::vector<std::string> withoutLane;
  // With ten tracks of which two got no lane, eight are recorded and two are only logged.
  // Recording all ten would make the two look like tracks removed in the editor when the session
  // is organized.
  for (const auto& track : collapsed.tracks) {
    (laneNames.contains(track.name) ? loaded : withoutLane).push_back(track.name);
  }
  if (!withoutLane.empty()) {
    generalLog().notice(
        "setSession: {} track(s) have no lane (empty or undecodable) — kept out of organize's delete baseline [{}]",
        withoutLane.size(), joined(withoutLane));
  }
  std::vector<StereoTrackPair> loadedPairs;
  for (const auto& pair : collapsed.pairs) {
    if (laneNames.contains(pair.base)) loadedPairs.push_back(pair);
  }
  session->recordLoadedTracks(std::move(loaded), std::move(loadedPairs));
  // The editor lists the tracks by category and instrument, which need not be the session's order:
  // kept, so that an organize the user gave no order of their own leaves the session's.
  std::vector<std::string> editorOrder;
  for (const auto& track : editor->engine().tracks()) editorOrder.push_back(track.sourceName);
  session->recordLoadedEditorOrder(std::move(editorOrder));
  // The session is asked for again at the end, and the recent entry is written only if one is
  // open. The track count is the editor's, not the session's.
  if (const auto current = session->currentSession(); current && services_.recordRecent) {
    services_.recordRecent(*current, operation, editor->engine().tracks().size());
  }
  raiseWindow(fileName, stop);
}

}  // namespace orvin2

/*
 * Turns the engine's transport, tempo, grid, loop and marker state into flags, texts and choice
 * lists for the control bar, and passes the user's commands back to the engine. The getters read
 * the engine at each call; what is remembered is the set of four position-dependent flags last
 * announced. An engine publish leads to announce(), which refreshes that set and emits changed().
 * The play position is not published, so followPlayhead() has to be called as it moves, and the
 * commands that move it signal the change themselves.
 */
#include "OrvinEditorEngine/Views/ControlBar/ControlBarModel.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Models/GridDivision.h"
#include "OrvinEditorEngine/Models/SecondsGrid.h"
#include "OrvinEditorEngine/Models/TimeSignature.h"
#include "OrvinEditorEngine/Models/Timecode.h"

namespace orvin::editor {

namespace {

constexpr const char* kLoopHelp = "Loop";
constexpr const char* kLoopNeedsSelectionHelp = "Loop — select a range first";
constexpr const char* kDetectTempoHelp = "Detect Tempo from the loaded audio";

}  // namespace

// Members are initialised in declaration order, and playheadStates() reads `engine_` and
// `seekInterval_`, so both must be declared ahead of `announcedSeeks_`. The subscription belongs
// last, so that its callback finds the flags it writes already there.
ControlBarModel::ControlBarModel(MultiTrackEngine& engine, double seekInterval, QObject* parent)
    : QObject(parent),
      engine_(engine),
      seekInterval_(cleanedSeekInterval(seekInterval)),
      announcedSeeks_(playheadStates()),
      subscription_(engine.subscribe([this](EngineProperty) { announce(); })) {}

// The flags that can flip merely because the play position moves, without any engine publish.
std::array<bool, 4> ControlBarModel::playheadStates() const {
  return {backEnabled(), forwardEnabled(), previousMarkerEnabled(), nextMarkerEnabled()};
}

void ControlBarModel::announce() {
  // Stored before the signal, so a followPlayhead() called from a handler sees no difference and
  // does not announce again.
  announcedSeeks_ = playheadStates();
  emit changed();
}

void ControlBarModel::followPlayhead() {
  // With a positive seek interval, moving from 0 to 0.02 s turns the back flag on and announces
  // once; going on to 0.04 s sends nothing unless another flag flips.
  if (playheadStates() != announcedSeeks_) announce();
}

// A width of 0 or less, or NaN, does not count as compact, and neither does `kCompactBelow`
// itself.
bool ControlBarModel::isCompact(double barWidth) { return barWidth > 0 && barWidth < kCompactBelow; }

// NaN and infinity give the default; a negative interval becomes 0, which switches off both
// backEnabled() and forwardEnabled().
double ControlBarModel::cleanedSeekInterval(double seconds) {
  if (!std::isfinite(seconds)) return kDefaultSeekInterval;
  return seconds < 0 ? 0 : seconds;
}

QString ControlBarModel::seekHelp(bool forward, double interval) {
  // The default locale writes the number, so 2.5 reads "2,5" where the comma is the decimal sign.
  return QString(forward ? "Forward %1 seconds" : "Back %1 seconds").arg(QLocale().toString(interval));
}

QString ControlBarModel::loopHelp(bool hasSelection) { return hasSelection ? kLoopHelp : kLoopNeedsSelectionHelp; }

QString ControlBarModel::tempoDetectHelp(const std::optional<TempoEstimate>& estimate) {
  if (!estimate) return kDetectTempoHelp;
  // The tempo is rounded just as in the tempo field: an estimate of 119.6 is shown as 120 BPM.
  return QString("Detect Tempo — found %1 BPM (%2 confidence)")
      .arg(tempoText(estimate->bpm()), QString::fromStdString(label(estimate->confidenceLevel())));
}

std::optional<double> ControlBarModel::enteredTempo(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  for (const QChar c : trimmed) {
    if (!c.isDigit() && c != '.') return std::nullopt;  // plain digits: no sign, grouping or exponent
  }
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  // Both limits are themselves accepted.
  if (!ok || !std::isfinite(value) || value < kLowestTempo || value > kHighestTempo) return std::nullopt;
  return value;
}

// Rounds for display only, halves away from zero: 120.4 gives "120" and 120.5 gives "121".
QString ControlBarModel::tempoText(double bpm) { return QString::number(static_cast<long long>(std::llround(bpm))); }

std::optional<double> ControlBarModel::shownSelectionLength(bool showsSelection, const std::optional<TimeRange>& reported,
                                                            const std::optional<TimeRange>& selection) {
  if (!showsSelection) return std::nullopt;
  // A reported range wins even when it is empty, whereas an empty selection below counts as none.
  if (reported) return reported->duration();
  if (selection && !selection->isEmpty()) return selection->duration();
  return std::nullopt;
}

QVariantMap ControlBarModel::selection() const {
  const auto& range = engine_.selection();
  // An empty map stands for no selection; selectionLengthText() reads maps of this same shape.
  return range ? QVariantMap{{"start", range->start}, {"end", range->end}} : QVariantMap{};
}

QString ControlBarModel::selectionLengthText(bool showsSelection, const QVariant& reported, const QVariantMap& selection,
                                             bool milliseconds) const {
  // A map with a finite start and end, or none.
  const auto range = [](const QVariantMap& map) -> std::optional<TimeRange> {
    if (!map.contains("start") || !map.contains("end")) return std::nullopt;
    const double start = map.value("start").toDouble();
    const double end = map.value("end").toDouble();
    if (!std::isfinite(start) || !std::isfinite(end)) return std::nullopt;
    return TimeRange::from(start, end);
  };
  // An invalid `reported` turns into an empty map and so into no range, which lets the selection
  // decide.
  const auto length = shownSelectionLength(showsSelection, range(reported.toMap()), range(selection));
  if (!length) return {};
  return QString::fromStdString(
      Timecode::string(*length, milliseconds ? TimecodeFormat::milliseconds : TimecodeFormat::centiseconds));
}

void ControlBarModel::setBarWidth(double width) {
  // Written as a negation so that NaN is refused too; the bar keeps its last positive width.
  if (!(width > 0) || width == barWidth_) return;
  barWidth_ = width;
  emit barWidthChanged();
}

bool ControlBarModel::isPlaying() const { return engine_.isPlaying(); }

bool ControlBarModel::backEnabled() const { return seekInterval_ > 0 && engine_.currentTime() > 0; }

bool ControlBarModel::forwardEnabled() const {
  // Off exactly at the end, and so also on an empty timeline, where both times are 0.
  return seekInterval_ > 0 && engine_.currentTime() < engine_.timelineDuration();
}

QString ControlBarModel::playHelp() const { return isPlaying() ? "Pause" : "Play"; }

bool ControlBarModel::isLooping() const { return engine_.isLooping(); }

bool ControlBarModel::loopEnabled() const { return engine_.selection().has_value(); }

QString ControlBarModel::loopHelp() const { return loopHelp(engine_.selection().has_value()); }

QString ControlBarModel::tempoText() const { return tempoText(engine_.tempo().bpm()); }

bool ControlBarModel::isDetectingTempo() const { return engine_.isDetectingTempo(); }

bool ControlBarModel::tempoDetectEnabled() const { return !engine_.isDetectingTempo() && !engine_.tracks().empty(); }

QString ControlBarModel::tempoDetectHelp() const { return tempoDetectHelp(engine_.tempoEstimate()); }

bool ControlBarModel::isMusical() const { return engine_.gridMode() == MultiTrackEngine::GridMode::musical; }

void ControlBarModel::setMusical(bool musical) {
  // An unchanged value stops here, so a control that writes back what it has just read does not
  // reach the engine.
  if (musical == isMusical()) return;
  engine_.setGridMode(musical ? MultiTrackEngine::GridMode::musical : MultiTrackEngine::GridMode::seconds);
}

// With a grid line interval of 0 this reads off, although the engine's own snap flag stays as it
// was set.
bool ControlBarModel::isSnapOn() const { return engine_.isSnapEnabled() && engine_.gridLineInterval() > 0; }

bool ControlBarModel::snapEnabled() const { return engine_.gridLineInterval() != 0; }

QString ControlBarModel::gridLabel() const { return "Grid " + gridValue(); }

QString ControlBarModel::gridValue() const {
  // Labels the engine's value itself rather than a row of gridChoices(), so it does not depend on
  // gridChoice() finding a match.
  return QString::fromStdString(isMusical() ? engine_.gridDivision().label() : SecondsGrids::label(engine_.snapInterval()));
}

// Row numbers are the link between gridChoices(), gridChoice() and chooseGrid(): all three must
// walk the same list, in the same order, for the current mode.
QStringList ControlBarModel::gridChoices() const {
  QStringList choices;
  if (isMusical()) {
    for (const GridDivision& division : GridDivision::noteValues()) choices.push_back(QString::fromStdString(division.label()));
  } else {
    for (const SecondsGrid grid : SecondsGrids::allCases) choices.push_back(QString::fromStdString(SecondsGrids::label(grid)));
  }
  return choices;
}

int ControlBarModel::gridChoice() const {
  if (isMusical()) {
    const auto& divisions = GridDivision::noteValues();
    const auto found = std::find(divisions.begin(), divisions.end(), engine_.gridDivision());
    return found == divisions.end() ? -1 : static_cast<int>(found - divisions.begin());
  }
  const auto& grids = SecondsGrids::allCases;
  // Compared exactly, which suits intervals chosen through chooseGrid(), as they come from the
  // same seconds() call; an interval that equals none of them gives -1, no row.
  const auto found = std::find_if(grids.begin(), grids.end(),
                                  [&](SecondsGrid grid) { return SecondsGrids::seconds(grid) == engine_.snapInterval(); });
  return found == grids.end() ? -1 : static_cast<int>(found - grids.begin());
}

QString ControlBarModel::signatureText() const { return QString::fromStdString(engine_.tempo().signature().label()); }

QStringList ControlBarModel::signatureChoices() const {
  QStringList choices;
  for (const TimeSignature& signature : TimeSignature::presets()) choices.push_back(QString::fromStdString(signature.label()));
  return choices;
}

int ControlBarModel::signatureChoice() const {
  const auto& presets = TimeSignature::presets();
  const auto found = std::find(presets.begin(), presets.end(), engine_.tempo().signature());
  // A signature outside the presets gives -1; signatureText() still shows it.
  return found == presets.end() ? -1 : static_cast<int>(found - presets.begin());
}

double ControlBarModel::currentSeconds() const { return engine_.currentTime(); }

std::optional<Tempo> ControlBarModel::musicalTempo() const {
  // Empty in seconds mode even though the engine still holds a tempo.
  return isMusical() ? std::optional<Tempo>(engine_.tempo()) : std::nullopt;
}

void ControlBarModel::toggleSnap() { engine_.setSnapEnabled(!engine_.isSnapEnabled()); }

void ControlBarModel::chooseGrid(int index) {
  // Covers the -1 that gridChoice() gives for no match, before the cast to an unsigned type.
  if (index < 0) return;
  const auto at = static_cast<std::size_t>(index);
  // The index counts within the current mode's list, so the same row means a different grid after
  // a mode switch; one past the end is ignored.
  if (isMusical()) {
    if (at < GridDivision::noteValues().size()) engine_.setGridDivision(GridDivision::noteValues()[at]);
  } else if (at < SecondsGrids::allCases.size()) {
    engine_.setSnapInterval(SecondsGrids::seconds(SecondsGrids::allCases[at]));
  }
}

void ControlBarModel::chooseSignature(int index) {
  const auto& presets = TimeSignature::presets();
  if (index >= 0 && static_cast<std::size_t>(index) < presets.size()) engine_.setTimeSignature(presets[static_cast<std::size_t>(index)]);
}

void ControlBarModel::stop() {
  engine_.stop();
  // Does not refresh `announcedSeeks_`, so a later followPlayhead() may announce the same flag
  // change once more.
  emit changed();
}

void ControlBarModel::playPause() {
  if (engine_.isPlaying()) {
    engine_.pause();
  } else {
    engine_.play();
  }
  emit changed();
}

void ControlBarModel::back() { seekBy(-seekInterval_); }

void ControlBarModel::forward() { seekBy(seekInterval_); }

void ControlBarModel::seekBy(double delta) {
  engine_.seekBy(delta);  // kept within 0 and the timeline's end
  emit changed();
}

void ControlBarModel::toggleLoop() {
  engine_.toggleLooping();
  const std::optional<TimeRange>& selection = engine_.selection();
  // The loop state is read back after the toggle, so switching the loop off leaves the play
  // position alone.
  if (engine_.isLooping() && selection) {
    const double now = engine_.currentTime();
    // The end is exclusive: with a selection from 10 to 20 s, a position of 5 or 20 jumps to 10,
    // while 12 stays.
    if (now < selection->start || now >= selection->end) engine_.seek(selection->start);
  }
  emit changed();
}

bool ControlBarModel::commitTempo(const QString& text) {
  const std::optional<double> bpm = enteredTempo(text);
  // A refused text leaves the engine's tempo as it was, and the return value tells the caller so.
  if (bpm) engine_.setBPM(*bpm);
  emit changed();  // a refused entry shows the engine's tempo again
  return bpm.has_value();
}

void ControlBarModel::detectTempo() {
  // Tested again at the call, so a request made during a running detection, or with no tracks,
  // starts nothing.
  if (!tempoDetectEnabled()) return;
  engine_.detectTempo(true);
}

bool ControlBarModel::previousMarkerEnabled() const {
  return engine_.previousMarkerTime(engine_.currentTime()).has_value();
}

bool ControlBarModel::nextMarkerEnabled() const { return engine_.nextMarkerTime(engine_.currentTime()).has_value(); }

bool ControlBarModel::removeMarkerEnabled() const { return !engine_.markers().empty(); }

bool ControlBarModel::hasSelectedClip() const { return engine_.selectedClipID().has_value(); }

// Emits nothing itself and relies on the engine subscription to refresh the bar.
void ControlBarModel::addMarker() { engine_.addMarker(engine_.currentTime()); }

void ControlBarModel::previousMarker() {
  // Asked again at the click: the enabled state may be a frame old while playing.
  if (const std::optional<double> time = engine_.previousMarkerTime(engine_.currentTime())) seekTo(*time);
}

void ControlBarModel::nextMarker() {
  if (const std::optional<double> time = engine_.nextMarkerTime(engine_.currentTime())) seekTo(*time);
}

// Goes through announce() rather than the bare signal, so the remembered flags match the new
// position and the next followPlayhead() does not repeat the news.
void ControlBarModel::seekTo(double time) {
  engine_.seek(time);  // the engine's playing flag follows the player's
  announce();          // the play position is not published
}

void ControlBarModel::removeNearestMarker() {
  if (!engine_.markers().empty()) engine_.removeNearestMarker(engine_.currentTime());
}

void ControlBarModel::deleteSelectedClip() {
  // The ID is copied out first, so the argument does not refer to a selection that the deletion
  // may change.
  if (const std::optional<platform::Uuid> clip = engine_.selectedClipID()) engine_.deleteClip(*clip);
}

}  // namespace orvin::editor

/*
 * Turns one stored position text into three box values, and box edits back into a whole new text.
 * Nothing read from the text is cached: format, label, box ranges and values are worked out again
 * at each call from position_, tempo_, offersBarsBeats_ and chosenFormat_, so a setter only stores
 * its input and emits shownChanged. Edits go the other way: setComponent, pickFormat and the
 * withdrawal of bars and beats each build a complete text and hand it to write, the one place that
 * emits positionWritten.
 */
#include "Orvin2PanelUI/Screens/Import/SpotPositionFieldModel.h"

#include <algorithm>
#include <string>

namespace orvin2 {

namespace {

bool barsBeats(SpotPositionFormat format) { return format == SpotPositionFormat::barsBeats; }

}  // namespace

// Takes text from outside, so it emits shownChanged but not positionWritten. A binding that echoes
// a written text back stops at the equality test instead of looping.
void SpotPositionFieldModel::setPosition(const QString& position) {
  if (position == position_) return;
  position_ = position;
  emit shownChanged();
}

void SpotPositionFieldModel::setBpm(double bpm) {
  if (bpm == tempo_.bpm) return;
  tempo_.bpm = bpm;
  emit shownChanged();
}

void SpotPositionFieldModel::setBeatsPerBar(int beats) {
  if (beats == tempo_.beatsPerBar) return;
  tempo_.beatsPerBar = beats;
  emit shownChanged();
}

void SpotPositionFieldModel::setNoteValue(int noteValue) {
  if (noteValue == tempo_.noteValue) return;
  tempo_.noteValue = noteValue;
  emit shownChanged();
}

void SpotPositionFieldModel::setOffersBarsBeats(bool offers) {
  if (offers == offersBarsBeats_) return;
  offersBarsBeats_ = offers;
  // Must come after the flag is stored, because it returns at once while bars and beats are
  // offered.
  reconcileWithdrawnFormat();
  emit shownChanged();
}

// Withdrawal of bars and beats outranks the choice, and the choice outranks the text. Without a
// choice the text decides: "5|3|240" shows as bars and beats, "1:05.250" as minutes and seconds.
SpotPositionFormat SpotPositionFieldModel::formatInForce() const {
  if (!offersBarsBeats_) return SpotPositionFormat::minSecs;
  if (chosenFormat_) return *chosenFormat_;
  return BarsBeatsPosition::parse(position_.toStdString(), tempo_.beatsPerBar) ? SpotPositionFormat::barsBeats
                                                                               : SpotPositionFormat::minSecs;
}

QString SpotPositionFieldModel::formatLabel() const {
  const auto label = barsBeats(formatInForce()) ? SpotPositionFieldRules::kBarsBeatsLabel
                                                : SpotPositionFieldRules::kMinSecsLabel;
  return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

QVariantList SpotPositionFieldModel::digits() const {
  QVariantList result;
  for (const auto& digit : SpotPositionFieldRules::digits(barsBeats(formatInForce()), tempo_.beatsPerBar)) {
    result.append(QVariantMap{{"label", QString::fromUtf8(digit.label.data(), static_cast<qsizetype>(digit.label.size()))},
                              {"min", static_cast<qlonglong>(digit.min)},
                              {"max", static_cast<qlonglong>(digit.max)},
                              {"digits", digit.digits},
                              {"width", digit.width}});
  }
  return result;
}

// An unreadable text still yields three numbers, so an edit always has something to build on: with
// 0, 0, 0 shown in minutes and seconds, setting box 1 to 5 writes "0:05.000".
SpotPositionFieldRules::Values SpotPositionFieldModel::shownValues() const {
  const std::string text = position_.toStdString();
  if (barsBeats(formatInForce())) {
    if (const auto read = BarsBeatsPosition::parse(text, tempo_.beatsPerBar)) return {read->bar, read->beat, read->tick};
    return SpotPositionFieldRules::unreadableValues(true);
  }
  if (const auto read = MinSecsPosition::parse(text)) return {read->minutes, read->seconds, read->milliseconds};
  return SpotPositionFieldRules::unreadableValues(false);
}

QVariantList SpotPositionFieldModel::values() const {
  QVariantList result;
  for (std::int64_t value : shownValues()) result.append(static_cast<qlonglong>(value));
  return result;
}

void SpotPositionFieldModel::setComponent(int index, qlonglong value) {
  if (index < 0 || index > 2) return;
  auto shown = shownValues();
  shown[static_cast<std::size_t>(index)] = value;
  // Out-of-range values are clamped while the text is built: box 1 of "1:05.250" set to 70 writes
  // "1:59.250".
  write(SpotPositionFieldRules::written(barsBeats(formatInForce()), shown, tempo_.beatsPerBar));
}

void SpotPositionFieldModel::pickFormat(int format) {
  const SpotPositionFormat picked = format == 1 ? SpotPositionFormat::barsBeats : SpotPositionFormat::minSecs;
  if (picked == formatInForce()) return;
  const std::string converted = SpotPosition::converted(position_.toStdString(), picked, tempo_);
  // The choice is stored before the text is written, because write emits shownChanged and its
  // listeners would otherwise read the new text in the old format.
  chosenFormat_ = picked;
  write(converted);
  // Needed even after write, which stays silent when the text is unchanged: an empty position
  // converts to an empty one, yet the format and the boxes have changed.
  emit shownChanged();
}

void SpotPositionFieldModel::reconcileWithdrawnFormat() {
  if (offersBarsBeats_ || !BarsBeatsPosition::parse(position_.toStdString(), tempo_.beatsPerBar)) return;
  chosenFormat_ = SpotPositionFormat::minSecs;
  // At a tempo that gives no finite time the text comes back still in bars and beats; the boxes
  // then show 0, 0, 0, since it does not read as minutes and seconds.
  write(SpotPosition::converted(position_.toStdString(), SpotPositionFormat::minSecs, tempo_));
  emit shownChanged();
}

// Changes nothing in the model; the caller acts on the returned map. An index outside 0...2 gives
// the same empty map as a draft that changes nothing.
QVariantMap SpotPositionFieldModel::commitDraft(int index, const QString& draft, qlonglong current) const {
  if (index < 0 || index > 2) return {};
  const auto boxes = SpotPositionFieldRules::digits(barsBeats(formatInForce()), tempo_.beatsPerBar);
  const auto outcome = SpotPositionFieldRules::commitDraft(draft.toStdString(), boxes[static_cast<std::size_t>(index)], current);
  if (outcome.cleanedDraft) return {{"cleaned", QString::fromStdString(*outcome.cleanedDraft)}};
  if (outcome.value) return {{"value", static_cast<qlonglong>(*outcome.value)}};
  return {};
}

QString SpotPositionFieldModel::padded(int index, qlonglong value) const {
  const auto boxes = SpotPositionFieldRules::digits(barsBeats(formatInForce()), tempo_.beatsPerBar);
  const int digits = index >= 0 && index <= 2 ? boxes[static_cast<std::size_t>(index)].digits : 1;
  return QString::fromStdString(SpotPositionFieldRules::padded(value, digits));
}

void SpotPositionFieldModel::write(const std::string& text) {
  const QString written = QString::fromStdString(text);
  if (written == position_) return;
  // Stored before either signal, so a listener that sets this same text again from its slot finds
  // it equal and causes no second round.
  position_ = written;
  emit positionWritten(written);
  emit shownChanged();
}

}  // namespace orvin2

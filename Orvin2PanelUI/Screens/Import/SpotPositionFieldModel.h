// SpotPositionFieldModel: the state behind one spot position entry of the placement card: which
// format is in force (minutes and seconds, or bars, beats and ticks when the editor's grid is
// musical), the three values shown for the stored position text, and the new text written when a
// box changes or the user switches formats.
//
// The entry's view (SpotPositionField.qml) creates one per entry, binds the stored text, the editor's
// tempo and whether bars and beats are offered, and writes `positionWritten` texts back into the
// import model; the entry keeps nothing else. A format chosen by the user, or forced when bars and
// beats are withdrawn, lasts as long as the entry. GUI thread.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include "Orvin2PanelUI/Screens/Import/SpotPosition.h"
#include "Orvin2PanelUI/Screens/Import/SpotPositionFieldRules.h"

namespace orvin2 {

class SpotPositionFieldModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString position READ position WRITE setPosition NOTIFY shownChanged)
  Q_PROPERTY(double bpm READ bpm WRITE setBpm NOTIFY shownChanged)
  Q_PROPERTY(int beatsPerBar READ beatsPerBar WRITE setBeatsPerBar NOTIFY shownChanged)
  Q_PROPERTY(int noteValue READ noteValue WRITE setNoteValue NOTIFY shownChanged)
  Q_PROPERTY(bool offersBarsBeats READ offersBarsBeats WRITE setOffersBarsBeats NOTIFY shownChanged)
  // 0 minutes and seconds, 1 bars and beats.
  Q_PROPERTY(int format READ format NOTIFY shownChanged)
  Q_PROPERTY(QString formatLabel READ formatLabel NOTIFY shownChanged)
  // The three boxes: [{"label", "min", "max", "digits", "width"}].
  Q_PROPERTY(QVariantList digits READ digits NOTIFY shownChanged)
  // The three values shown for the position, in the format in force.
  Q_PROPERTY(QVariantList values READ values NOTIFY shownChanged)

 public:
  explicit SpotPositionFieldModel(QObject* parent = nullptr) : QObject(parent) {}

  QString position() const { return position_; }
  void setPosition(const QString& position);
  double bpm() const { return tempo_.bpm; }
  void setBpm(double bpm);
  int beatsPerBar() const { return static_cast<int>(tempo_.beatsPerBar); }
  void setBeatsPerBar(int beats);
  int noteValue() const { return static_cast<int>(tempo_.noteValue); }
  void setNoteValue(int noteValue);
  bool offersBarsBeats() const { return offersBarsBeats_; }
  // A change runs reconcileWithdrawnFormat.
  void setOffersBarsBeats(bool offers);

  int format() const { return formatInForce() == SpotPositionFormat::barsBeats ? 1 : 0; }
  QString formatLabel() const;
  QVariantList digits() const;
  QVariantList values() const;

  // A box's new value: writes the position built from it and the other two boxes as shown.
  Q_INVOKABLE void setComponent(int index, qlonglong value);
  // Picking the format in force does nothing; the other one converts the position at the tempo and
  // is kept as the choice.
  Q_INVOKABLE void pickFormat(int format);
  // With bars and beats withdrawn, a position that reads as bars and beats is rewritten in minutes
  // and seconds at the same time, and minutes and seconds become the choice.
  Q_INVOKABLE void reconcileWithdrawnFormat();
  // A box's draft changed: {"cleaned": text} when characters were dropped, {"value": n} when the
  // box's value changes, {} otherwise.
  Q_INVOKABLE QVariantMap commitDraft(int index, const QString& draft, qlonglong current) const;
  Q_INVOKABLE QString padded(int index, qlonglong value) const;

 signals:
  void shownChanged();
  // A new position text for the import model (never the text it already holds).
  void positionWritten(const QString& position);

 private:
  SpotPositionFormat formatInForce() const;
  SpotPositionFieldRules::Values shownValues() const;
  void write(const std::string& text);

  QString position_;
  SpotTempo tempo_;
  bool offersBarsBeats_ = false;
  std::optional<SpotPositionFormat> chosenFormat_;
};

}  // namespace orvin2

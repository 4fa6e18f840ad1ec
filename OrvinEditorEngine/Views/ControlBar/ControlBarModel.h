// ControlBarModel: what the editor's control bar shows and does over the editor engine: the
// compact rule for the bar's measured width, the transport (stop, back, play or pause, forward)
// with its enabled states and help texts, the loop switch, the LCD's readout and unit, snap, the
// seconds grid or the musical tempo, signature and division menus, the tempo entry and the tempo
// detection's help; and for hosts that turn them on, the marker buttons and the deletion of the
// selected clip. The bar's QML views bind to it; the rules are static so tables test them.
//
// GUI thread only: it reads and drives the engine there, and announces a change whenever the
// engine publishes one. The engine publishes nothing as time passes while playing, so the bar's
// readout calls followPlayhead() at its frame rate, which announces only when back or forward
// turned on or off. The engine must outlive the model.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <array>
#include <optional>
#include <utility>

#include "OrvinEditorEngine/Core/EngineObservers.h"
#include "OrvinEditorEngine/Core/TempoEstimate.h"
#include "OrvinEditorEngine/Models/Tempo.h"
#include "OrvinEditorEngine/Models/TimeRange.h"

namespace orvin::editor {

class MultiTrackEngine;

class ControlBarModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(double barWidth READ barWidth WRITE setBarWidth NOTIFY barWidthChanged)
  Q_PROPERTY(bool compact READ isCompact NOTIFY barWidthChanged)
  Q_PROPERTY(double seekInterval READ seekInterval CONSTANT)
  Q_PROPERTY(bool playing READ isPlaying NOTIFY changed)
  Q_PROPERTY(bool stopEnabled READ stopEnabled NOTIFY changed)
  Q_PROPERTY(bool backEnabled READ backEnabled NOTIFY changed)
  Q_PROPERTY(bool forwardEnabled READ forwardEnabled NOTIFY changed)
  Q_PROPERTY(QString playHelp READ playHelp NOTIFY changed)
  Q_PROPERTY(QString backHelp READ backHelp CONSTANT)
  Q_PROPERTY(QString forwardHelp READ forwardHelp CONSTANT)
  Q_PROPERTY(bool looping READ isLooping NOTIFY changed)
  Q_PROPERTY(bool loopEnabled READ loopEnabled NOTIFY changed)
  Q_PROPERTY(QString loopHelp READ loopHelp NOTIFY changed)
  Q_PROPERTY(QString tempoText READ tempoText NOTIFY changed)
  Q_PROPERTY(bool detectingTempo READ isDetectingTempo NOTIFY changed)
  Q_PROPERTY(bool tempoDetectEnabled READ tempoDetectEnabled NOTIFY changed)
  Q_PROPERTY(QString tempoDetectHelp READ tempoDetectHelp NOTIFY changed)
  Q_PROPERTY(bool musical READ isMusical WRITE setMusical NOTIFY changed)
  Q_PROPERTY(QString unitText READ unitText NOTIFY changed)
  Q_PROPERTY(bool snapOn READ isSnapOn NOTIFY changed)
  Q_PROPERTY(bool snapEnabled READ snapEnabled NOTIFY changed)
  Q_PROPERTY(QString gridLabel READ gridLabel NOTIFY changed)
  Q_PROPERTY(QString gridValue READ gridValue NOTIFY changed)
  Q_PROPERTY(QStringList gridChoices READ gridChoices NOTIFY changed)
  Q_PROPERTY(int gridChoice READ gridChoice NOTIFY changed)
  Q_PROPERTY(QString signatureText READ signatureText NOTIFY changed)
  Q_PROPERTY(QStringList signatureChoices READ signatureChoices CONSTANT)
  Q_PROPERTY(int signatureChoice READ signatureChoice NOTIFY changed)
  // The engine's time selection ("start", "end" in seconds), or empty.
  Q_PROPERTY(QVariantMap selection READ selection NOTIFY changed)
  Q_PROPERTY(bool previousMarkerEnabled READ previousMarkerEnabled NOTIFY changed)
  Q_PROPERTY(bool nextMarkerEnabled READ nextMarkerEnabled NOTIFY changed)
  Q_PROPERTY(bool removeMarkerEnabled READ removeMarkerEnabled NOTIFY changed)
  Q_PROPERTY(bool hasSelectedClip READ hasSelectedClip NOTIFY changed)

 public:
  // Below this measured width the bar takes its compact form.
  static constexpr double kCompactBelow = 760;
  static constexpr double kDefaultSeekInterval = 10;
  // What the tempo field accepts.
  static constexpr double kLowestTempo = 1;
  static constexpr double kHighestTempo = 999;

  ControlBarModel(MultiTrackEngine& engine, double seekInterval, QObject* parent = nullptr);

  // ---- Rules ----------------------------------------------------------------------------------
  // Compact only once measured (a width above 0) and narrower than kCompactBelow.
  static bool isCompact(double barWidth);
  // Not finite: kDefaultSeekInterval; negative: 0; otherwise itself.
  static double cleanedSeekInterval(double seconds);
  // "Back 10 seconds" / "Forward 2.5 seconds".
  static QString seekHelp(bool forward, double interval);
  static QString loopHelp(bool hasSelection);
  // "Detect Tempo from the loaded audio", or what the last detection found.
  static QString tempoDetectHelp(const std::optional<TempoEstimate>& estimate);
  // The tempo typed into the field, when the field accepts it: plain digits (a decimal point
  // allowed) from kLowestTempo to kHighestTempo.
  static std::optional<double> enteredTempo(const QString& text);
  // Rounded to the nearest whole number, halves away from zero.
  static QString tempoText(double bpm);
  // The length the selection readout shows: the range the timeline reports while one is being
  // dragged out (an empty one included), else the engine's selection when it is not empty; none
  // when the readout does not show selections.
  static std::optional<double> shownSelectionLength(bool showsSelection, const std::optional<TimeRange>& reported,
                                                    const std::optional<TimeRange>& selection);

  // ---- State ----------------------------------------------------------------------------------
  double barWidth() const { return barWidth_; }
  // A width of 0 or less (not measured) is ignored.
  void setBarWidth(double width);
  bool isCompact() const { return isCompact(barWidth_); }
  double seekInterval() const { return seekInterval_; }
  bool isPlaying() const;
  bool stopEnabled() const { return isPlaying(); }
  bool backEnabled() const;
  bool forwardEnabled() const;
  QString playHelp() const;
  QString backHelp() const { return seekHelp(false, seekInterval_); }
  QString forwardHelp() const { return seekHelp(true, seekInterval_); }
  bool isLooping() const;
  bool loopEnabled() const;
  QString loopHelp() const;
  QString tempoText() const;
  bool isDetectingTempo() const;
  bool tempoDetectEnabled() const;
  QString tempoDetectHelp() const;
  bool isMusical() const;
  void setMusical(bool musical);
  QString unitText() const { return isMusical() ? "BPM" : "SEC"; }
  // Snap reads on only while the grid has lines; it can be switched only then.
  bool isSnapOn() const;
  bool snapEnabled() const;
  // "Grid 1 s", "Grid Off" on the seconds grid; "Grid 1/16" on the musical grid.
  QString gridLabel() const;
  // The same without "Grid ", as the grid menus speak it: "1 s", "Off", "1/16".
  QString gridValue() const;
  // The grid menu's entries for the grid mode in force, and the one in force (-1: none of them).
  QStringList gridChoices() const;
  int gridChoice() const;
  QString signatureText() const;
  QStringList signatureChoices() const;
  int signatureChoice() const;
  // What the LCD reads: the play position, and the tempo it counts in while on the musical grid.
  double currentSeconds() const;
  std::optional<Tempo> musicalTempo() const;
  MultiTrackEngine& engine() const { return engine_; }
  QVariantMap selection() const;
  // Whether a marker lies strictly before (after) the play position; whether there is any.
  bool previousMarkerEnabled() const;
  bool nextMarkerEnabled() const;
  bool removeMarkerEnabled() const;
  bool hasSelectedClip() const;
  // shownSelectionLength() as the readout binds it, formatted as the clock readout is ("0:02.50"
  // in centiseconds); empty when nothing is shown. `reported` is a map with "start" and "end" (the
  // edit-session screen's selectionLength) or null; `selection` is selection() or empty.
  Q_INVOKABLE QString selectionLengthText(bool showsSelection, const QVariant& reported, const QVariantMap& selection,
                                          bool milliseconds) const;

  // While playing, at the bar's frame rate: announces a change when the playhead's move turned back,
  // forward or a marker jump on or off; reads the play position only.
  void followPlayhead();

  // ---- Actions --------------------------------------------------------------------------------
  Q_INVOKABLE void stop();
  Q_INVOKABLE void playPause();
  Q_INVOKABLE void back();
  Q_INVOKABLE void forward();
  // Flips looping; switched on with the playhead outside the selection (at its end included), the
  // playhead jumps to the selection's start. Switching off never moves it.
  Q_INVOKABLE void toggleLoop();
  // Sets the tempo when the field accepts the text; answers whether it did (a refused entry leaves
  // the engine's tempo, which the field then shows again).
  Q_INVOKABLE bool commitTempo(const QString& text);
  Q_INVOKABLE void detectTempo();
  Q_INVOKABLE void toggleSnap();
  // An entry of gridChoices() (a seconds spacing or a division); out of range: nothing.
  Q_INVOKABLE void chooseGrid(int index);
  // An entry of signatureChoices(); out of range: nothing.
  Q_INVOKABLE void chooseSignature(int index);
  // A marker at the play position.
  Q_INVOKABLE void addMarker();
  // Seeks to the nearest marker before (after) the play position as it is at the call, playing on
  // when playing; none there: nothing.
  Q_INVOKABLE void previousMarker();
  Q_INVOKABLE void nextMarker();
  // Removes the marker nearest the play position (the earlier of two equally near); none: nothing.
  Q_INVOKABLE void removeNearestMarker();
  // Deletes the selected clip (its track goes too when it was the last); none selected: nothing.
  Q_INVOKABLE void deleteSelectedClip();

 signals:
  void changed();
  void barWidthChanged();

 private:
  void seekBy(double delta);
  void seekTo(double time);
  // Notes the seek buttons' states as announced, then announces.
  void announce();

  MultiTrackEngine& engine_;
  const double seekInterval_;
  double barWidth_ = 0;
  // The buttons that follow the play position: back, forward, previous and next marker.
  std::array<bool, 4> playheadStates() const;

  // playheadStates() as last announced.
  std::array<bool, 4> announcedSeeks_{};
  EngineSubscription subscription_;
};

}  // namespace orvin::editor

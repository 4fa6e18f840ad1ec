// ImportScreensKit: the import screens' rules as their views call them: a routing row's stereo note,
// click kind, fill, dot colour and route button text; the routing column's words, status line and
// summaries; the sample-rate and substituted-route notices.
//
// One instance per QML engine (a singleton of the panel's QML module); stateless. Enumerations cross
// as their case index in declaration order (FakeToMono, StereoContentAction, ImportDestinationKind,
// ColourStyle, PTSLAudioOperation); routes as maps (RouteValues). GUI thread.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace orvin2 {

class ImportScreensKit : public QObject {
  Q_OBJECT

 public:
  explicit ImportScreensKit(QObject* parent = nullptr) : QObject(parent) {}

  // The stereo note beside a track's name, empty when it is not shown, and its tooltip.
  Q_INVOKABLE QString stereoNote(int verdict, int action) const;
  Q_INVOKABLE QString stereoNoteHelp(int verdict, int action) const;
  // 0 replace, 1 toggle, 2 range.
  Q_INVOKABLE int clickKind(bool shift, bool command) const;
  // The row's fill over `accent` (selected) or `primary` (hovered only); transparent when neither.
  Q_INVOKABLE QColor rowFill(bool selected, bool hovering, const QColor& accent, const QColor& primary) const;
  // The fill on its way between those four, for a row whose selection and hover move on their own
  // curves: `selected` and `hovering` run from 0 (off) to 1 (on), the selection's spring a little
  // past either end. Each end gives rowFill's colour; between them the fills mix.
  Q_INVOKABLE QColor rowFillBetween(double selected, double hovering, const QColor& accent, const QColor& primary) const;
  // The category dot's colour: the ARGB value's red, green and blue, opaque.
  Q_INVOKABLE QColor categoryDot(double argb) const;
  Q_INVOKABLE QString routeTitle(const QVariant& route) const;
  Q_INVOKABLE QString routeHelp(const QVariant& route) const;

  // {"title", "instructions", "columnHeading", "statusNoun"} of a destination kind.
  Q_INVOKABLE QVariantMap routingWords(int destinationKind) const;

  // The placement card's own labels: "Session Start", "Selection", "Marker", "Spot" by
  // ImportationType index; "Top of Session", ..., "Below a Track" by PlaceTracksType index.
  Q_INVOKABLE QString importAtLabel(int importType) const;
  Q_INVOKABLE QString placeTracksLabel(int placeTracksType) const;
  // An anchor as the "Below a Track" picker lists it: an audio track by its name alone, any other
  // kind (TrackType index) as "FX Return  –  Aux".
  Q_INVOKABLE QString anchorTitle(const QString& name, int kind) const;

  // The zoom sliders' ticks for a change from `previous` to `value` (ZoomPanelRules).
  Q_INVOKABLE int zoomTicks(bool vertical, double lower, double upper, double previous, double value) const;
};

}  // namespace orvin2

// TimecodeLayerView: the editor's running time readout as one scene-graph item: minutes, ":",
// seconds, "." and the fraction, or with a musical tempo bar, "|", beat, "|" and tick. Every digit
// has a cell of its own clipped to the glyph, so a changed minute, second, bar or beat digit rolls
// into place on a spring (mass 1, stiffness 438, damping 36) while the others stand still: the new
// digit rises into its cell from below while the old one rises out through the top, the way every
// rolling digit of the editor moves. The fraction (two digits, or three in `format` Milliseconds)
// and tick digits change in place. Glyphs are painted once per font, colour and pixel
// ratio and shown through image nodes; a render touches only the digits that changed, and the
// cells are rebuilt only when the number of digits changes.
//
// The time is pulled: while playing, a display-refresh driver (makePlayheadDriver, or one a test
// hands in) ticks, and the view reads its time source and renders at most maxRefreshHz times a
// second of the injected clock. Stopping renders once; refresh() renders a change made while
// stopped (a seek). `text` is the time shown.
//
// From QML it binds a ControlBarModel (`model`): the play position, the musical tempo while the
// engine is on the musical grid, the playing flag and the engine's clock and main loop. GUI thread
// only; the model (and its engine) must outlive the binding.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "OrvinEditorEngine/Models/Tempo.h"
#include "OrvinEditorEngine/Models/TimecodeDigits.h"
#include "Platform/Concurrency/Clock.h"

namespace orvin::editor {

class ControlBarModel;
class MainLoop;
class PlayheadDriving;

class TimecodeLayerView : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(QString text READ text NOTIFY textChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
  Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY appearanceChanged)
  Q_PROPERTY(int minMinutesDigits READ minMinutesDigits WRITE setMinMinutesDigits NOTIFY appearanceChanged)
  Q_PROPERTY(double maxRefreshHz READ maxRefreshHz WRITE setMaxRefreshHz NOTIFY appearanceChanged)
  Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
  // Whether the model's musical tempo makes it count bars and beats (the LCD's); off, it always
  // counts minutes and seconds.
  Q_PROPERTY(bool countsBars READ countsBars WRITE setCountsBars NOTIFY appearanceChanged)
  Q_PROPERTY(Format format READ format WRITE setFormat NOTIFY appearanceChanged)

 public:
  static constexpr double kDefaultMaxRefreshHz = 120;
  // The roll's spring.
  static constexpr double kSpringMass = 1;
  static constexpr double kSpringStiffness = 438;
  static constexpr double kSpringDamping = 36;

  // The fraction of a second: hundredths or thousandths.
  enum Format { Centiseconds, Milliseconds };
  Q_ENUM(Format)

  explicit TimecodeLayerView(QQuickItem* parent = nullptr);
  ~TimecodeLayerView() override;

  // The spring's remaining displacement, 1 at the start of a roll and settling toward 0, and the
  // time it takes to settle within a thousandth.
  static double springRemaining(double seconds);
  static double springSettlingSeconds();
  // Where a cell's digits stand, as vertical offsets from the cell (y grows downward) `seconds`
  // into a roll: the incoming digit from one cell height below up to 0, the outgoing one from 0 up
  // to one cell height above.
  struct RollOffsets {
    double incoming = 0;
    double outgoing = 0;
  };
  static RollOffsets rollOffsets(double seconds, double cellHeight);
  // Digit cell `index` (all groups in order) now, by the view's clock: the incoming digit's offset
  // and, while a roll runs, the outgoing one's; nothing for a cell that does not exist.
  struct CellPlacement {
    double current = 0;
    std::optional<double> outgoing;
  };
  std::optional<CellPlacement> cellPlacement(int index) const;

  QObject* model() const;
  void setModel(QObject* model);
  // What the view reads, without a model: the time, the clock its throttle and rolls run on and the
  // loop a driver without a window ticks on. Both must outlive the view.
  void setSource(std::function<double()> time, const platform::Clock& clock, MainLoop& loop);
  // With a tempo the readout counts bars, beats and ticks.
  void setTempo(std::optional<Tempo> tempo);
  void setPlaying(bool playing);
  // The driver playback ticks on (tests); by default one is made at the first start.
  void setDriver(std::unique_ptr<PlayheadDriving> driver);

  QString text() const { return text_; }
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  QFont font() const { return font_; }
  void setFont(const QFont& font);
  int minMinutesDigits() const { return minMinutesDigits_; }
  // At least 1.
  void setMinMinutesDigits(int digits);
  double maxRefreshHz() const { return maxRefreshHz_; }
  // Finite and above 0; anything else is refused.
  void setMaxRefreshHz(double hz);
  bool isPlaying() const { return playing_; }
  bool countsBars() const { return countsBars_; }
  void setCountsBars(bool counts);
  Format format() const { return format_; }
  // Rebuilds the cells for the other number of fraction digits and renders without a roll.
  void setFormat(Format format);

  // Renders the current time now, rolling the digits that changed.
  Q_INVOKABLE void refresh();
  // Renders so far, for tests and the bench.
  int renderCount() const { return renders_; }
  // Digit cells in the three groups, and one glyph's size in points.
  int digitCount() const;
  QSizeF glyphSize() const { return glyph_; }

 signals:
  void modelChanged();
  void textChanged();
  void appearanceChanged();
  void playingChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  struct Column {
    int value = -1;
    int outgoing = -1;
    std::optional<platform::Clock::TimePoint> rollStart;
  };
  // The digits shown now, the clock's or the musical position's, in storage kept from render to
  // render: a tick allocates nothing once the readout has been as wide.
  struct Digits {
    TimecodeReadoutModel clock;
    MusicalReadoutModel musical;
    const std::vector<int>& left() const;
    const std::vector<int>& middle() const;
    const std::vector<int>& right() const;
    bool isMusical = false;
  };

  void readDigits();
  void render(bool animated);
  void rebuild();
  void measure();
  void tick();
  void syncFromModel();
  bool isRolling(platform::Clock::TimePoint now) const;
  CellPlacement placementOf(const Column& column, double cellHeight, platform::Clock::TimePoint now) const;
  QString separator(bool left) const;

  QPointer<QObject> model_;
  QMetaObject::Connection modelConnection_;
  std::function<double()> time_;
  const platform::Clock* clock_ = nullptr;
  MainLoop* loop_ = nullptr;
  std::optional<Tempo> tempo_;
  bool playing_ = false;
  std::unique_ptr<PlayheadDriving> driver_;
  std::optional<platform::Clock::TimePoint> lastRender_;
  double maxRefreshHz_ = kDefaultMaxRefreshHz;
  int minMinutesDigits_ = 2;
  bool countsBars_ = true;
  Format format_ = Centiseconds;
  QColor color_ = Qt::white;
  QFont font_;
  QSizeF glyph_;
  double leftSeparatorWidth_ = 0;
  double rightSeparatorWidth_ = 0;
  std::vector<Column> left_;
  std::vector<Column> middle_;
  std::vector<Column> right_;
  // Bumped whenever the cells or the glyphs change, so the scene graph rebuilds its nodes.
  int generation_ = 0;
  int renders_ = 0;
  Digits digits_;
  QString text_;
};

}  // namespace orvin::editor

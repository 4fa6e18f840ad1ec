// ControlDelay: a view's wait of `seconds` on its panel's clock, tied to a key: it starts when the
// item is created and whenever `key` changes (the previous wait is cancelled), and sets `elapsed`
// once a wait ran its full length without a change of key. A change of key clears `elapsed` at
// once. The progress header keys its late explanation by the phase; the toast keys its leaving by
// the message. While `running` is false nothing waits and `elapsed` stays false. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace orvin2 {

class ControlClock;

class ControlDelay : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QObject* clock READ clock WRITE setClock NOTIFY clockChanged)
  Q_PROPERTY(double seconds READ seconds WRITE setSeconds NOTIFY secondsChanged)
  Q_PROPERTY(QVariant key READ key WRITE setKey NOTIFY keyChanged)
  Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
  Q_PROPERTY(bool elapsed READ elapsed NOTIFY elapsedChanged)

 public:
  explicit ControlDelay(QObject* parent = nullptr);
  ~ControlDelay() override;

  void classBegin() override {}
  void componentComplete() override;

  QObject* clock() const;
  void setClock(QObject* clock);
  double seconds() const { return seconds_; }
  void setSeconds(double seconds);
  QVariant key() const { return key_; }
  void setKey(const QVariant& key);
  bool running() const { return running_; }
  void setRunning(bool running);
  bool elapsed() const { return elapsed_; }

 signals:
  void clockChanged();
  void secondsChanged();
  void keyChanged();
  void runningChanged();
  void elapsedChanged();

 private:
  void restart();
  void cancel();
  void setElapsed(bool elapsed);
  ControlClock& activeClock() const;

  QPointer<ControlClock> clock_;
  QPointer<ControlClock> timersClock_;  // the clock `timer_` runs on
  double seconds_ = 0;
  QVariant key_;
  bool running_ = true;
  bool elapsed_ = false;
  bool complete_ = false;
  std::uint64_t timer_ = 0;
};

}  // namespace orvin2

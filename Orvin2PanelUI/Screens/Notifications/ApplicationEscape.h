// ApplicationEscape: Escape pressed in any window of the host application, taken while `enabled`
// holds: `pressed` is emitted and neither the window nor a shortcut of it gets the key. The
// notification pop-up closes on it wherever the user is typing. GUI thread.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvin2 {

class ApplicationEscape : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

 public:
  explicit ApplicationEscape(QObject* parent = nullptr);
  ~ApplicationEscape() override;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

 signals:
  void enabledChanged();
  void pressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool enabled_ = false;
};

}  // namespace orvin2

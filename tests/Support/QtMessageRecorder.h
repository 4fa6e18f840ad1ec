// Records the Qt messages (qWarning and the like, among them the QML engine's binding loop and
// type errors) printed while it lives, so that a view test can fail on a warning its views print.
// Messages still go on to the handler installed before. One at a time, made and destroyed on the
// GUI thread; messages from other threads are recorded too (under a lock).
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace testsupport {

class QtMessageRecorder {
 public:
  QtMessageRecorder() {
    current() = this;
    previous_ = qInstallMessageHandler(&QtMessageRecorder::handle);
  }
  ~QtMessageRecorder() {
    qInstallMessageHandler(previous_);
    current() = nullptr;
  }
  QtMessageRecorder(const QtMessageRecorder&) = delete;
  QtMessageRecorder& operator=(const QtMessageRecorder&) = delete;

  // The messages so far that contain `text`.
  QStringList containing(const QString& text) const {
    std::lock_guard lock(mutex_);
    return messages_.filter(text);
  }

 private:
  static QtMessageRecorder*& current() {
    static QtMessageRecorder* recorder = nullptr;
    return recorder;
  }
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QtMessageRecorder* recorder = current();
    if (recorder == nullptr) return;
    {
      std::lock_guard lock(recorder->mutex_);
      recorder->messages_.push_back(message);
    }
    if (recorder->previous_ != nullptr) recorder->previous_(type, context, message);
  }

  QtMessageHandler previous_ = nullptr;
  mutable std::mutex mutex_;
  QStringList messages_;
};

}  // namespace testsupport

// KeptAsideNotice: tells the user, once, what the panel's stores could not read and where each kept
// its copy (platform::KeptAside).
//
// Every store that finds its file (or a value of the settings) damaged keeps a copy before it
// starts afresh and reports it. This object, one per process, takes those reports as they come
// and presents them in one card: the title names what could not be read ("Orvin 2 couldn't read
// your settings and your recent sessions"), the message says what became of it, and the detail
// lists each copy's place, one per line (its path, or for a value kept inside the settings file its
// key and that file), for the user to select and copy. Dismissing the card forgets what it showed;
// reports that arrive while it shows join it. A copy is reported only when it is made, so the next
// start, which finds the copy there, tells nothing more.
//
// Lives on the Qt GUI thread; reports made on other threads are taken on it.
#pragma once

#include <QObject>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Defaults/KeptAside.h"

namespace orvin2 {

class KeptAsideNotice final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isPresented READ isPresented NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString detail READ detail NOTIFY changed)

 public:
  static constexpr std::string_view kTitleOpening = "Orvin 2 couldn't read ";
  static constexpr std::string_view kMessage =
      "Orvin 2 went on with its defaults and kept the damaged copy here:";
  static constexpr std::string_view kMessageForSeveral =
      "Orvin 2 went on with its defaults and kept the damaged copies here:";
  // A defaults document's subject: the product's settings suite, or another domain of the panel's.
  static constexpr std::string_view kSettingsSubject = "your settings";
  static constexpr std::string_view kPreferencesSubject = "the panel's preferences";

  // `settingsDomain` names the product's settings suite, whose document is "your settings".
  // Takes the reports already made, then each one as it is made.
  explicit KeptAsideNotice(std::string settingsDomain, QObject* parent = nullptr);
  ~KeptAsideNotice() override;

  KeptAsideNotice(const KeptAsideNotice&) = delete;
  KeptAsideNotice& operator=(const KeptAsideNotice&) = delete;

  bool isPresented() const { return !shown_.empty(); }
  QString title() const;
  QString message() const;
  QString detail() const;

  // The user read the card: it closes and what it showed is forgotten.
  Q_INVOKABLE void dismiss();
  // Takes the reports made since the last look.
  void collect();

  // What `kept` says could not be read ("your recent sessions").
  std::string subjectOf(const platform::KeptAside::Kept& kept) const;
  // Where its copy is: the copy's path, or "“<key>” in <document>" for a value kept in a document.
  static std::string placeOf(const platform::KeptAside::Kept& kept);

 signals:
  void changed();

 private:
  const std::string settingsDomain_;
  std::vector<platform::KeptAside::Kept> shown_;
};

}  // namespace orvin2

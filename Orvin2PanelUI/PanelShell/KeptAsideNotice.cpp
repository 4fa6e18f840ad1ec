#include "Orvin2PanelUI/PanelShell/KeptAsideNotice.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

KeptAsideNotice::KeptAsideNotice(std::string settingsDomain, QObject* parent)
    : QObject(parent), settingsDomain_(std::move(settingsDomain)) {
  // A store may keep its copy on any thread; the card takes it on this object's.
  platform::KeptAside::onReport([self = QPointer<KeptAsideNotice>(this)] {
    QMetaObject::invokeMethod(
        self.data(), [self] { if (self) self->collect(); }, Qt::QueuedConnection);
  });
  collect();
}

KeptAsideNotice::~KeptAsideNotice() { platform::KeptAside::onReport({}); }

void KeptAsideNotice::collect() {
  std::vector<platform::KeptAside::Kept> reported = platform::KeptAside::takeReported();
  if (reported.empty()) return;
  for (platform::KeptAside::Kept& kept : reported) {
    Log::general().notice("the user is told that {} could not be read (kept as {})", subjectOf(kept), placeOf(kept));
    if (std::find(shown_.begin(), shown_.end(), kept) == shown_.end()) shown_.push_back(std::move(kept));
  }
  emit changed();
}

void KeptAsideNotice::dismiss() {
  if (shown_.empty()) return;
  shown_.clear();
  emit changed();
}

std::string KeptAsideNotice::subjectOf(const platform::KeptAside::Kept& kept) const {
  if (!kept.subject.empty()) return kept.subject;
  return kept.original.filename() == settingsDomain_ + ".json" ? std::string(kSettingsSubject)
                                                                : std::string(kPreferencesSubject);
}

std::string KeptAsideNotice::placeOf(const platform::KeptAside::Kept& kept) {
  if (kept.key.empty()) return kept.copy.string();
  return "\u201c" + kept.key + "\u201d in " + kept.copy.string();
}

QString KeptAsideNotice::title() const {
  std::vector<std::string> subjects;
  for (const platform::KeptAside::Kept& kept : shown_) {
    std::string subject = subjectOf(kept);
    if (std::find(subjects.begin(), subjects.end(), subject) == subjects.end()) subjects.push_back(std::move(subject));
  }
  if (subjects.empty()) return {};
  std::string joined;
  for (std::size_t index = 0; index < subjects.size(); ++index) {
    if (index > 0) joined += index + 1 == subjects.size() ? " and " : ", ";
    joined += subjects[index];
  }
  return QString::fromStdString(std::string(kTitleOpening) + joined);
}

QString KeptAsideNotice::message() const {
  if (shown_.empty()) return {};
  return QString::fromUtf8(shown_.size() == 1 ? kMessage.data() : kMessageForSeveral.data());
}

QString KeptAsideNotice::detail() const {
  std::string lines;
  for (const platform::KeptAside::Kept& kept : shown_) {
    if (!lines.empty()) lines += '\n';
    lines += placeOf(kept);
  }
  return QString::fromStdString(lines);
}

}  // namespace orvin2

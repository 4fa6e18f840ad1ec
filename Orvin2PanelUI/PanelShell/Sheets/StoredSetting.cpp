/*
 * Mirrors one key of a settings suite in value_, typed after the default value. Changes of suite,
 * key, default or value, and writes reported by the store's observer, all end in reread(), which
 * alone updates value_ and emits valueChanged(). If the suite cannot be opened, defaults_ stays
 * null and written values live in inMemory_ instead.
 */
#include "Orvin2PanelUI/PanelShell/Sheets/StoredSetting.h"

#include <QMetaObject>
#include <QPointer>

#include <exception>
#include <string>
#include <utility>

#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {
namespace {

const platform::Logger& settingsLog() {
  static const platform::Logger logger("com.varda.Orvin2", "settings");
  return logger;
}

// `kind` picks the stored type, not the value: the text "12" with an integer kind is stored as the
// integer 12. Kinds not listed are stored as text.
platform::Value storedForm(const QVariant& value, const QVariant& kind) {
  switch (kind.typeId()) {
    case QMetaType::Bool:
      return platform::Value(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
      return platform::Value(value.toLongLong());
    case QMetaType::Double:
      return platform::Value(value.toDouble());
    default:
      return platform::Value(value.toString().toStdString());
  }
}

}  // namespace

// Only names the suite; the store itself is opened by the first key or by a change of suite.
StoredSetting::StoredSetting(QObject* parent)
    : QObject(parent), suite_(QString::fromStdString(Orvin2Panel::identity().preferencesDomain())) {}

StoredSetting::~StoredSetting() = default;

void StoredSetting::setSuite(const QString& suite) {
  // An empty name stands for the panel's own preferences domain, and the comparison uses the
  // resolved name.
  const QString named = suite.isEmpty() ? QString::fromStdString(Orvin2Panel::identity().preferencesDomain()) : suite;
  if (suite_ == named) return;
  suite_ = named;
  open();
  emit suiteChanged();
}

void StoredSetting::setKey(const QString& key) {
  if (key_ == key) return;
  key_ = key;
  // Opens the store on first use, and tries again after an earlier failure, which also leaves
  // defaults_ null.
  if (!defaults_) open();
  reread();
  emit keyChanged();
}

void StoredSetting::setDefaultValue(const QVariant& value) {
  if (defaultValue_ == value) return;
  defaultValue_ = value;
  // The default also sets the type a stored value is read in, so value_ can change even when the
  // key is stored.
  reread();
  emit defaultValueChanged();
}

void StoredSetting::setValue(const QVariant& value) {
  if (key_.isEmpty()) return;
  if (!defaults_) {
    inMemory_ = value;
    reread();
    return;
  }
  // The default's type wins over the written value's, which keeps the stored form in line with
  // what read() asks for.
  defaults_->set(key_.toStdString(), storedForm(value, defaultValue_.isValid() ? defaultValue_ : value));
  // The observer re-reads on a later turn; the writer sees its own value at once.
  reread();
}

void StoredSetting::open() {
  // The observation ends before the store it watches is released.
  writes_.cancel();
  defaults_.reset();
  try {
    defaults_ = std::make_unique<platform::Defaults>(suite_.toStdString());
  } catch (const std::exception& error) {
    settingsLog().error("Settings suite {} cannot be opened ({}); its settings are kept in memory", suite_.toStdString(),
                        error.what());
    reread();
    return;
  }
  // The callback ignores which key was written and only queues a reread(), which stays silent if
  // this key's value is unchanged. The QPointer is checked again on that later turn, as the
  // setting may be gone by then.
  writes_ = defaults_->observe([self = QPointer<StoredSetting>(this)](const std::string&) {
    QMetaObject::invokeMethod(
        self,
        [self] {
          if (self != nullptr) self->reread();
        },
        Qt::QueuedConnection);
  });
  reread();
}

QVariant StoredSetting::read() const {
  if (key_.isEmpty()) return defaultValue_;
  if (!defaults_) return inMemory_.value_or(defaultValue_);
  const std::string key = key_.toStdString();
  // Asked first so that a missing key gives the default, not whatever a typed getter returns for
  // it.
  if (!defaults_->object(key)) return defaultValue_;
  switch (defaultValue_.typeId()) {
    case QMetaType::Bool:
      return defaults_->boolValue(key);
    case QMetaType::Int:
    case QMetaType::LongLong:
      return QVariant::fromValue(static_cast<qlonglong>(defaults_->integer(key)));
    case QMetaType::Double:
      return defaults_->doubleValue(key);
    default:
      return QString::fromStdString(defaults_->string(key).value_or(std::string()));
  }
}

void StoredSetting::reread() {
  const QVariant now = read();
  // QVariant can call numbers of different types equal, so the type is compared too: a default of
  // int 5 followed by a stored 5, read as a qlonglong, still counts as a change.
  if (now == value_ && now.typeId() == value_.typeId()) return;
  value_ = now;
  emit valueChanged();
}

}  // namespace orvin2

// StoredSetting: one stored setting for the views, read and written by key in a defaults suite, and
// followed: a write anywhere in the process (another view, another panel, a service) reaches every
// StoredSetting of that key, which then publishes the new value.
//
// The value's kind is the default value's: a Boolean, whole-number, real or text default reads the
// stored value as that kind (Platform/Defaults converts between kinds); a missing key reads as the
// default. The suite is the panel's own preferences domain unless a view names another (an empty
// name is the panel's own); the views name their panel's settings domain (`panel.settingsDomain`). When the
// suite cannot be opened the setting lives in memory only, for as long as the object, and that is
// logged.
//
// GUI thread only; the suite's observers run on the writer's thread and post to this object's.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

class StoredSetting : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString suite READ suite WRITE setSuite NOTIFY suiteChanged)
  Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
  Q_PROPERTY(QVariant defaultValue READ defaultValue WRITE setDefaultValue NOTIFY defaultValueChanged)
  Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)

 public:
  explicit StoredSetting(QObject* parent = nullptr);
  ~StoredSetting() override;

  QString suite() const { return suite_; }
  void setSuite(const QString& suite);
  QString key() const { return key_; }
  void setKey(const QString& key);
  QVariant defaultValue() const { return defaultValue_; }
  void setDefaultValue(const QVariant& value);
  QVariant value() const { return value_; }
  // Stores `value` under the key, as the default value's kind.
  void setValue(const QVariant& value);

 signals:
  void suiteChanged();
  void keyChanged();
  void defaultValueChanged();
  void valueChanged();

 private:
  void open();
  void reread();
  QVariant read() const;

  QString suite_;
  QString key_;
  QVariant defaultValue_;
  QVariant value_;
  std::optional<QVariant> inMemory_;
  std::unique_ptr<platform::Defaults> defaults_;
  // Last member: cancelled first.
  platform::Defaults::Observation writes_;
};

}  // namespace orvin2

// PrintDraft: the print editor's draft as the views see it: the draft's fields (PrintDraftFields)
// published to QML as read-only gadget properties. Views never write it; they call the mutators of
// PrintDraftStore, which hold the one draft of the editor.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include "Orvin2PanelUI/Screens/Export/PrintDraftFields.h"

namespace orvin2 {

struct PrintDraft : PrintDraftFields {
  Q_GADGET
  Q_PROPERTY(QString name READ qmlName)
  Q_PROPERTY(QStringList trackNames READ qmlTrackNames)
  Q_PROPERTY(QStringList categoryIDs READ qmlCategoryIDs)
  Q_PROPERTY(int layout READ qmlLayout)
  Q_PROPERTY(bool mute READ qmlMute)
  Q_PROPERTY(bool addToFavorites READ qmlAddToFavorites)
  Q_PROPERTY(bool isWholeMix READ qmlIsWholeMix)
  Q_PROPERTY(int formatOverrideCount READ qmlFormatOverrideCount)

 public:
  PrintDraft() = default;
  explicit PrintDraft(PrintDraftFields fields) : PrintDraftFields(std::move(fields)) {}

  QString qmlName() const { return QString::fromStdString(name); }
  QStringList qmlTrackNames() const;
  QStringList qmlCategoryIDs() const;
  int qmlLayout() const { return static_cast<int>(layout); }
  bool qmlMute() const { return mode == Mode::mute; }
  bool qmlAddToFavorites() const { return addToFavorites; }
  bool qmlIsWholeMix() const { return isWholeMix; }
  int qmlFormatOverrideCount() const { return formatOverrides ? static_cast<int>(formatOverrides->size()) : 0; }
};

}  // namespace orvin2

Q_DECLARE_METATYPE(orvin2::PrintDraft)

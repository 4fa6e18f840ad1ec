// RoutingPickerKit: the routing pickers' rules as the views call them: the destination field's text
// and tag, the template-track and track-preset pickers' options, tags and text choice, and the
// routing folder picker's title, search and toggling.
//
// One instance per QML engine (a singleton of the panel's QML module); stateless. Routes are maps as
// RouteValues describes. GUI thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orvin2 {

class RoutingPickerKit : public QObject {
  Q_OBJECT

 public:
  explicit RoutingPickerKit(QObject* parent = nullptr) : QObject(parent) {}

  // The field's text for `route`: its cleaned name, or "None".
  Q_INVOKABLE QString valueTitle(const QVariant& route) const;
  // The tag shown after the field's value; empty when none.
  Q_INVOKABLE QString valueTag(const QVariant& route, const QVariant& tags) const;

  // Template tracks ({"name", "kind": "audio"/"aux"/"vca"}) or presets ({"name", "folder"}) as the
  // route destination picker offers them, tags them and reads and writes the text choice.
  Q_INVOKABLE QVariantList namedOptions(const QVariant& items) const;
  Q_INVOKABLE QVariantMap templateTrackTags(const QVariant& tracks) const;
  Q_INVOKABLE QVariantMap trackPresetTags(const QVariant& presets) const;
  Q_INVOKABLE QVariant namedRoute(const QString& chosen, const QVariant& items) const;
  Q_INVOKABLE QString storedText(const QVariant& picked) const;

  Q_INVOKABLE QString folderTitle(const QVariant& selection) const;
  Q_INVOKABLE QStringList filteredFolders(const QVariant& options, const QString& query) const;
  Q_INVOKABLE QStringList togglingFolder(const QString& name, const QVariant& selection, const QVariant& options) const;
  Q_INVOKABLE QString folderHint(const QVariant& options) const;
};

}  // namespace orvin2

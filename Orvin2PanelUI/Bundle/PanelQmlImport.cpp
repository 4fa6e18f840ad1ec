// The panel's views are a static QML module linked into this image: importing its plug-in here
// registers it with Qt, so the engine of every panel view finds "Orvin2.Panel".
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Orvin2PanelQmlPlugin)

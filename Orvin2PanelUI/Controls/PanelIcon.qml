import QtQuick
import Orvin2.Panel

// One of the panel's own icons, named after the symbol the views ask for.
Image {
    property string symbol
    property int size: 16

    // Resolved against this file, where the icons lie, not against the view that places the icon.
    source: symbol.length > 0 ? Qt.resolvedUrl("icons/" + symbol + ".svg") : ""
    sourceSize.width: size
    sourceSize.height: size
    width: size
    height: size
    fillMode: Image.PreserveAspectFit
}

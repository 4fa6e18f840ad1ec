import QtQuick
import Orvin2.Panel

// One of the panel's own icons, named after the symbol the views ask for. Given a `color`, the
// symbol is drawn in it (its knockout marks cut out); left transparent, the icon keeps the colours
// of its own drawing.
Image {
    id: icon
    property string symbol
    property int size: 16
    property color color: "transparent"
    readonly property bool tinted: color.a > 0
    // Resolved against this file, where the icons lie, not against the view that places the icon.
    readonly property url symbolSource: symbol.length > 0 ? Qt.resolvedUrl("icons/" + symbol + ".svg") : ""

    source: tinted ? "" : symbolSource
    sourceSize.width: size
    sourceSize.height: size
    width: size
    height: size
    fillMode: Image.PreserveAspectFit

    TintedSymbolItem {
        anchors.fill: parent
        visible: icon.tinted
        source: icon.tinted ? icon.symbolSource : ""
        color: icon.color
    }
}

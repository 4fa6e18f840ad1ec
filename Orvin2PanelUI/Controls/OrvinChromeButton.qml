import QtQuick
import Orvin2.Panel

// The quiet look of the panel's pop-up menus and small tool buttons: the label on a rounded
// rectangle (radius 6) of faint white, a little stronger while pressed; half opaque when disabled.
// The label is centred, or with `leading` at the leading edge of a button made wider than it.
Rectangle {
    id: button
    property QtObject theme
    property string text
    property string symbol
    // The symbol's colour; transparent keeps the icon's own.
    property color symbolColor: "transparent"
    readonly property bool pressed: tap.pressed
    property bool leading: false
    default property alias content: row.data
    signal clicked()

    implicitWidth: row.implicitWidth + 18
    implicitHeight: Math.max(22, row.implicitHeight)
    radius: 6
    color: Qt.rgba(1, 1, 1, tap.pressed ? 0.16 : 0.10)
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) button.clicked()

    Row {
        id: row
        anchors.centerIn: button.leading ? undefined : parent
        anchors.left: button.leading ? parent.left : undefined
        anchors.leftMargin: 9
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        PanelIcon {
            visible: button.symbol.length > 0
            symbol: button.symbol
            color: button.symbolColor
            anchors.verticalCenter: parent.verticalCenter
        }
        PanelLabel {
            visible: button.text.length > 0
            theme: button.theme
            text: button.text
            wrapMode: Text.NoWrap
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    TapHandler {
        id: tap
        onTapped: button.clicked()
    }
}

import QtQuick

// The panel's call-to-action button: the accent fill when primary, a quiet fill otherwise.
Rectangle {
    id: button
    property QtObject theme
    property string text
    property bool primary: true
    signal clicked()

    implicitWidth: label.implicitWidth + 32
    implicitHeight: 34
    radius: 9
    color: primary ? (theme ? theme.accent : "#ff5e27") : (theme ? theme.tertiaryFill : "#33ffffff")
    opacity: tap.pressed ? 0.8 : 1
    Accessible.role: Accessible.Button
    Accessible.name: text

    PanelLabel {
        id: label
        theme: button.theme
        anchors.centerIn: parent
        text: button.text
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: "white"
        wrapMode: Text.NoWrap
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        onTapped: button.clicked()
    }
}

import QtQuick
import Orvin2.Panel

// The panel's call-to-action button: a capsule filled with the accent and white text when primary
// and enabled, else the neutral fill (a disabled primary button keeps its white text on it), in a
// regular or a compact size. 0.8 opaque while pressed, half opaque when disabled; no hover look.
Rectangle {
    id: button
    property QtObject theme
    property string text
    property bool primary: true
    property bool compact: false
    readonly property bool pressed: tap.pressed
    signal clicked()

    readonly property color primaryText: theme ? theme.primaryText : "white"
    implicitWidth: label.implicitWidth + 2 * (compact ? 12 : 16)
    implicitHeight: Math.max(compact ? 22 : 28, label.implicitHeight)
    radius: height / 2
    color: primary && enabled ? (theme ? theme.accent : "#ff6b3d")
                              : Qt.rgba(primaryText.r, primaryText.g, primaryText.b, 0.08)
    opacity: tap.pressed ? 0.8 : (enabled ? 1 : 0.5)
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) button.clicked()

    PanelLabel {
        id: label
        theme: button.theme
        anchors.centerIn: parent
        text: button.text
        color: button.primary ? "white" : button.primaryText
        wrapMode: Text.NoWrap
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        id: tap
        // The button keeps its press to itself: a press on a card's button that closes the card must
        // not also reach a control the card covered.
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: button.clicked()
    }
}

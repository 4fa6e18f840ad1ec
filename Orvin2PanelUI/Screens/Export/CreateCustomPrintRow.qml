import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The dashed "Create Custom Print" button that ends the custom prints and the empty list: the
// "plus.circle" symbol and the label, both in the accent while the pointer is over the row; and the
// small "info.circle" button after the label, in the accent while its note about the global print
// shortcuts is open.
Item {
    id: row
    objectName: "CreateCustomPrintRow"
    OnboardingAnchor.id: "exportCreatePrint"
    property QtObject theme
    // The prints list (PrintsListScreen), which reads the shortcut bindings in force.
    property QtObject screen
    property bool isHover: false
    property bool showsShortcutsNote: false
    signal create()

    Accessible.role: Accessible.Button
    Accessible.name: "Create Custom Print"

    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color secondaryColor: theme ? theme.secondaryText : "#99ffffff"
    implicitHeight: label.implicitHeight + 18
    height: implicitHeight

    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.RoundedRect
        cornerRadius: 7
        color: row.isHover ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
        MicroFeedbackBehavior on color { reduceMotion: row.theme !== null && row.theme.reduceMotion }
    }
    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.RoundedRect
        cornerRadius: 7
        color: row.secondaryColor
        lineWidth: 1
        dash: [3, 5]
    }
    Row {
        id: label
        anchors.centerIn: parent
        spacing: 3
        Item {
            width: 22
            height: title.height
            PanelIcon {
                objectName: "createCustomPrintSymbol"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "plus.circle"
                size: 13
                color: row.isHover ? row.accent : row.secondaryColor
                MicroFeedbackBehavior on color { reduceMotion: row.theme !== null && row.theme.reduceMotion }
            }
        }
        PanelLabel {
            id: title
            objectName: "createCustomPrintLabel"
            theme: row.theme
            wrapMode: Text.NoWrap
            font.pixelSize: 12
            font.weight: Font.Medium
            text: "Create Custom Print"
            color: row.isHover ? row.accent : row.secondaryColor
            MicroFeedbackBehavior on color { reduceMotion: row.theme !== null && row.theme.reduceMotion }
        }
    }
    MouseArea {
        objectName: "createCustomPrintArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onContainsMouseChanged: row.isHover = containsMouse
        onClicked: row.create()
    }
    // The info button, 5 points after the label's end.
    Item {
        objectName: "shortcutsInfoButton"
        OnboardingAnchor.id: "exportCreatePrintInfo"
        x: label.x + label.width + 5
        width: 20
        height: 20
        anchors.verticalCenter: parent.verticalCenter
        Accessible.role: Accessible.Button
        Accessible.name: "Global print shortcuts"
        PanelIcon {
            objectName: "shortcutsInfoSymbol"
            anchors.centerIn: parent
            symbol: "info.circle"
            size: 13
            color: row.showsShortcutsNote ? row.accent : row.secondaryColor
        }
        ToolTip.visible: infoArea.containsMouse && !row.showsShortcutsNote
        ToolTip.text: "Global print shortcuts"
        MouseArea {
            id: infoArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: row.showsShortcutsNote = !row.showsShortcutsNote
        }
        // The note hangs below the button; only where the window leaves it no room there does it
        // open above instead, so that it is never cut off.
        Popup {
            id: note
            objectName: "shortcutsNote"
            visible: row.showsShortcutsNote
            // A press on the button itself is left to the button, which closes the note: closing on
            // that press too would have its click open the note again.
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            onClosed: row.showsShortcutsNote = false
            readonly property real below: parent.height + 6
            // Looked at again each time the note opens and as it takes its height.
            readonly property bool fitsBelow: {
                const window = parent.Window.window
                if (!visible || !window) return true
                return parent.mapToItem(null, 0, below).y + height <= window.height
            }
            y: fitsBelow ? below : -height - 6
            x: -width / 2 + 10
            width: 268
            padding: 14
            background: Rectangle { radius: 10; color: "#1e1e1e"; border.color: "#33ffffff" }
            contentItem: Column {
                spacing: 8
                PanelLabel {
                    theme: row.theme
                    width: 240
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    text: "Print without coming back here"
                }
                Column {
                    spacing: 4
                    Repeater {
                        // Read each time the note opens, so a binding changed in the settings shows.
                        model: row.showsShortcutsNote && row.screen ? row.screen.shortcutNotes() : []
                        delegate: Row {
                            required property var modelData
                            objectName: "shortcutNote:" + modelData.title
                            spacing: 6
                            PanelLabel {
                                objectName: "shortcutKeys"
                                theme: row.theme
                                text: modelData.keys.length > 0 ? modelData.keys : "\u2014"
                                font.pixelSize: 10
                                color: row.accent
                            }
                            PanelLabel { theme: row.theme; text: modelData.title; font.pixelSize: 11; wrapMode: Text.NoWrap }
                        }
                    }
                }
                PanelLabel {
                    theme: row.theme
                    secondary: true
                    width: 240
                    font.pixelSize: 11
                    text: "Set the keys in Settings \u25B8 Shortcuts."
                }
            }
        }
    }
}

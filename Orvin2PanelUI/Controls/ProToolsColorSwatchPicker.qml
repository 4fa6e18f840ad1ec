import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The compact control that picks a category's Pro Tools track colour: a capsule in the current
// colour; a click opens the palette below it (read afresh at every opening), with "None" and
// "Default" beneath. A pick writes `argb` (a packed ARGB word) and closes; nothing else writes it.
// The cell holding exactly the current colour (alpha included) is marked in the accent.
Item {
    id: picker
    property QtObject theme
    property real argb: 0
    // The defaults domain whose stored palette to show; the process's standard domain when empty.
    property string paletteDomain
    readonly property bool isPresented: popover.opened
    property var rows: []

    function colorOf(word) {
        const value = Number(word) >>> 0
        return Qt.rgba(((value >>> 16) & 255) / 255, ((value >>> 8) & 255) / 255, (value & 255) / 255,
                       ((value >>> 24) & 255) / 255)
    }
    function pick(word) {
        picker.argb = Number(word) >>> 0
        popover.close()
    }
    function present() {
        picker.rows = ControlRules.swatchRows(picker.paletteDomain)
        popover.open()
    }

    implicitWidth: 34
    implicitHeight: 22
    readonly property color primaryText: theme ? theme.primaryText : "white"
    ToolTip.text: "Category colour, Pro Tools palette"
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    Accessible.role: Accessible.Button
    Accessible.name: "Category colour, Pro Tools palette"

    SurfaceShapeItem {
        objectName: "swatchTrigger"
        anchors.fill: parent
        kind: SurfaceShapeItem.Capsule
        color: picker.colorOf(picker.argb)
    }
    SurfaceShapeItem {
        anchors.fill: parent
        kind: SurfaceShapeItem.Capsule
        color: Qt.rgba(picker.primaryText.r, picker.primaryText.g, picker.primaryText.b, 0.15)
        lineWidth: 1
    }
    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: picker.present()
    }

    Popup {
        id: popover
        objectName: "swatchPopover"
        y: picker.height + 4
        padding: 12
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle {
            radius: 10
            color: picker.theme ? picker.theme.settingsSurface : "#2a2a2a"
            border.color: picker.theme ? picker.theme.divider : "#444444"
        }
        contentItem: Column {
            spacing: 10
            Column {
                spacing: 3
                Repeater {
                    model: picker.rows
                    delegate: Row {
                        required property var modelData
                        spacing: 3
                        Repeater {
                            model: parent.modelData
                            delegate: Item {
                                required property var modelData
                                readonly property bool marked: (Number(modelData.argb) >>> 0) === (Number(picker.argb) >>> 0)
                                objectName: "swatch:" + modelData.name
                                width: 15
                                height: 15
                                Accessible.role: Accessible.Button
                                Accessible.name: "Palette colour " + modelData.name
                                Accessible.selected: marked
                                ToolTip.text: modelData.name
                                ToolTip.visible: swatchHover.hovered
                                ToolTip.delay: 600
                                HoverHandler { id: swatchHover }
                                SurfaceShapeItem {
                                    anchors.fill: parent
                                    kind: SurfaceShapeItem.RoundedRect
                                    cornerRadius: 2
                                    color: picker.colorOf(parent.modelData.argb)
                                }
                                SurfaceShapeItem {
                                    anchors.fill: parent
                                    kind: SurfaceShapeItem.RoundedRect
                                    cornerRadius: 2
                                    lineWidth: parent.marked ? 2 : 1
                                    color: parent.marked ? (picker.theme ? picker.theme.accent : "#ff6b3d")
                                                         : Qt.rgba(picker.primaryText.r, picker.primaryText.g,
                                                                   picker.primaryText.b, 0.12)
                                }
                                TapHandler {
                                    onTapped: picker.pick(parent.modelData.argb)
                                }
                            }
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: picker.theme ? picker.theme.divider : "#444444"
            }
            Row {
                spacing: 8
                OrvinChromeButton {
                    objectName: "swatchNone"
                    theme: picker.theme
                    text: "None"
                    ToolTip.text: "Pro Tools' None colour"
                    ToolTip.visible: noneHover.hovered
                    ToolTip.delay: 600
                    HoverHandler { id: noneHover }
                    onClicked: picker.pick(ControlRules.noneArgb())
                }
                OrvinChromeButton {
                    objectName: "swatchDefault"
                    theme: picker.theme
                    text: "Default"
                    ToolTip.text: "Pro Tools' default track colour"
                    ToolTip.visible: defaultHover.hovered
                    ToolTip.delay: 600
                    HoverHandler { id: defaultHover }
                    onClicked: picker.pick(ControlRules.defaultArgb())
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import OrvinEditor.ControlBar
import OrvinEditor.Timeline

// A control bar menu drawn as a borderless button: its label, and on a click the list of
// `choices` with a checkmark at `checkedIndex`; choosing one announces its index. Assistive tools
// hear `help` as its name and `value` (what it is set to) as its value.
AbstractButton {
    id: menuButton
    property string label
    property string help
    property string value
    property var choices: []
    property int checkedIndex: -1
    property color foreground: "#f2f2f5"
    signal chosen(int index)

    text: label
    implicitHeight: 24
    focusPolicy: Qt.NoFocus
    Accessible.name: help
    AccessibleExtras {
        target: menuButton
        value: menuButton.value
    }
    ToolTip.visible: hover.hovered && help.length > 0
    ToolTip.delay: 800
    ToolTip.text: help
    contentItem: Text {
        text: menuButton.label
        color: menuButton.foreground
        font.pixelSize: 11
        font.weight: Font.DemiBold
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }
    background: Item {}
    onClicked: menu.popup(menuButton, 0, menuButton.height)

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    EditorMenu {
        id: menu
        objectName: menuButton.objectName + "Menu"
    }
    Instantiator {
        model: menuButton.choices
        delegate: MenuItem {
            required property int index
            required property string modelData
            objectName: menuButton.objectName + "Choice:" + modelData
            text: modelData
            checkable: true
            checked: index === menuButton.checkedIndex
            onTriggered: {
                menuButton.chosen(index)
                checked = Qt.binding(() => index === menuButton.checkedIndex)  // the click toggled it
            }
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}

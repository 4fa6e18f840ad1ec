import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Orvin2.Panel

// The pop-up look put around a picker the caller has built: the caller's entries (menu items it
// has tied to its own selection, checking the current one) become the menu's content, shown
// directly in it, and `current` (the current value's name) is shown on the quiet chrome button
// with an up-down chevron. Unlike PanelPopUp it sets no accessible name, and it keeps its ideal
// size: a layout neither stretches nor shrinks it.
OrvinChromeButton {
    id: popUp
    objectName: "panelPopUpPicker"
    property string current
    default property alias entries: menu.contentData
    readonly property alias menu: menu

    width: implicitWidth
    height: implicitHeight
    Layout.fillWidth: false
    Layout.fillHeight: false
    Layout.minimumWidth: implicitWidth
    Layout.maximumWidth: implicitWidth
    Layout.minimumHeight: implicitHeight
    Layout.maximumHeight: implicitHeight
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: ""
    onClicked: menu.popup(popUp, 0, popUp.height)

    content: [
        PanelLabel {
            theme: popUp.theme
            wrapMode: Text.NoWrap
            text: popUp.current
            anchors.verticalCenter: parent.verticalCenter
        },
        PanelLabel {
            theme: popUp.theme
            secondary: true
            font.pixelSize: 9
            font.weight: Font.DemiBold
            text: "\u2195"
            anchors.verticalCenter: parent.verticalCenter
        },
        PanelMenu {
            theme: popUp.theme
            id: menu
            objectName: "popUpPickerMenu"
        }
    ]
}

import QtQuick
import QtQuick.Controls
import Orvin2.Panel
import OrvinEditor.ControlBar

// The header of a section of the print editor that folds: a chevron turned down while open and
// the section's title, as wide as the column; a click opens or closes it, the chevron turning with
// the fold on the structural spring (at once with reduce motion). For accessibility it is one
// button named by the title whose value says "Expanded" or "Collapsed".
Item {
    id: header
    property QtObject theme
    property string title
    property bool expanded: false
    property string openHelp
    property string closeHelp
    signal toggled()
    readonly property bool reduceMotion: theme !== null && theme.reduceMotion
    height: 22
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: header.toggled()
    AccessibleExtras {
        target: header
        value: header.expanded ? "Expanded" : "Collapsed"
    }
    Row {
        spacing: 6
        anchors.verticalCenter: parent.verticalCenter
        PanelIcon {
            objectName: "disclosureChevron"
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.right"
            size: 10
            rotation: header.expanded ? 90 : 0
            StructuralBehavior on rotation { reduceMotion: header.reduceMotion }
            opacity: 0.7
        }
        PanelLabel { theme: header.theme; secondary: true; text: header.title }
    }
    ToolTip.visible: headerArea.containsMouse
    ToolTip.delay: 600
    ToolTip.text: header.expanded ? header.closeHelp : header.openHelp
    MouseArea {
        id: headerArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: header.toggled()
    }
}

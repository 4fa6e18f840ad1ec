import QtQuick
import Orvin2.Panel
import OrvinEditor.ControlBar

// The header above one section of the prints table: the disclosure toggle with the section's title
// and count, and, when asked, the titles of the columns the rows show (`columns` is the prints
// list's PrintsListScreen, whose five flags the rows follow too). The toggle's chevron turns down
// while the section is open, on the structural spring (at once with reduce motion); for
// accessibility the toggle is one button named by the title and count whose value says "Expanded"
// or "Collapsed".
Column {
    id: header
    property QtObject theme
    property string title
    property int count: 0
    property bool isExpanded: true
    property QtObject columns
    property bool showsColumnTitles: true
    signal toggle()

    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    readonly property bool formatWords: columns ? columns.showsFormatWords : false
    spacing: 6

    Row {
        x: 12
        width: header.width - 24
        height: Math.max(toggleRow.height, 18)
        spacing: 3
        Row {
            id: toggleRow
            objectName: "sectionToggle"
            spacing: 3
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: header.title + ", " + header.count + " prints"
            Accessible.onPressAction: header.toggle()
            AccessibleExtras {
                target: toggleRow
                value: header.isExpanded ? "Expanded" : "Collapsed"
            }
            Item {
                width: 22
                height: 16
                PanelIcon {
                    objectName: "sectionChevron"
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.right"
                    size: 10
                    color: header.theme ? header.theme.secondaryText : "#99ffffff"
                    rotation: header.isExpanded ? 90 : 0
                    StructuralBehavior on rotation { reduceMotion: header.reduceMotion }
                }
            }
            PanelLabel {
                objectName: "sectionTitle"
                theme: header.theme
                secondary: true
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.weight: Font.DemiBold
                font.pixelSize: 12
                width: Math.min(Math.max(implicitWidth, header.columns && header.columns.pinsName ? 190 : 120), 190)
                text: header.title + " (" + header.count + ")"
            }
            TapHandler {
                onTapped: header.toggle()
            }
        }
        Row {
            visible: header.showsColumnTitles
            spacing: 0
            anchors.verticalCenter: parent.verticalCenter
            Item { width: header.formatWords ? 1 : 0; height: 1 }
            Row {
                spacing: 12
                // As the rows' columns: a title comes and goes with a fade and the others glide to
                // their new places on the structural spring; with reduce motion all of it at once.
                move: StructuralMove { reduceMotion: header.reduceMotion }
                Repeater {
                    model: ["Mode", "Type", "Audio Format", "Range"]
                    delegate: PanelLabel {
                        required property string modelData
                        required property int index
                        objectName: "columnTitle:" + modelData
                        visible: titleFade.present
                        opacity: titleFade.opacity
                        FadeMotion {
                            id: titleFade
                            shown: index < 2 || (header.columns !== null && (index === 2 ? header.columns.showsAudioFormat
                                                                                        : header.columns.showsRangeAlways))
                            reduceMotion: header.reduceMotion
                            stillWithReduceMotion: true
                        }
                        theme: header.theme
                        secondary: true
                        width: [44, header.formatWords ? 184 : 30, 112, 190][index]
                        StructuralBehavior on width { reduceMotion: header.reduceMotion }
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        text: modelData
                    }
                }
            }
            Item { width: header.formatWords ? 13 : 12; height: 1 }
            PanelLabel {
                theme: header.theme
                secondary: true
                width: header.columns && header.columns.showsSourceMenu ? 160 : 22
                StructuralBehavior on width { reduceMotion: header.reduceMotion }
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.pixelSize: 11
                font.weight: Font.Medium
                text: "Mix source"
            }
        }
    }
    Rectangle {
        width: header.width
        height: 1
        color: header.theme ? header.theme.divider : "#33ffffff"
    }
}

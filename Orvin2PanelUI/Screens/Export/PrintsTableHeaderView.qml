import QtQuick
import Orvin2.Panel

// The header above one section of the prints table: the disclosure toggle with the section's title
// and count, and, when asked, the titles of the columns the rows show (`columns` is the prints
// list's PrintsListScreen, whose five flags the rows follow too).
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
            Accessible.description: header.isExpanded ? "Expanded" : "Collapsed"
            Item {
                width: 22
                height: 16
                PanelLabel {
                    theme: header.theme
                    secondary: true
                    text: "\u203A"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                    rotation: header.isExpanded ? 90 : 0
                    Behavior on rotation {
                        enabled: !header.reduceMotion
                        SpringAnimation { spring: 5; damping: 0.72 }
                    }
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
                Repeater {
                    model: [["Mode", 44, true],
                            ["Type", header.formatWords ? 184 : 30, true],
                            ["Audio Format", 112, header.columns && header.columns.showsAudioFormat],
                            ["Range", 190, header.columns && header.columns.showsRangeAlways]]
                    delegate: PanelLabel {
                        required property var modelData
                        visible: modelData[2]
                        theme: header.theme
                        secondary: true
                        width: modelData[1]
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        text: modelData[0]
                    }
                }
            }
            Item { width: header.formatWords ? 13 : 12; height: 1 }
            PanelLabel {
                theme: header.theme
                secondary: true
                width: header.columns && header.columns.showsSourceMenu ? 160 : 22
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

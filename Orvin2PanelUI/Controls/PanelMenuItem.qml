import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// A menu entry in the panel's look: the menu's text colours (PanelMenu), and for a checkable entry
// a check mark drawn only while it is checked, its room kept while unchecked so the names line up;
// no box is drawn around an unchecked one. An entry with a `glyph` (0 one file, 1 individual
// files) draws the file-layout glyph at its trailing end. An entry with a `symbol` shows the
// panel's icon of that name before its text; a `destructive` one reads in red.
MenuItem {
    id: entry
    property int glyph: -1
    property string symbol
    property bool destructive: false
    // Room for the glyph and the symbol beside the style's own padding.
    Component.onCompleted: {
        if (glyph >= 0) rightPadding = rightPadding + 24
        if (symbol.length > 0) leftPadding = leftPadding + 20
        // Only a destructive entry sets its own colours; the others keep the menu's.
        if (destructive) {
            palette.windowText = "#ff453a"
            palette.text = "#ff453a"
            palette.highlightedText = "#ff453a"
            palette.buttonText = "#ff453a"
        }
    }

    PanelIcon {
        objectName: "menuSymbol"
        visible: entry.symbol.length > 0
        symbol: entry.symbol
        size: 14
        x: entry.mirrored ? entry.width - width - 10 : 10
        anchors.verticalCenter: parent.verticalCenter
        opacity: entry.enabled ? 1 : 0.5
    }

    LayoutGlyph {
        visible: entry.glyph >= 0
        x: entry.mirrored ? 12 : entry.width - width - 12
        anchors.verticalCenter: parent.verticalCenter
        height: 10
        individual: entry.glyph === 1
        ink: entry.enabled ? entry.palette.text : entry.palette.disabled.text
    }

    indicator: Text {
        objectName: "menuCheck"
        x: entry.mirrored ? entry.width - width - entry.rightPadding : entry.leftPadding
        y: entry.topPadding + (entry.availableHeight - height) / 2
        width: 14
        visible: entry.checkable
        text: entry.checked ? "\u2713" : ""
        color: entry.enabled ? entry.palette.text : entry.palette.disabled.text
        font.family: entry.font.family
        font.pixelSize: entry.font.pixelSize
        horizontalAlignment: Text.AlignHCenter
    }
}

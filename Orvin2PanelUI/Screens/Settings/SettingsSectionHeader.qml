import QtQuick
import Orvin2.Panel

// The plain header over a section of a settings pane.
Text {
    property QtObject theme
    color: theme ? theme.secondaryText : "#9a9ca0"
    font.pixelSize: 12
    font.weight: Font.DemiBold
    topPadding: 10
}

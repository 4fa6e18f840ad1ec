import QtQuick
import Orvin2.Panel

// The footnote under the template row: how to get the default template back (with the last
// download's confirmation), then the template loader's phase, or its warning or failure.
Column {
    id: footer
    objectName: "ProToolsTemplateStatusFooter"
    property QtObject theme
    // The panes' service (SettingsPanesModel).
    property QtObject panes
    spacing: 4
    SettingsFootnote {
        theme: footer.theme
        note: "To return to the default template, open General and click Restore All Settings."
        confirmation: footer.panes && footer.panes.downloadMessage.length > 0 ? footer.panes.downloadMessage : null
    }
    InlineWarningLabel {
        objectName: "templateWarning"
        visible: footer.panes !== null && footer.panes.statusIsWarning
        width: footer.width
        theme: footer.theme
        message: footer.panes ? footer.panes.statusText : ""
    }
    PanelLabel {
        objectName: "templatePhase"
        visible: footer.panes !== null && footer.panes.isReading
        theme: footer.theme
        secondary: true
        font.pixelSize: 11
        text: footer.panes ? footer.panes.statusText : ""
    }
}

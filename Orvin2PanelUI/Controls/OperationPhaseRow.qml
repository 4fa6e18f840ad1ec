import QtQuick
import Orvin2.Panel

// One step of a running operation's checklist: a glyph showing the step's state and its title.
// `state` is "pending", "running", "done", "warning" or "failed". The title wraps whole, however
// long: a warning's advice is in its last words, and a narrow card must still show them.
Row {
    id: row
    property QtObject theme
    property string title
    property string phaseState: "pending"

    readonly property var looks: ({
        pending: { glyph: "\u25CB", color: "#66ffffff", bold: false, titleSecondary: true, spoken: "waiting" },
        running: { glyph: "\u25CF", color: theme ? theme.accent : "#ff6b3d", bold: false, titleSecondary: false, spoken: "in progress" },
        done: { glyph: "\u2713", color: "#34c759", bold: true, titleSecondary: true, spoken: "done" },
        warning: { glyph: "\u26A0", color: "#ffcc00", bold: false, titleSecondary: false, spoken: "done with a warning" },
        failed: { glyph: "\u2715", color: "#ff3b30", bold: true, titleSecondary: false, spoken: "failed" }
    })
    readonly property var look: looks[phaseState] || looks.pending

    spacing: 10
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ", " + look.spoken

    PanelLabel {
        objectName: "phaseGlyph"
        width: 16
        horizontalAlignment: Text.AlignHCenter
        // Beside the title's first line, however many lines the title takes.
        height: phaseTitleLabel.lineCount > 1 ? phaseTitleLabel.contentHeight / phaseTitleLabel.lineCount
                                               : phaseTitleLabel.height
        verticalAlignment: Text.AlignVCenter
        theme: row.theme
        font.pixelSize: 11
        font.bold: row.look.bold
        color: row.look.color
        text: row.look.glyph
    }
    PanelLabel {
        id: phaseTitleLabel
        objectName: "phaseTitle"
        theme: row.theme
        secondary: row.look.titleSecondary
        color: row.phaseState === "failed" ? "#ff3b30"
                                           : (row.look.titleSecondary ? (theme ? theme.secondaryText : "#99ffffff")
                                                                       : (theme ? theme.primaryText : "white"))
        font.pixelSize: 12
        wrapMode: Text.Wrap
        width: row.width > 0 ? row.width - 26 : implicitWidth
        text: row.title
    }
}

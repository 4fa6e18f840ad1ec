import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// How a running operation is getting on: the bar and its percentage when the share done is known
// (a small spinner otherwise), the current phase, and, once one phase has lasted 8 seconds without
// a change, its longer explanation. A change of phase hides the explanation at once and starts the
// wait again; a change of the share alone does not. `clock` is the panel's ControlClock.
Column {
    id: header
    property QtObject theme
    property QtObject clock
    property string phase
    // A number from 0 to 1, or undefined when no share is known.
    property var fraction
    property string elaboration
    readonly property bool hasFraction: typeof fraction === "number" && isFinite(fraction)
    readonly property bool isTakingLong: takingLong.elapsed
    readonly property bool showsElaboration: isTakingLong && elaboration.length > 0

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: [phase].concat(hasFraction ? [ControlRules.percentSpoken(fraction)] : [])
                            .concat(showsElaboration ? [elaboration] : []).join(". ")

    ControlDelay {
        id: takingLong
        clock: header.clock
        seconds: 8
        key: header.phase
    }

    Row {
        visible: header.hasFraction
        spacing: 12
        width: parent.width
        EmberProgressBar {
            theme: header.theme
            value: header.hasFraction ? header.fraction : 0
            width: parent.width - percent.width - parent.spacing
            anchors.verticalCenter: parent.verticalCenter
        }
        NumericText {
            id: percent
            objectName: "progressPercent"
            theme: header.theme
            secondary: true
            font.pixelSize: 12
            wrapMode: Text.NoWrap
            text: header.hasFraction ? ControlRules.percentText(header.fraction) : ""
        }
    }
    Row {
        spacing: 8
        width: parent.width
        PanelSpinner {
            objectName: "progressSpinner"
            visible: !header.hasFraction
            running: visible
            width: 16
            height: 16
            color: header.theme ? header.theme.secondaryText : "gray"
            anchors.verticalCenter: parent.verticalCenter
        }
        NumericText {
            objectName: "progressPhase"
            theme: header.theme
            width: parent.width - (header.hasFraction ? 0 : 24)
            text: header.phase
        }
    }
    PanelLabel {
        objectName: "progressElaboration"
        theme: header.theme
        secondary: true
        font.pixelSize: 11
        width: parent.width
        text: header.elaboration
        visible: opacity > 0
        opacity: header.showsElaboration ? 1 : 0
        Behavior on opacity {
            enabled: !(header.theme && header.theme.reduceMotion)
            NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
        }
    }
}

import QtQuick
import OrvinEditor.ControlBar

// A time in seconds as minutes, ":", seconds, "." and the fraction, drawn with Qt Quick's own text
// items, for places that show a time through ordinary property updates (the caller sets a new
// `time` and the view re-evaluates) rather than at the display's rate while playing, which is the
// layer-backed readout's (TimecodeLayerView). Each minute and second digit rolls to its new value
// on that readout's spring, the new digit rising into place from below while the old one rises out
// through the top; the fraction's digits change in place. Minutes take as many digits as they need
// and are never padded; a negative time shows as zero. Every digit has the width of the font's
// widest digit, so the readout does not jitter as its digits change.
Item {
    id: view
    objectName: "TimecodeView"

    // Two fraction digits (hundredths) or three (thousandths).
    enum TimecodeFormat { Centiseconds, Milliseconds }

    // The time shown, in seconds.
    required property real time
    required property int format
    required property font font
    property color color: "#f2f2f5"

    readonly property var groups: TimecodeViewDigits.groups(time, format === TimecodeView.Milliseconds)
    // The time as it reads, as "1:05.30".
    readonly property string text: groups.minutes.join("") + qsTr(":") + groups.seconds.join("") + qsTr(".")
                                   + groups.fraction.join("")

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    FontMetrics {
        id: metrics
        font: view.font
    }
    readonly property real digitWidth: {
        let widest = 0;
        for (let digit = 0; digit <= 9; ++digit) widest = Math.max(widest, metrics.advanceWidth(String(digit)));
        return Math.ceil(widest);
    }

    // One digit: `value` clamped to 0 … 9. Rolling, a changed digit comes in from below as the old
    // one leaves through the top, clipped to the digit's cell; otherwise it changes in place.
    component RollingDigit: Item {
        id: digit
        property int value
        property bool animates: true
        property font font
        property color color
        property real cellWidth
        readonly property int shown: Math.max(0, Math.min(9, value))
        // Whether the digit is between two values now.
        readonly property bool rolling: roll.running
        // The digit that is leaving, while it leaves.
        property int outgoing: -1
        property int lastShown: 0
        // A digit rolls only from a value it has shown.
        property bool ready: false
        // Seconds into the current roll; a settled digit is past the roll's end.
        property real elapsed: TimecodeViewDigits.rollSeconds
        readonly property real remaining: animates && roll.running ? TimecodeViewDigits.rollRemaining(elapsed) : 0

        implicitWidth: cellWidth
        implicitHeight: incoming.implicitHeight
        clip: animates

        Text {
            id: incoming
            objectName: "digitText"
            width: digit.cellWidth
            horizontalAlignment: Text.AlignHCenter
            y: digit.remaining * digit.height
            text: Number(digit.shown).toLocaleString(Qt.locale(), "f", 0)
            font: digit.font
            color: digit.color
        }
        Text {
            id: leaving
            objectName: "leavingDigitText"
            width: digit.cellWidth
            horizontalAlignment: Text.AlignHCenter
            visible: digit.animates && roll.running && digit.outgoing >= 0
            y: (digit.remaining - 1) * digit.height
            text: digit.outgoing >= 0 ? Number(digit.outgoing).toLocaleString(Qt.locale(), "f", 0) : ""
            font: digit.font
            color: digit.color
        }
        NumberAnimation {
            id: roll
            target: digit
            property: "elapsed"
            from: 0
            to: TimecodeViewDigits.rollSeconds
            duration: TimecodeViewDigits.rollSeconds * 1000
        }
        Component.onCompleted: {
            lastShown = shown;
            ready = true;
        }
        onShownChanged: {
            if (!ready) return;
            if (animates) {
                outgoing = lastShown;
                roll.restart();
            }
            lastShown = shown;
        }
    }

    // A group of digits, most significant first, each position keeping its item while its value
    // changes.
    component DigitGroup: Row {
        id: group
        property var digits: []
        property bool rolls: true
        property font font
        property color color
        property real cellWidth
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        spacing: 0
        Repeater {
            model: group.digits.length
            RollingDigit {
                required property int index
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                value: group.digits[index]
                animates: group.rolls
                font: group.font
                color: group.color
                cellWidth: group.cellWidth
            }
        }
    }

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        DigitGroup {
            objectName: "minuteDigits"
            font: view.font
            color: view.color
            cellWidth: view.digitWidth
            digits: view.groups.minutes
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(":")
            font: view.font
            color: view.color
        }
        DigitGroup {
            objectName: "secondDigits"
            font: view.font
            color: view.color
            cellWidth: view.digitWidth
            digits: view.groups.seconds
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr(".")
            font: view.font
            color: view.color
        }
        DigitGroup {
            objectName: "fractionDigits"
            font: view.font
            color: view.color
            cellWidth: view.digitWidth
            digits: view.groups.fraction
            rolls: false
        }
    }
}

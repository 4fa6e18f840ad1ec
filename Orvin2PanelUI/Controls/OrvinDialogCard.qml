import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The panel's own confirmation dialog: a dark card over the window of the view it is placed in,
// shown exactly while `isPresented` is true. An optional `detail` (paths, say) shows below the
// message in lines the user can select and copy. `buttons` are maps with "label", "role" ("standard",
// "destructive", "cancel"), "isDefault", an optional "action" function and an optional "name" (the
// button's object name; "dialogButton:" and its label without one). The default button is
// first, orange and answers Return; a cancel button that is not the default answers Escape; with
// none, Escape runs the first cancel button's action (if any) and closes. Every button runs its
// action first and then sets `isPresented` to false, so an action cannot keep the card open.
Popup {
    id: card
    objectName: "OrvinDialogCard"
    property QtObject theme
    property string title
    property string message
    property string detail
    property var buttons: []
    property bool isPresented: false
    // Told after a button (or the invisible Escape button, as "") ran; for the hosts' logs and tests.
    signal activated(string label)

    readonly property var layout: ControlRules.dialogLayout((card.buttons || []).map(
        b => ({ label: String(b.label), role: String(b.role || "standard"), isDefault: !!b.isDefault })))
    readonly property bool hasInvisibleEscape: layout.invisibleEscape
    readonly property color primaryText: theme ? theme.primaryText : "white"

    function activate(index) {
        // A closed card runs nothing, whatever input still reaches its buttons while it fades.
        if (!card.isPresented) return
        const button = index >= 0 && index < card.buttons.length ? card.buttons[index] : null
        if (button && typeof button.action === "function") button.action()
        card.isPresented = false
        card.activated(button ? button.label : "")
    }
    function rowWithKey(key) {
        const rows = card.layout.rows
        for (let i = 0; i < rows.length; ++i) {
            if (rows[i].key === key) return rows[i]
        }
        return null
    }
    function pressReturn() {
        const row = rowWithKey("return")
        if (row) activate(row.index)
    }
    function pressEscape() {
        const row = rowWithKey("escape")
        activate(row ? row.index : card.layout.escapeRuns)
    }

    onIsPresentedChanged: isPresented ? open() : close()
    Component.onCompleted: if (isPresented) open()
    // Opened or closed as a popup (open(), close()), the card is presented or not all the same.
    onOpened: isPresented = true
    onClosed: isPresented = false
    // Laid out before it shows, so that a click the moment it is up lands on the button under it.
    onAboutToShow: {
        buttonColumn.forceLayout()
        content.forceLayout()
    }

    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: 260
    leftPadding: 16
    rightPadding: 16
    topPadding: 20
    bottomPadding: 16

    // The window behind the card is dimmed, and the dimmed backdrop takes every click meant for it:
    // nothing behind an open dialog can be pressed.
    Overlay.modal: DialogScrim {}

    background: Rectangle {
        radius: 28
        color: Qt.rgba(18 / 255, 18 / 255, 18 / 255, 1)
        // The sheet's edge: without it the dark card melts into the dimmed window behind it.
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
    }
    contentItem: Column {
        id: content
        focus: true
        spacing: 16
        Keys.onReturnPressed: card.pressReturn()
        Keys.onEnterPressed: card.pressReturn()
        Keys.onEscapePressed: card.pressEscape()

        Column {
            x: 6
            width: 216
            spacing: 10
            PanelLabel {
                objectName: "dialogTitle"
                theme: card.theme
                width: 216
                text: card.title
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            PanelLabel {
                objectName: "dialogMessage"
                visible: card.message.length > 0
                theme: card.theme
                width: 216
                text: card.message
            }
            TextEdit {
                objectName: "dialogDetail"
                visible: card.detail.length > 0
                width: 216
                text: card.detail
                readOnly: true
                selectByMouse: true
                // A path has no spaces to wrap at.
                wrapMode: TextEdit.WrapAnywhere
                textFormat: TextEdit.PlainText
                font.family: card.theme ? card.theme.fontFamily : "DejaVu Sans"
                font.pixelSize: 12
                color: card.theme ? card.theme.secondaryText : "white"
                selectionColor: card.theme ? card.theme.accent : "#ff6b3d"
                selectedTextColor: "white"
            }
        }
        Column {
            id: buttonColumn
            spacing: 6
            anchors.horizontalCenter: parent.horizontalCenter
            // Made by an instantiator rather than a repeater, so that the rows are objects of the
            // card too: a host finds a button of its dialog by its name among the card's objects.
            Instantiator {
                model: card.layout.rows
                onObjectAdded: (index, row) => {
                    row.parent = buttonColumn
                    buttonColumn.forceLayout()
                }
                delegate: Rectangle {
                    required property var modelData
                    readonly property var button: card.buttons[modelData.index]
                    readonly property string text: button.label
                    objectName: button.name ? button.name : "dialogButton:" + button.label
                    width: 228
                    height: Math.max(28, rowLabel.implicitHeight + 8)
                    radius: height / 2
                    color: modelData.isDefault ? (card.theme ? card.theme.accent : "#ff6b3d")
                                               : Qt.rgba(card.primaryText.r, card.primaryText.g,
                                                         card.primaryText.b, 0.08)
                    Accessible.role: Accessible.Button
                    Accessible.name: button.label
                    PanelLabel {
                        id: rowLabel
                        theme: card.theme
                        anchors.centerIn: parent
                        width: 212
                        horizontalAlignment: Text.AlignHCenter
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: parent.button.label
                        color: parent.modelData.isDefault ? "white" : card.primaryText
                    }
                    TapHandler {
                        // The button keeps its press to itself: the press that closes the card must
                        // not also reach the control the card covered.
                        gesturePolicy: TapHandler.ReleaseWithinBounds
                        onTapped: card.activate(parent.modelData.index)
                    }
                }
            }
        }
    }
}

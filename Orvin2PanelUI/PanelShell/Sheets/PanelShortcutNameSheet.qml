import QtQuick
import QtQuick.Window
import Orvin2.Panel

// "Name your print": the small window a print shortcut opens over the panel when several tracks
// are selected in Pro Tools. The field starts empty with the focus; Create (or Return) hands the
// name over trimmed of blanks, an empty one included; Cancel, Escape or closing the window make no
// print. `shortcuts` is the panel's runner (PanelPrintShortcuts).
Window {
    id: sheet
    objectName: "PanelShortcutNameSheet"
    property QtObject shortcuts
    property QtObject theme

    title: "Name your print"
    flags: Qt.Dialog
    modality: Qt.WindowModal
    width: 300
    height: column.implicitHeight + 36
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    // A solid grey of its own, darker than the settings surface: white level 18 in the dark
    // appearance, 245 in the light one.
    readonly property bool darkAppearance: !theme || theme.darkAppearance
    color: darkAppearance ? Qt.rgba(18 / 255, 18 / 255, 18 / 255, 1) : Qt.rgba(245 / 255, 245 / 255, 245 / 255, 1)
    onVisibleChanged: if (visible) nameField.forceActiveFocus()
    // Every way the window goes answers the request; after Create there is none left to answer.
    onClosing: if (shortcuts) shortcuts.cancelName()

    Column {
        id: column
        x: 16
        y: 20
        width: parent.width - 32
        spacing: 16
        PanelLabel {
            leftPadding: 6
            rightPadding: 6
            theme: sheet.theme
            text: "Name your print"
            font.bold: true
        }
        PanelTextField {
            id: nameField
            objectName: "printNameField"
            width: parent.width
            theme: sheet.theme
            placeholderText: "Print name"
            text: sheet.shortcuts ? sheet.shortcuts.name : ""
            onTextEdited: if (sheet.shortcuts) sheet.shortcuts.name = text
            Keys.onReturnPressed: sheet.shortcuts.createNamed()
            Keys.onEnterPressed: sheet.shortcuts.createNamed()
            Keys.onEscapePressed: sheet.shortcuts.cancelName()
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            OrvinCTAButton {
                objectName: "printNameCancel"
                theme: sheet.theme
                text: "Cancel"
                primary: false
                compact: true
                onClicked: sheet.shortcuts.cancelName()
            }
            OrvinCTAButton {
                objectName: "printNameCreate"
                theme: sheet.theme
                text: "Create"
                compact: true
                onClicked: sheet.shortcuts.createNamed()
            }
        }
    }
    // Escape anywhere in the window, as in the field.
    Shortcut {
        sequence: "Escape"
        onActivated: sheet.shortcuts.cancelName()
    }
}

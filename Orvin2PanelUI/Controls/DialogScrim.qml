import QtQuick
import Orvin2.Panel

// The dimmed backdrop behind the panel's modal dialogs and sheets: it darkens the window so the
// dialog stands out, and as the dialog's modal overlay it takes every click meant for what lies
// behind. Set as a popup's `Overlay.modal`.
Rectangle {
    objectName: "dialogScrim"
    color: Qt.rgba(0, 0, 0, 0.35)
}

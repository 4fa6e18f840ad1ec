import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// A hosted form (Report a bug, Request a feature): the form in a web view, a spinner until it first
// loads, and a card with "Try again" when it fails. Where no web engine can be had, the card offers
// "Open in browser" instead. The form's state is its model (`settingsWindow.form`).
Item {
    id: formPane
    objectName: "HostedFormSettingsPane"
    property QtObject theme
    property QtObject settingsWindow
    property string section
    readonly property QtObject form: settingsWindow ? settingsWindow.form : null
    readonly property bool engineMissing: webLoader.status === Loader.Error

    Loader {
        id: webLoader
        anchors.fill: parent
        active: formPane.form !== null && formPane.form.hasValidAddress
        source: "EmbeddedFormWebView.qml"
        opacity: formPane.form && formPane.form.hasLoaded ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
        onLoaded: item.form = Qt.binding(() => formPane.form)
    }
    PanelSpinner {
        objectName: "formSpinner"
        anchors.centerIn: parent
        width: 24; height: 24
        running: visible
        visible: formPane.form !== null && formPane.form.isLoading && !formPane.form.hasLoaded
    }
    Column {
        objectName: "formFailureCard"
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 420)
        spacing: 12
        visible: formPane.form !== null && (formPane.form.failure.length > 0 || formPane.engineMissing)
        PanelIcon { anchors.horizontalCenter: parent.horizontalCenter; symbol: "wifi.exclamationmark"; size: 28; opacity: 0.7 }
        Text {
            objectName: "formFailureHeadline"
            anchors.horizontalCenter: parent.horizontalCenter
            text: formPane.form ? formPane.form.failureHeadline : ""
            color: formPane.theme ? formPane.theme.primaryText : "#e6e7e9"
            font.pixelSize: 14; font.weight: Font.DemiBold
        }
        Text {
            objectName: "formFailureText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: formPane.form ? (formPane.form.failure.length > 0 ? formPane.form.failure
                                                                     : "The form can\u2019t be shown inside the panel here.") : ""
            color: formPane.theme ? formPane.theme.secondaryText : "#9a9ca0"
            font.pixelSize: 11
        }
        OrvinChromeButton {
            objectName: "formActionButton"
            anchors.horizontalCenter: parent.horizontalCenter
            theme: formPane.theme
            text: formPane.engineMissing ? "Open in browser" : "Try again"
            onClicked: formPane.engineMissing ? formPane.form.openInBrowser() : formPane.form.retry()
        }
    }
}

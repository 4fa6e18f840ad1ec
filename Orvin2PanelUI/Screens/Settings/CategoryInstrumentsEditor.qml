import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The popover of the instrument words an import category claims: the Claimed tab (filtered, each
// word with its remove button; empty: how to add some), the Library tab (the recogniser's words
// the category does not hold, by family, each naming the category that holds it now), and a field
// for a word of the user's own. Every click writes the store at once; reopening starts afresh.
Popup {
    id: editor
    objectName: "CategoryInstrumentsEditor"
    property QtObject theme
    // The panes' service (SettingsPanesModel) and the category edited.
    property QtObject panes
    property string categoryId
    property string categoryName
    property bool onLibrary: false
    property string claimedSearch
    property string librarySearch
    readonly property int revision: panes ? panes.revision : 0
    readonly property string search: onLibrary ? librarySearch : claimedSearch
    readonly property var claimed: panes && categoryId.length > 0 ? (revision, panes.claimedWords(categoryId, claimedSearch)) : []
    readonly property int claimedCount: panes && categoryId.length > 0 ? (revision, panes.claimedCount(categoryId)) : 0
    readonly property var families: panes && categoryId.length > 0 && onLibrary ? (revision, panes.libraryFamilies(categoryId, librarySearch)) : []

    width: 340
    padding: 12
    // Kept inside the settings window: near its bottom the popover moves up rather than run past it.
    margins: 8
    onOpened: { onLibrary = false; claimedSearch = ""; librarySearch = ""; ownWord.text = "" }
    background: Rectangle { radius: 10; color: editor.theme ? editor.theme.settingsSurface : "#2a2a2a"; border.color: editor.theme ? editor.theme.divider : "#3a3b3e" }

    contentItem: Column {
        spacing: 10
        SlidingSegmentedControl {
            objectName: "wordTabs"
            width: parent.width
            height: 26
            theme: editor.theme
            segments: [{ item: false, title: "Claimed " + editor.claimedCount }, { item: true, title: "Library" }]
            selection: editor.onLibrary
            onSelectionChanged: editor.onLibrary = selection
        }
        PanelTextField {
            objectName: "wordSearch"
            width: parent.width
            theme: editor.theme
            placeholderText: editor.onLibrary ? "Search the library" : "Filter claimed"
            text: editor.search
            onTextEdited: if (editor.onLibrary) editor.librarySearch = text; else editor.claimedSearch = text
        }
        Item {
            width: parent.width
            height: Math.max(220, Math.min(260, list.contentHeight))
            PanelLabel {
                objectName: "wordsMessage"
                visible: list.count === 0
                width: parent.width
                theme: editor.theme
                secondary: true
                text: editor.onLibrary
                      ? (editor.librarySearch.length === 0 ? "This category already claims every word the recogniser knows."
                                                           : "Nothing in the library matches \u201c" + editor.librarySearch + "\u201d.")
                      : (editor.claimedCount === 0 ? "This category claims nothing, so no track lands in it and it prints nothing. Add elements from the Library."
                                                   : "No claimed instrument matches \u201c" + editor.claimedSearch + "\u201d.")
            }
            OrvinChromeButton {
                objectName: "fillFromName"
                visible: !editor.onLibrary && editor.claimedCount === 0 && editor.panes !== null && (editor.revision, editor.panes.canFillFromName(editor.categoryId))
                y: 60
                theme: editor.theme
                text: "Claim the \u201c" + editor.categoryName + "\u201d words"
                onClicked: editor.panes.fillFromName(editor.categoryId)
            }
            ListView {
                id: list
                objectName: "wordList"
                anchors.fill: parent
                clip: true
                model: editor.onLibrary ? editor.flatLibrary() : editor.claimed
                delegate: Item {
                    required property var modelData
                    width: list.width
                    height: 24
                    PanelLabel {
                        visible: modelData.heading !== undefined
                        theme: editor.theme
                        secondary: true
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        font.capitalization: Font.AllUppercase
                        anchors.bottom: parent.bottom
                        text: modelData.heading !== undefined ? modelData.heading : ""
                    }
                    AbstractButton {
                        objectName: "word:" + (modelData.display !== undefined ? modelData.display : modelData.name)
                        visible: modelData.heading === undefined
                        anchors.fill: parent
                        onClicked: {
                            if (editor.onLibrary) editor.panes.claimLibraryWord(editor.categoryId, modelData.word)
                            else editor.panes.stopClaiming(editor.categoryId, modelData.id)
                        }
                        PanelLabel {
                            theme: editor.theme
                            anchors.verticalCenter: parent.verticalCenter
                            text: (modelData.display !== undefined ? modelData.display : modelData.name)
                                  + (modelData.owner ? "   in " + modelData.owner : "")
                        }
                        PanelLabel {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            theme: editor.theme
                            secondary: true
                            text: editor.onLibrary ? (modelData.owner ? "\u2190" : "+") : "\u2212"
                        }
                    }
                }
            }
        }
        Row {
            spacing: 6
            PanelTextField {
                id: ownWord
                objectName: "ownWordField"
                width: 250
                theme: editor.theme
                placeholderText: "Add your own word"
                onAccepted: editor.addTyped()
            }
            OrvinChromeButton {
                objectName: "addOwnWord"
                theme: editor.theme
                text: "Add"
                enabled: ownWord.text.trim().length > 0
                opacity: enabled ? 1 : 0.4
                onClicked: editor.addTyped()
            }
        }
    }

    function addTyped() {
        const word = ownWord.text
        ownWord.text = ""
        if (word.trim().length > 0) panes.claimOwnWord(categoryId, word)
    }
    // The library as one list: each family's heading, then its words.
    function flatLibrary() {
        const rows = []
        for (const family of families) {
            rows.push({ heading: family.name })
            for (const word of family.words) rows.push(word)
        }
        return rows
    }
}

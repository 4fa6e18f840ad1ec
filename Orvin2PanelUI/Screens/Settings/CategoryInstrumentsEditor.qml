import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// The popover of the instrument words an import category claims: the Claimed tab (filtered, the
// built-in words before the user's own, under their headings when the category holds both kinds,
// each with its remove button; empty: how to add some; at its bottom a field for a word of the
// user's own), and the Library tab (the recogniser's words the category does not hold, by family,
// each naming the category that holds it now). Each tab keeps its own search, which a button clears.
// Every click writes the store at once; reopening starts afresh.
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
    // Whether the whole claimed list, unfiltered, holds built-in and custom words: only then do the
    // two sections show their headings.
    readonly property bool claimedHasBothKinds: {
        if (!panes || categoryId.length === 0) return false
        const all = (revision, panes.claimedWords(categoryId, ""))
        return all.some(word => word.isCustom) && all.some(word => !word.isCustom)
    }
    readonly property int claimedCount: panes && categoryId.length > 0 ? (revision, panes.claimedCount(categoryId)) : 0
    readonly property var families: panes && categoryId.length > 0 && onLibrary ? (revision, panes.libraryFamilies(categoryId, librarySearch)) : []

    width: 340
    padding: 12
    // Open, it holds the keyboard focus: Return and Escape pressed in it are its own,
    // never the settings window's.
    focus: true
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
        Row {
            width: parent.width
            spacing: 6
            PanelIcon { symbol: "magnifyingglass"; size: 12; opacity: 0.5; anchors.verticalCenter: parent.verticalCenter }
            PanelTextField {
                id: searchField
                objectName: "wordSearch"
                width: parent.width - 18 - (clearSearch.visible ? clearSearch.width + 6 : 0)
                theme: editor.theme
                placeholderText: editor.onLibrary ? "Search the library" : "Filter claimed"
                text: editor.search
                onTextEdited: editor.setSearch(text)
            }
            AbstractButton {
                id: clearSearch
                objectName: "clearWordSearch"
                visible: editor.search.length > 0
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: "Clear the search"
                onClicked: editor.setSearch("")
                contentItem: PanelIcon { symbol: "xmark.circle.fill"; size: 12; opacity: 0.5 }
            }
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
                ToolTip.text: "Moves them here from whichever category claims them now"
                ToolTip.visible: fillHover.hovered
                ToolTip.delay: 800
                HoverHandler { id: fillHover }
                onClicked: editor.panes.fillFromName(editor.categoryId)
            }
            ListView {
                id: list
                objectName: "wordList"
                anchors.fill: parent
                clip: true
                model: editor.onLibrary ? editor.flatLibrary() : editor.flatClaimed()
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
                    // A library row claims its word with a click anywhere on it; a claimed row is only
                    // a label, and its minus button alone stops claiming the word.
                    AbstractButton {
                        id: wordButton
                        objectName: "word:" + (modelData.display !== undefined ? modelData.display : modelData.name)
                        visible: modelData.heading === undefined
                        anchors.fill: parent
                        enabled: editor.onLibrary
                        ToolTip.text: editor.wordHelp(modelData)
                        ToolTip.visible: editor.onLibrary && hovered && ToolTip.text.length > 0
                        ToolTip.delay: 800
                        onClicked: editor.panes.claimLibraryWord(editor.categoryId, modelData.word)
                        PanelLabel {
                            theme: editor.theme
                            anchors.verticalCenter: parent.verticalCenter
                            text: (modelData.display !== undefined ? modelData.display : modelData.name)
                                  + (modelData.owner ? "   in " + modelData.owner : "")
                        }
                        PanelIcon {
                            visible: editor.onLibrary
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            size: 14
                            opacity: 0.6
                            symbol: modelData.owner ? "arrow.left.circle" : "plus.circle"
                        }
                    }
                    AbstractButton {
                        objectName: "stopClaiming:" + modelData.name
                        visible: !editor.onLibrary && modelData.heading === undefined
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        Accessible.name: editor.wordHelp(modelData)
                        ToolTip.text: editor.wordHelp(modelData)
                        ToolTip.visible: hovered && ToolTip.text.length > 0
                        ToolTip.delay: 800
                        onClicked: editor.panes.stopClaiming(editor.categoryId, modelData.id)
                        contentItem: PanelIcon {
                            size: 14
                            opacity: 0.6
                            symbol: "minus.circle"
                        }
                    }
                }
            }
        }
        PanelLabel {
            objectName: "libraryFooter"
            visible: editor.onLibrary
            width: parent.width
            theme: editor.theme
            secondary: true
            font.pixelSize: 11
            wrapMode: Text.WordWrap
            text: "These are the words the recogniser reads from file names."
        }
        // The user's own words join the claimed list: the field is the Claimed tab's.
        Row {
            visible: !editor.onLibrary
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
    function setSearch(text) {
        if (editor.onLibrary) editor.librarySearch = text
        else editor.claimedSearch = text
    }
    // A row's help: what its click does.
    function wordHelp(word) {
        if (word.heading !== undefined) return ""
        if (!editor.onLibrary) return "Stop claiming \u201c" + word.name + "\u201d"
        return word.owner ? "Move \u201c" + word.display + "\u201d here from \u201c" + word.owner + "\u201d"
                          : "Claim \u201c" + word.display + "\u201d for this category"
    }
    // The claimed words as one list: the built-in ones, then the user's own, each kind under its
    // heading when the category holds both.
    function flatClaimed() {
        const rows = []
        for (const custom of [false, true]) {
            const words = editor.claimed.filter(word => word.isCustom === custom)
            if (words.length === 0) continue
            if (editor.claimedHasBothKinds) rows.push({ heading: custom ? "Custom" : "Built-in" })
            for (const word of words) rows.push(word)
        }
        return rows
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

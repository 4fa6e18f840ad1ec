import QtQuick
import QtQuick.Controls
import Orvin2.Panel

// One job's card on the processing screen: its state glyph, title, kind and subtitle, its status
// badge (or, compact, one status line and one primary control), the band with its progress,
// outcome or failure, and the step list it expands to. `card` is the job's row of the screen's job
// list (QueueJobListModel's roles); every control reports a command by name ("stop", "remove",
// "resume", "moveUp", "moveDown", "reveal", "retryRouting", "toggleSelection", "removeSelected")
// and changes nothing itself. An action the screen does not offer hides its control.
Item {
    id: row
    property QtObject theme
    property QtObject clock
    property var card
    property bool isMini: false
    property bool isExpanded: false
    property bool didAutoExpand: false
    readonly property bool isHovering: hover.hovered
    readonly property bool reduceMotion: theme ? theme.reduceMotion : false
    readonly property var steps: card ? card.steps : []
    readonly property bool hasSteps: steps.length > 0
    readonly property int shown: card ? card.shown : 5
    // QueueJobPresentation::Shown, in declaration order.
    readonly property bool isRunning: shown === 0
    readonly property bool isCompleted: shown === 1 || shown === 2 || shown === 3
    readonly property bool isFailed: shown === 4
    readonly property color accent: theme ? theme.accent : "#ff6b3d"
    readonly property color secondaryColor: theme ? theme.secondaryText : "#99ffffff"
    signal command(string action)

    implicitHeight: column.implicitHeight + 2 * column.y
    Accessible.role: Accessible.ListItem
    Accessible.name: card ? card.title + ", " + card.badgeText : ""

    function colorOf(name) {
        switch (name) {
        case "accent": return row.accent
        case "green": return "#34c759"
        case "yellow": return "#ffcc00"
        case "red": return "#ff3b30"
        case "tertiary": return Qt.rgba(1, 1, 1, 0.3)
        }
        return row.secondaryColor
    }
    // The leading parts of `parts` joined with " · " that fit `width` in `metrics`' font (at least
    // the first).
    function fittedParts(parts, width, metrics) {
        if (parts.length === 0)
            return ""
        let shown = parts[0]
        for (let index = 1; index < parts.length; ++index) {
            const longer = shown + " \u00B7 " + parts[index]
            if (metrics.advanceWidth(longer) > width)
                break
            shown = longer
        }
        return shown
    }
    function toggleExpanded() {
        row.isExpanded = !row.isExpanded
    }
    // A status change (not the first showing): a queued job may expand again on its next run; a
    // running job with steps expands once per run.
    property int lastShown: -1
    property var lastStatusKey
    readonly property var statusKey: card ? [card.shown, card.fraction, card.phase, card.steps.length].join("|") : ""
    onStatusKeyChanged: {
        if (lastStatusKey === undefined) {
            lastStatusKey = statusKey
            return
        }
        lastStatusKey = statusKey
        if (shown === 5) {
            didAutoExpand = false
        } else if (isRunning && hasSteps && !isExpanded && !didAutoExpand) {
            didAutoExpand = true
            isExpanded = true
        }
    }

    // The card grows and shrinks with its steps and its band on the structural spring.
    StructuralBehavior on implicitHeight { reduceMotion: row.reduceMotion }

    HoverHandler { id: hover }

    SurfaceShapeItem {
        anchors.fill: parent
        cornerRadius: 16
        color: Qt.rgba(1, 1, 1, 0.05)
    }
    Rectangle {
        objectName: "selectionTint"
        anchors.fill: parent
        radius: 16
        color: Qt.rgba(row.accent.r, row.accent.g, row.accent.b, row.card && row.card.isSelected ? 0.07 : 0)
        border.width: 1.5
        border.color: Qt.rgba(row.accent.r, row.accent.g, row.accent.b, row.card && row.card.isSelected ? 0.65 : 0)
    }

    Column {
        id: column
        x: row.isMini ? 12 : 16
        y: x
        width: row.width - 2 * x

        Item {
            id: headerArea
            objectName: "cardHeader"
            width: parent.width
            height: row.isMini ? miniHeader.implicitHeight : fullHeader.implicitHeight
            TapHandler {
                id: headerTap
                cursorShape: row.hasSteps || row.card ? Qt.PointingHandCursor : Qt.ArrowCursor
                onTapped: {
                    const modifiers = headerTap.point.modifiers
                    if (modifiers & (Qt.ShiftModifier | Qt.ControlModifier | Qt.MetaModifier)) {
                        row.command("toggleSelection")
                    } else if (row.hasSteps) {
                        row.toggleExpanded()
                    }
                }
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: contextMenu.popup()
            }

            Row {
                id: fullHeader
                visible: !row.isMini
                width: parent.width
                spacing: 12
                StateGlyph { size: 22; anchors.verticalCenter: parent.verticalCenter }
                Column {
                    id: titleColumn
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    width: Math.max(0, fullHeader.width - 22 - statusBadge.width - trailing.width - 3 * 12 - 12)
                    PanelLabel {
                        objectName: "cardTitle"
                        width: parent.width
                        theme: row.theme
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                        text: row.card ? row.card.title : ""
                    }
                    Row {
                        spacing: 8
                        StatusBadgeView {
                            id: kindBadge
                            objectName: "kindBadge"
                            theme: row.theme
                            text: row.card ? row.card.kindLabel : ""
                        }
                        PanelLabel {
                            theme: row.theme
                            secondary: true
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            width: Math.max(0, titleColumn.width - kindBadge.width - 8)
                            text: row.card ? row.card.subtitle : ""
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                Item { width: 12; height: 1 }
                StatusBadgeView {
                    id: statusBadge
                    objectName: "statusBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    theme: row.theme
                    text: row.card ? row.card.badgeText : ""
                    role: row.card ? row.card.badgeRole : "neutral"
                    showsDot: true
                }
                Row {
                    id: trailing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Item {
                        objectName: "reopenButton"
                        visible: row.card ? row.card.canResume : false
                        width: reopenRow.implicitWidth
                        height: 22
                        Accessible.role: Accessible.Button
                        Accessible.name: "Reopen"
                        Accessible.description: "Reopen this job where you left off"
                        Row {
                            id: reopenRow
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 5
                            PanelIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: "arrow.uturn.backward.circle.fill"
                                size: 16
                            }
                            PanelLabel {
                                anchors.verticalCenter: parent.verticalCenter
                                theme: row.theme
                                wrapMode: Text.NoWrap
                                color: row.accent
                                text: "Reopen"
                            }
                        }
                        HoverHandler { id: reopenHover }
                        ToolTip.text: "Reopen this job where you left off"
                        ToolTip.visible: reopenHover.hovered
                        TapHandler {
                            gesturePolicy: TapHandler.ReleaseWithinBounds
                            cursorShape: Qt.PointingHandCursor
                            onTapped: row.command("resume")
                        }
                    }
                    IconButton {
                        objectName: "revealButton"
                        visible: row.isCompleted
                        symbol: "folder"
                        help: "Show in File Manager"
                        onClicked: row.command("reveal")
                    }
                    Row {
                        objectName: "movePair"
                        visible: row.card ? (row.card.canMoveUp || row.card.canMoveDown) : false
                        spacing: 2
                        opacity: row.isHovering ? 1 : 0.35
                        IconButton {
                            objectName: "moveUpButton"
                            width: 19
                            symbol: "arrow.up"
                            help: "Move up in the queue"
                            enabled: row.card ? row.card.canMoveUp : false
                            opacity: enabled ? 1 : 0.15
                            onClicked: row.command("moveUp")
                        }
                        IconButton {
                            objectName: "moveDownButton"
                            width: 19
                            symbol: "arrow.down"
                            help: "Move down in the queue"
                            enabled: row.card ? row.card.canMoveDown : false
                            opacity: enabled ? 1 : 0.15
                            onClicked: row.command("moveDown")
                        }
                    }
                    IconButton {
                        objectName: "removeButton"
                        visible: row.card ? row.card.canRemove : false
                        symbol: "xmark.circle.fill"
                        help: "Remove from queue"
                        opacity: row.isHovering ? 1 : 0.35
                        onClicked: row.command("remove")
                    }
                    IconButton {
                        objectName: "stopButton"
                        visible: row.isRunning && (row.card ? row.card.canCancel : false)
                        symbol: "stop.circle.fill"
                        help: "Stop this job"
                        opacity: row.isHovering ? 1 : 0.3
                        onClicked: row.command("stop")
                    }
                    Chevron { objectName: "stepsChevron"; visible: row.hasSteps }
                }
            }

            Row {
                id: miniHeader
                visible: row.isMini
                width: parent.width
                spacing: 10
                StateGlyph { size: 18 }
                Column {
                    id: miniTitleColumn
                    spacing: 4
                    width: Math.max(0, miniHeader.width - 18 - miniAction.width - miniChevron.width - 3 * 10)
                    PanelLabel {
                        width: parent.width
                        theme: row.theme
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        wrapMode: Text.NoWrap
                        elide: Text.ElideMiddle
                        text: row.card ? row.card.title : ""
                    }
                    Row {
                        spacing: 6
                        StatusBadgeView {
                            id: miniKindBadge
                            theme: row.theme
                            text: row.card ? row.card.kindLabel : ""
                        }
                        // The control and the chevron stand beside the title only, so the status
                        // line runs on under them to the card's edge.
                        PanelLabel {
                            objectName: "compactStatusLine"
                            theme: row.theme
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            width: Math.max(0, miniHeader.width - miniTitleColumn.x - miniKindBadge.width - 6)
                            color: row.colorOf(row.card ? row.card.compactColor : "")
                            text: row.card ? row.card.statusLine : ""
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                Item {
                    id: miniAction
                    objectName: "compactAction:" + (row.card ? row.card.compactAction : "")
                    readonly property string kind: row.card ? row.card.compactAction : ""
                    width: kind.length > 0 ? 22 : 0
                    height: 22
                    IconButton {
                        anchors.fill: parent
                        visible: miniAction.kind.length > 0
                        symbol: ({ stop: "stop.circle.fill", reopen: "arrow.uturn.backward.circle.fill",
                                   reveal: "folder", more: "ellipsis.circle" })[miniAction.kind] || ""
                        help: ({ stop: "Stop this job", reopen: "Reopen this job where you left off",
                                 reveal: "Show in File Manager", more: "More" })[miniAction.kind] || ""
                        onClicked: {
                            switch (miniAction.kind) {
                            case "stop": row.command("stop"); break
                            case "reopen": row.command("resume"); break
                            case "reveal": row.command("reveal"); break
                            case "more": moreMenu.popup(); break
                            }
                        }
                    }
                    PanelMenu {
                        theme: row.theme
                        id: moreMenu
                        MenuItem {
                            text: "Move Up"
                            visible: row.card ? row.card.canMoveUp : false
                            height: visible ? implicitHeight : 0
                            onTriggered: row.command("moveUp")
                        }
                        MenuItem {
                            text: "Move Down"
                            visible: row.card ? row.card.canMoveDown : false
                            height: visible ? implicitHeight : 0
                            onTriggered: row.command("moveDown")
                        }
                        MenuSeparator {
                            visible: row.card ? row.card.canRemove : false
                            height: visible ? implicitHeight : 0
                        }
                        PanelMenuItem {
                            objectName: "moreRemove"
                            text: "Remove from Queue"
                            destructive: true
                            visible: row.card ? row.card.canRemove : false
                            height: visible ? implicitHeight : 0
                            onTriggered: row.command("remove")
                        }
                    }
                }
                Item {
                    id: miniChevron
                    width: 18
                    height: 18
                    Chevron { objectName: "compactChevron"; anchors.fill: parent; visible: row.hasSteps }
                }
            }
        }

        // The band: progress while running, the outcome once completed, the message once failed.
        Item {
            objectName: "statusBand"
            visible: row.isRunning || row.isCompleted || row.isFailed
            width: parent.width
            height: visible ? bandContent.implicitHeight + bandContent.y : 0
            Column {
                id: bandContent
                x: 34
                y: row.isRunning ? 12 : 10
                width: parent.width - 34
                OperationProgressHeader {
                    objectName: "runningBand"
                    visible: row.isRunning
                    width: parent.width
                    theme: row.theme
                    clock: row.clock
                    phase: row.card && row.isRunning ? row.card.phase : ""
                    fraction: row.card ? row.card.fraction : 0
                    elaboration: "Pro Tools is doing this step. Long renders and large sessions genuinely take this long \u2014 the step below moves when it finishes."
                }
                Row {
                    id: completedBand
                    objectName: "completedBand"
                    visible: row.isCompleted
                    spacing: 8
                    // The badges and the retry keep their size; the message takes what they leave and
                    // wraps there rather than lose its last words (a docked card has room for little
                    // more than the badges).
                    readonly property real besideMessage: (failedBadge.visible ? failedBadge.width + spacing : 0)
                                                          + (warningBadge.visible ? warningBadge.width + spacing : 0)
                                                          + (retryButton.visible ? retryButton.width + spacing : 0)
                    PanelLabel {
                        objectName: "completionMessage"
                        theme: row.theme
                        secondary: true
                        font.pixelSize: 11
                        wrapMode: Text.Wrap
                        width: Math.min(implicitWidth, Math.max(0, bandContent.width - completedBand.besideMessage))
                        text: row.card ? row.card.completion : ""
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    StatusBadgeView {
                        id: failedBadge
                        objectName: "failedBadge"
                        visible: row.card ? row.card.failedCount > 0 : false
                        theme: row.theme
                        role: "failure"
                        showsDot: true
                        text: row.card ? row.card.failedBadge : ""
                    }
                    StatusBadgeView {
                        id: warningBadge
                        objectName: "warningBadge"
                        visible: row.card ? row.card.warningCount > 0 : false
                        theme: row.theme
                        role: "warning"
                        showsDot: true
                        text: row.card ? row.card.warningBadge : ""
                    }
                    OrvinChromeButton {
                        id: retryButton
                        objectName: "retryRoutingButton"
                        visible: row.card ? row.card.retryCount > 0 : false
                        theme: row.theme
                        text: "Retry routing"
                        symbol: "arrow.clockwise"
                        Accessible.description: row.card ? row.card.retryHelp : ""
                        onClicked: row.command("retryRouting")
                        HoverHandler { id: retryHover }
                        ToolTip.text: row.card ? row.card.retryHelp : ""
                        ToolTip.visible: retryHover.hovered && ToolTip.text.length > 0
                    }
                }
                PanelLabel {
                    objectName: "failureMessage"
                    visible: row.isFailed
                    width: parent.width
                    theme: row.theme
                    font.pixelSize: 11
                    color: "#ff3b30"
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: row.card ? row.card.failureMessage : ""
                }
            }
        }

        // The step list, folded away unless expanded.
        Collapsible {
            objectName: "checklist"
            width: parent.width
            expanded: row.isExpanded && row.hasSteps
            Column {
                x: 34
                width: parent.width - 34
                spacing: 8
                Item { width: 1; height: 4 }
                Rectangle { width: parent.width; height: 1; color: row.theme ? row.theme.divider : "#1affffff" }
                Item { width: 1; height: 4 }
                // One line: the summary's parts that fit whole, from the first (a narrow card drops
                // the last ones rather than cutting one); only a first part too long for the line is
                // elided.
                PanelLabel {
                    id: planSummary
                    objectName: "planSummary"
                    visible: row.card ? row.card.fromPlan : false
                    width: parent.width
                    theme: row.theme
                    secondary: true
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    bottomPadding: 2
                    text: row.card ? row.fittedParts(row.card.planSummaryParts || [], width, summaryMetrics) : ""
                    FontMetrics { id: summaryMetrics; font: planSummary.font }
                }
                Repeater {
                    model: row.steps
                    OperationPhaseRow {
                        required property var modelData
                        width: parent.width
                        theme: row.theme
                        title: modelData.name
                        phaseState: modelData.state
                    }
                }
            }
        }
    }

    PanelMenu {
        theme: row.theme
        id: contextMenu
        objectName: "cardContextMenu"
        Instantiator {
            model: row.card ? row.card.menu : []
            delegate: PanelMenuItem {
                required property var modelData
                objectName: "cardMenu:" + modelData.title
                text: modelData.title
                symbol: modelData.symbol
                destructive: modelData.destructive
                enabled: modelData.action.length > 0
                height: modelData.action.length > 0 ? implicitHeight : 9
                onTriggered: row.command(modelData.action)
            }
            onObjectAdded: (index, object) => contextMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => contextMenu.removeItem(object)
        }
    }

    component StateGlyph: Item {
        property int size: 22
        width: size
        height: size
        readonly property string glyph: row.card ? row.card.glyph : ""
        readonly property color tint: row.colorOf(row.card ? row.card.glyphColor : "")
        Rectangle {
            visible: parent.glyph === "circle.fill"
            anchors.centerIn: parent
            width: 9
            height: 9
            radius: 4.5
            color: parent.tint
        }
        Rectangle {
            visible: parent.glyph === "checkmark.circle.fill"
            anchors.centerIn: parent
            width: parent.size - 4
            height: width
            radius: width / 2
            color: parent.tint
            Text { anchors.centerIn: parent; text: "\u2713"; color: "white"; font.pixelSize: parent.width * 0.65; font.bold: true }
        }
        Text {
            visible: parent.glyph !== "circle.fill" && parent.glyph !== "checkmark.circle.fill"
            anchors.centerIn: parent
            color: parent.tint
            font.family: "DejaVu Sans"
            font.pixelSize: parent.size - 2
            text: ({ "exclamationmark.triangle.fill": "\u26a0", "circle.dashed": "\u25cc",
                     "slash.circle": "\u2298" })[parent.glyph] || ""
        }
    }

    component IconButton: Item {
        id: iconButton
        property string symbol
        property string help
        signal clicked()
        width: 22
        height: 22
        Accessible.role: Accessible.Button
        Accessible.name: help
        PanelIcon {
            anchors.centerIn: parent
            symbol: iconButton.symbol
            size: 16
        }
        HoverHandler { id: iconHover }
        ToolTip.text: help
        ToolTip.visible: help.length > 0 && iconHover.hovered
        TapHandler {
            enabled: iconButton.enabled
            gesturePolicy: TapHandler.ReleaseWithinBounds
            cursorShape: Qt.PointingHandCursor
            onTapped: iconButton.clicked()
        }
    }

    component Chevron: Item {
        width: 22
        height: 22
        Accessible.role: Accessible.Button
        Accessible.name: row.isExpanded ? (row.card && row.card.fromPlan ? "Collapse plan" : "Collapse steps")
                                        : (row.card && row.card.fromPlan ? "Expand plan" : "Expand steps")
        PanelIcon {
            anchors.centerIn: parent
            symbol: "chevron.right"
            size: 14
            rotation: row.isExpanded ? 90 : 0
            StructuralBehavior on rotation { reduceMotion: row.reduceMotion }
        }
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            cursorShape: Qt.PointingHandCursor
            onTapped: row.toggleExpanded()
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import OrvinEditor.ControlBar

// The editor's control bar over its model (ControlBarModel): the transport in the middle with the
// LCD beside it, snap and the grid controls at the trailing end (the seconds grid, or on the musical
// grid the tempo field, signature, Detect Tempo and division). Its measured width decides the
// compact form (below 760 points); narrower than its content, the row keeps every control at its
// size and scrolls sideways.
//
// A host may turn on three more segments: the marker buttons at the leading end (`enableMarkers`),
// the zoom and track height sliders after the grid (`showsZoomSliders`; the zoom is the host's: the
// sliders show `pointsPerSecond` and `verticalZoom` and report a move through zoomEdited()), and
// last an accessory of its own (`accessory`), with the button that deletes the selected clip before
// it. Without an accessory neither shows.
//
// Each named control reports its frame in the window's coordinates through `controlFrames`
// ("transport", "lcd", "trailing", "tempo", "grid", "accessory"), refreshed as the row is laid out
// or scrolled.
Rectangle {
    id: bar
    objectName: "MultiTrackControlBar"
    property QtObject model
    property color foreground: "#f2f2f5"
    property color secondaryForeground: "#8cf2f2f5"
    property color accent: "#ff6b3d"
    property color material: "#2b2b2d"
    property bool reduceMotion: false
    property bool enableMarkers: false
    property bool showsZoomSliders: false
    property real pointsPerSecond: 25
    property real minimumZoom: 2
    property real maximumZoom: 750
    property real verticalZoom: 1
    property real minimumVerticalZoom: 0.5
    property real maximumVerticalZoom: 4
    // The host's accessory view, or null for none.
    property Component accessory: null
    signal zoomEdited(real pointsPerSecond, real verticalZoom)
    readonly property bool compact: model ? model.compact : false
    readonly property bool musical: model ? model.musical : false
    property var controlFrames: ({})

    implicitHeight: 24 + 8 + 18
    color: material

    function frameOf(item) {
        if (!item || !item.visible) return null
        const at = item.mapToItem(null, 0, 0)
        return Qt.rect(at.x, at.y, item.width, item.height)
    }
    function measureFrames() {
        const frames = {}
        const named = { transport: transport, lcd: lcd, trailing: trailing, tempo: tempoSegment,
                        grid: bar.musical ? divisionSegment : secondsGridSegment, accessory: accessorySegment }
        for (const name in named) {
            const frame = frameOf(named[name])
            if (frame) frames[name] = frame
        }
        bar.controlFrames = frames
    }

    Flickable {
        id: scroller
        objectName: "controlBarScroller"
        anchors.fill: parent
        contentWidth: Math.max(width, row.implicitWidth + 24)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        interactive: contentWidth > width
        onWidthChanged: if (bar.model) bar.model.barWidth = width
        onContentXChanged: frameTimer.restart()
        Component.onCompleted: if (bar.model) bar.model.barWidth = width

        RowLayout {
            id: row
            x: 12
            y: 9
            width: scroller.contentWidth - 24
            height: scroller.height - 18
            spacing: 10
            onWidthChanged: frameTimer.restart()

            Row {
                objectName: "leadingControls"
                spacing: 10
                visible: bar.enableMarkers
                BarSegment {
                    objectName: "markerSegment"
                    foreground: bar.foreground
                    BarButton {
                        objectName: "addMarker"
                        symbol: "mappin"
                        help: "Add marker"
                        foreground: bar.foreground; accent: bar.accent; reduceMotion: bar.reduceMotion
                        onClicked: bar.model.addMarker()
                    }
                    BarButton {
                        objectName: "previousMarker"
                        symbol: "chevron.backward.2"
                        help: "Previous marker"
                        enabled: bar.model ? bar.model.previousMarkerEnabled : false
                        foreground: bar.foreground; accent: bar.accent; reduceMotion: bar.reduceMotion
                        onClicked: bar.model.previousMarker()
                    }
                    BarButton {
                        objectName: "nextMarker"
                        symbol: "chevron.forward.2"
                        help: "Next marker"
                        enabled: bar.model ? bar.model.nextMarkerEnabled : false
                        foreground: bar.foreground; accent: bar.accent; reduceMotion: bar.reduceMotion
                        onClicked: bar.model.nextMarker()
                    }
                    BarButton {
                        objectName: "removeNearestMarker"
                        symbol: "mappin.slash"
                        help: "Delete nearest marker"
                        enabled: bar.model ? bar.model.removeMarkerEnabled : false
                        foreground: bar.foreground; accent: bar.accent; reduceMotion: bar.reduceMotion
                        onClicked: bar.model.removeNearestMarker()
                    }
                }
            }
            Item { Layout.fillWidth: true }
            BarSegment {
                id: transport
                objectName: "transportSegment"
                foreground: bar.foreground
                BarButton {
                    objectName: "transportStop"
                    symbol: "stop.fill"
                    help: "Stop"
                    enabled: bar.model ? bar.model.stopEnabled : false
                    foreground: bar.foreground; accent: bar.accent; reduceMotion: bar.reduceMotion
                    onClicked: bar.model.stop()
                }
                BarButton {
                    objectName: "transportBack"
                    symbol: "backward.fill"
                    help: bar.model ? bar.model.backHelp : ""
                    enabled: bar.model ? bar.model.backEnabled : false
                    foreground: bar.foreground; accent: bar.accent; reduceMotion: bar.reduceMotion
                    onClicked: bar.model.back()
                }
                BarButton {
                    objectName: "transportPlay"
                    symbol: bar.model && bar.model.playing ? "pause.fill" : "play.fill"
                    help: bar.model ? bar.model.playHelp : "Play"
                    foreground: bar.foreground; accent: bar.accent; reduceMotion: bar.reduceMotion
                    onClicked: if (bar.model) bar.model.playPause()
                }
                BarButton {
                    objectName: "transportForward"
                    symbol: "forward.fill"
                    help: bar.model ? bar.model.forwardHelp : ""
                    enabled: bar.model ? bar.model.forwardEnabled : false
                    foreground: bar.foreground; accent: bar.accent; reduceMotion: bar.reduceMotion
                    onClicked: bar.model.forward()
                }
                BarButton {
                    objectName: "transportLoop"
                    symbol: "repeat"
                    help: bar.model ? bar.model.loopHelp : ""
                    isOn: bar.model ? bar.model.looping : false
                    enabled: bar.model ? bar.model.loopEnabled : false
                    foreground: bar.foreground; accent: bar.accent; reduceMotion: bar.reduceMotion
                    onClicked: bar.model.toggleLoop()
                }
            }
            LogicTimecodeLCD {
                id: lcd
                objectName: "lcdCluster"
                model: bar.model
                foreground: bar.foreground
            }
            Item { Layout.fillWidth: true }
            Row {
                id: trailing
                objectName: "trailingControls"
                spacing: 10
                onWidthChanged: frameTimer.restart()
                BarSegment {
                    foreground: bar.foreground
                    BarButton {
                        objectName: "snapToggle"
                        symbol: "rectangle.split.3x3"
                        help: "Snap to grid"
                        isOn: bar.model ? bar.model.snapOn : false
                        enabled: bar.model ? bar.model.snapEnabled : false
                        foreground: bar.foreground; accent: bar.accent; reduceMotion: bar.reduceMotion
                        onClicked: bar.model.toggleSnap()
                    }
                }
                BarSegment {
                    id: tempoSegment
                    objectName: "tempoSegment"
                    visible: bar.musical
                    foreground: bar.foreground
                    TextField {
                        id: tempoField
                        objectName: "tempoField"
                        width: 34
                        height: 24
                        padding: 0
                        horizontalAlignment: TextInput.AlignRight
                        verticalAlignment: TextInput.AlignVCenter
                        color: bar.foreground
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        background: Item {}
                        text: bar.model ? bar.model.tempoText : ""
                        Accessible.name: "Tempo"
                        AccessibleExtras {
                            target: tempoField
                            value: (bar.model ? bar.model.tempoText : "") + " BPM"
                        }
                        ToolTip.visible: hovered
                        ToolTip.delay: 800
                        ToolTip.text: "Tempo"
                        onEditingFinished: {
                            if (bar.model) bar.model.commitTempo(text)
                            text = Qt.binding(() => bar.model ? bar.model.tempoText : "")
                        }
                    }
                    Text {
                        visible: !bar.compact
                        anchors.verticalCenter: parent.verticalCenter
                        text: "BPM"
                        color: bar.secondaryForeground
                        font.pixelSize: 10
                    }
                    BarMenuButton {
                        objectName: "signatureMenu"
                        width: 52
                        label: bar.model ? bar.model.signatureText : ""
                        value: label
                        help: "Time signature"
                        choices: bar.model ? bar.model.signatureChoices : []
                        checkedIndex: bar.model ? bar.model.signatureChoice : -1
                        foreground: bar.foreground
                        onChosen: (index) => bar.model.chooseSignature(index)
                    }
                    TempoDetectButton {
                        model: bar.model
                        foreground: bar.foreground
                        accent: bar.accent
                        secondaryForeground: bar.secondaryForeground
                    }
                }
                BarSegment {
                    id: divisionSegment
                    visible: bar.musical
                    foreground: bar.foreground
                    BarMenuButton {
                        objectName: "divisionMenu"
                        width: bar.compact ? 62 : 88
                        label: bar.model ? bar.model.gridLabel : ""
                        value: bar.model ? bar.model.gridValue : ""
                        help: "Grid resolution"
                        choices: bar.musical && bar.model ? bar.model.gridChoices : []
                        checkedIndex: bar.model ? bar.model.gridChoice : -1
                        foreground: bar.foreground
                        onChosen: (index) => bar.model.chooseGrid(index)
                    }
                }
                BarSegment {
                    id: secondsGridSegment
                    visible: !bar.musical
                    foreground: bar.foreground
                    BarMenuButton {
                        objectName: "gridMenu"
                        width: bar.compact ? 62 : 88
                        label: bar.model ? bar.model.gridLabel : ""
                        value: bar.model ? bar.model.gridValue : ""
                        help: "Grid resolution"
                        choices: !bar.musical && bar.model ? bar.model.gridChoices : []
                        checkedIndex: bar.model ? bar.model.gridChoice : -1
                        foreground: bar.foreground
                        onChosen: (index) => bar.model.chooseGrid(index)
                    }
                }
                BarSegment {
                    objectName: "zoomSegment"
                    visible: bar.showsZoomSliders
                    foreground: bar.foreground
                    Row {
                        height: 24
                        spacing: 8
                        BarGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "arrow.left.and.right"
                            color: bar.secondaryForeground
                        }
                        Slider {
                            objectName: "zoomSlider"
                            width: 150
                            height: 24
                            from: bar.minimumZoom
                            to: bar.maximumZoom
                            value: bar.pointsPerSecond
                            palette.highlight: bar.accent
                            Accessible.name: "Zoom"
                            ToolTip.visible: hovered
                            ToolTip.delay: 800
                            ToolTip.text: "Zoom"
                            onMoved: bar.zoomEdited(value, bar.verticalZoom)
                        }
                        BarGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "arrow.up.and.down"
                            color: bar.secondaryForeground
                        }
                        Slider {
                            objectName: "trackHeightSlider"
                            width: 90
                            height: 24
                            from: bar.minimumVerticalZoom
                            to: bar.maximumVerticalZoom
                            value: bar.verticalZoom
                            palette.highlight: bar.accent
                            Accessible.name: "Track Height"
                            ToolTip.visible: hovered
                            ToolTip.delay: 800
                            ToolTip.text: "Track Height"
                            onMoved: bar.zoomEdited(bar.pointsPerSecond, value)
                        }
                    }
                }
                BarSegment {
                    id: accessorySegment
                    objectName: "accessorySegment"
                    visible: bar.accessory !== null
                    foreground: bar.foreground
                    BarButton {
                        objectName: "deleteClip"
                        visible: bar.model !== null && bar.model.hasSelectedClip
                        symbol: "trash"
                        help: "Delete Clip"
                        foreground: bar.foreground; accent: bar.accent; reduceMotion: bar.reduceMotion
                        onClicked: bar.model.deleteSelectedClip()
                    }
                    Loader {
                        objectName: "accessoryView"
                        height: 24
                        sourceComponent: bar.accessory
                    }
                }
            }
        }
    }
    // Frames are measured once the row has been laid out after a change.
    Timer {
        id: frameTimer
        interval: 0
        onTriggered: bar.measureFrames()
    }
    onWidthChanged: frameTimer.restart()
    onMusicalChanged: frameTimer.restart()
    onCompactChanged: frameTimer.restart()
    onEnableMarkersChanged: frameTimer.restart()
    onShowsZoomSlidersChanged: frameTimer.restart()
    onAccessoryChanged: frameTimer.restart()
    Component.onCompleted: frameTimer.restart()
}

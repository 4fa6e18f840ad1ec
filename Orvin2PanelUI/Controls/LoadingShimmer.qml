import QtQuick
import Orvin2.Panel

// The panel's loading look, laid over a control while `active` (its data is being read): the items
// named in `placeholders` show as placeholder bars (the control hides them meanwhile), and a band of
// light sweeps across them from one width before the control to one and a half widths after its
// leading edge every 1.1 s, starting again from the left. With reduce motion on there is no band
// and nothing moves. Each time it turns active the band starts again from the left. It takes no
// clicks and is not announced.
LoadingShimmerItem {
    id: shimmer
    property QtObject theme
    property bool active: false
    readonly property bool reduceMotion: theme ? !!theme.reduceMotion : false
    readonly property bool moving: sweeping.running
    readonly property color primary: theme ? theme.primaryText : "#f2f2f5"

    visible: active
    enabled: false
    bandVisible: !reduceMotion
    placeholderColor: Qt.rgba(primary.r, primary.g, primary.b, 0.22)
    Accessible.ignored: true

    // Started and stopped by hand once the item is complete: a `running` binding evaluated while the
    // view is still being made can start it under a parent that then turns out hidden.
    NumberAnimation {
        id: sweeping
        target: shimmer
        property: "phase"
        from: -1
        to: 1.5
        duration: 1100
        loops: Animation.Infinite
    }
    function follow() {
        if (shimmer.visible && !shimmer.reduceMotion) {
            if (!sweeping.running) sweeping.start()
        } else {
            sweeping.stop()
            shimmer.phase = -1
        }
    }
    onVisibleChanged: follow()
    onReduceMotionChanged: follow()
    Component.onCompleted: follow()
}

import QtQuick
import Orvin2.Panel

// The presenter's lens: a round glass with a coloured aurora inside that turns and swells with the
// narration, a square of 0.61 × the view's height in its middle, stretched along its travel, leaning
// with its speed and bobbing gently (it holds still under reduced motion).
//
// Set from outside: the narration's meter (rms, peak, the four bands; all 0 is silence, the idle
// lens) and the motion of what carries the lens. On a GPU scene graph two shader passes draw it: the
// aurora into a texture of its own, then the glass that refracts it. On the software scene graph,
// or when a shader did not load, the lens item paints the same two passes itself. The view advances
// itself every display frame while `animating` and the lens is live (it moves, hears the voice or
// bobs, or an input changed); a still, silent lens asks for no frames at all.
Item {
    id: view
    objectName: "PresenterLensView"
    property real rms: 0
    property real peak: 0
    property real low: 0
    property real lowMid: 0
    property real highMid: 0
    property real high: 0
    property point velocity: Qt.point(0, 0)
    property point acceleration: Qt.point(0, 0)
    property bool reduceMotion: false
    property bool darkAppearance: false
    property bool animating: visible
    readonly property alias lens: lensItem
    // Whether the shader passes draw the lens (else the lens item paints it).
    readonly property bool shaded: passes.item !== null && passes.item.ready

    PresenterLensItem {
        id: lensItem
        objectName: "presenterLens"
        width: Math.round(view.height * 0.61)
        height: width
        anchors.centerIn: parent
        rms: view.rms
        peak: view.peak
        low: view.low
        lowMid: view.lowMid
        highMid: view.highMid
        high: view.high
        velocity: view.velocity
        acceleration: view.acceleration
        reduceMotion: view.reduceMotion
        darkAppearance: view.darkAppearance
        painted: !view.shaded
        transform: Matrix4x4 { matrix: lensItem.lensMatrix }

        Loader {
            id: passes
            anchors.fill: parent
            active: lensItem.shadable
            sourceComponent: Item {
                // A pass compiles once it is first drawn; one that fails hands the lens to the item.
                readonly property bool ready: auroraPass.status !== ShaderEffect.Error && glassPass.status !== ShaderEffect.Error
                visible: ready
                PresenterLensPass {
                    id: auroraPass
                    anchors.fill: parent
                    lens: lensItem
                    fragmentShader: "qrc:/orvin/presenter-lens/shaders/aurora.frag.qsb"
                }
                ShaderEffectSource {
                    id: auroraTexture
                    sourceItem: auroraPass
                    hideSource: true
                    format: ShaderEffectSource.RGBA16F
                    visible: false
                }
                PresenterLensPass {
                    id: glassPass
                    objectName: "presenterLensGlass"
                    anchors.fill: parent
                    lens: lensItem
                    property var source: auroraTexture
                    fragmentShader: "qrc:/orvin/presenter-lens/shaders/glass.frag.qsb"
                }
            }
        }
    }
    FrameAnimation {
        objectName: "presenterLensFrames"
        running: view.animating && lensItem.live
        onTriggered: lensItem.advance(frameTime)
    }
}

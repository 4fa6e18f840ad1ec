import QtQuick

// One of the presenter lens's two shader passes over the whole lens item: the shared vertex program
// and the lens record, each uniform bound from the lens item's latest drawn frame.
ShaderEffect {
    id: pass
    required property Item lens
    readonly property var record: lens.uniforms
    vertexShader: "qrc:/orvin/presenter-lens/shaders/lens.vert.qsb"
    property vector4d frame: record.frame
    property vector4d levels: record.levels
    property vector4d aurora: record.aurora
    property vector4d optics: record.optics
    property vector4d glass: record.glass
    property vector4d rim: record.rim
    property vector4d metrics: record.metrics
    property vector4d shape: record.shape
    property vector4d containment: record.containment
    property vector4d band0Colour: record.band0Colour
    property vector4d band0Shape: record.band0Shape
    property vector4d band0Motion: record.band0Motion
    property vector4d band1Colour: record.band1Colour
    property vector4d band1Shape: record.band1Shape
    property vector4d band1Motion: record.band1Motion
    property vector4d band2Colour: record.band2Colour
    property vector4d band2Shape: record.band2Shape
    property vector4d band2Motion: record.band2Motion
    property vector4d band3Colour: record.band3Colour
    property vector4d band3Shape: record.band3Shape
    property vector4d band3Motion: record.band3Motion
}

import QtQuick
import Orvin2.Panel

// The drop shadow of the item it is placed in (or of `surface`, a sibling declared after it): it
// covers the surface grown by the shadow's reach and lies just beneath it (above what lies under
// the surface), fading and moving with it.
SurfaceShadowItem {
    property Item surface: parent
    anchors.fill: surface
    anchors.margins: -reach
    z: surface === parent ? -1 : (surface ? surface.z : 0)
}

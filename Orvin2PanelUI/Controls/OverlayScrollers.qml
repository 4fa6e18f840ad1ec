import QtQuick
import QtQuick.Controls

// The scroll bar of a scrolled view that lies over its content and hides itself: it shows while the
// view moves or the pointer is on it, and fades once the view is still again.
ScrollBar {
    policy: ScrollBar.AsNeeded
}

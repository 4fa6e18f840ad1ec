import QtQuick
import Orvin2.Panel

// A range end as a timecode: hours, minutes, seconds and frames, two digits each, written back as
// "HH:MM:SS:FF" (";" before drop frames).
RangeEndField {
    objectName: "TimecodeField"
    shape: RangeEndCells.Timecode
    cellWidths: [33, 33, 33, 33]
    componentNames: ["hours", "minutes", "seconds", "frames"]
    rawPlaceholder: "00:00:00:00"
    accessibleSuffix: " timecode"
    separator: function(index) { return ":" }
}

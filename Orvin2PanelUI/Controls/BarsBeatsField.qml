import QtQuick
import Orvin2.Panel

// A range end as bar|beat|ticks, written back as, for example, "12|3|005".
RangeEndField {
    objectName: "BarsBeatsField"
    shape: RangeEndCells.BarsBeats
    cellWidths: [44, 30, 40]
    componentNames: ["bar", "beat", "ticks"]
    rawPlaceholder: "1|1|000"
    accessibleSuffix: " bars and beats"
    separator: function(index) { return "|" }
}

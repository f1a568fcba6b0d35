import QtQuick
import Quenda.Export

// The shape a control of a print row draws its texts on (a pill, a badge, a capsule, a button's
// face), drawn among the row's shapes (the section's layer beneath every row's face) in the
// control's place, at its opacity and while it is shown: drawn in the row between one row's texts
// and the next's, each shape would part the texts of one kind into a draw of their own per row.
// The control keeps its focus, keys, hover and clicks. Inside a clipping item the shape is drawn
// in the control itself, as the clip would cut it; so it is while an item between them is scaled
// or turned (a presentation arriving scaled), as the layer would draw it unturned at full size.
Rectangle {
    // The control this lies under, and its row.
    required property Item control
    required property Item printRow
    // The shape's own opacity, under the control's.
    property real fillOpacity: 1

    // The control's place and opacity in the row, and whether an item between them clips, scales
    // or turns it.
    readonly property var place: {
        let x = 0, y = 0, opacity = 1, clipped = false, transformed = false
        for (let item = control; item !== null && item !== printRow; item = item.parent) {
            x += item.x
            y += item.y
            opacity *= item.opacity
            clipped = clipped || item.clip
            transformed = transformed || item.scale !== 1 || item.rotation !== 0
        }
        return { x: x, y: y, opacity: opacity, clipped: clipped, transformed: transformed }
    }
    readonly property bool inRowShapes: !place.clipped && !place.transformed

    parent: inRowShapes ? printRow.shapes : control
    z: inRowShapes ? 0 : -1
    x: inRowShapes ? place.x : 0
    y: inRowShapes ? place.y : 0
    width: control.width
    height: control.height
    opacity: (inRowShapes ? place.opacity : 1) * fillOpacity
    visible: control.visible
    Accessible.ignored: true
}

import QtQuick
import Quenda.Export

// What a print row draws in one of its section's layers beneath all the rows: an item in the
// row's place in the layer (in the coordinates of the row's parent) when the section gives one,
// else beneath the row's face.
Item {
    // The row, and the section's layer (null: none).
    required property Item printRow
    property Item sectionLayer: null

    parent: sectionLayer !== null ? sectionLayer : printRow
    x: sectionLayer !== null ? printRow.x : 0
    y: sectionLayer !== null ? printRow.y : 0
    width: printRow.width
    height: printRow.height
}

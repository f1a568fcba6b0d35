import QtQuick
import VEditor

// The track headers beside their lanes, each at its row (placed at once, so a press after a
// rebuild lands on the row under it); rows outside the published window are empty placeholders.
Item {
    id: headers
    required property MultiTrackLayoutView view
    height: headers.view.lanesHeight

    Repeater {
        model: headers.view.headers
        delegate: Item {
            id: headerRow
            required property int index
            required property string trackId
            required property string name
            required property string categoryName
            required property color categoryColor
            required property color categoryTextColor
            required property bool isSelected
            required property bool isMuted
            required property bool isSoloed
            required property string faderText
            required property real faderPosition
            required property string channelBadge
            y: headerRow.index * headers.view.rowHeight
            width: headers.width
            height: headers.view.rowHeight
            // A dragged header, and one springing back, draws above its neighbours.
            z: header.item && (header.item.dragOffset !== 0 || header.item.isReturning) ? 1 : 0

            Loader {
                id: header
                anchors.fill: parent
                active: headers.view.gutterRowWindow.hasRows && headerRow.index >= headers.view.gutterRowWindow.firstRow
                        && headerRow.index <= headers.view.gutterRowWindow.lastRow
                sourceComponent: TrackHeaderRow {
                    view: headers.view
                    row: headerRow.index
                    trackId: headerRow.trackId
                    name: headerRow.name
                    categoryName: headerRow.categoryName
                    categoryColor: headerRow.categoryColor
                    categoryTextColor: headerRow.categoryTextColor
                    isSelected: headerRow.isSelected
                    isMuted: headerRow.isMuted
                    isSoloed: headerRow.isSoloed
                    faderText: headerRow.faderText
                    faderPosition: headerRow.faderPosition
                    channelBadge: headerRow.channelBadge
                }
            }
        }
    }
}

import QtQuick
import VEditor

// The track headers beside their lanes, each at its row; rows outside the published window are
// empty placeholders.
Item {
    id: headers
    required property MultiTrackLayoutView view
    property bool reduceMotion: false
    height: headers.view.lanesHeight

    Repeater {
        id: headerRepeater
        model: headers.view.headers
        // A reorder takes a track's header out and puts it back in the same update: the header
        // built anew starts from where the old one was drawn (the dragged one, where it was put
        // down).
        property var departed: ({})
        onItemRemoved: (index, item) => {
            departed[item.trackId] = item.shownY()
            Qt.callLater(headerRepeater.forget)
        }
        onItemAdded: (index, item) => {
            const from = departed[item.trackId]
            if (from !== undefined) {
                delete departed[item.trackId]
                item.arriveFrom(from)
            }
        }
        function forget() { departed = ({}) }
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

            // A header that changes rows (the tracks reordered) glides from its old row to the new
            // one, with its lane; at once with reduced motion. The spring writes only to the shift.
            property int placedIndex: -1
            Component.onCompleted: placedIndex = index
            onIndexChanged: {
                // A row on its way out reads -1: it keeps its place.
                if (index < 0)
                    return
                if (placedIndex >= 0 && !headers.reduceMotion) {
                    reorderSpring.stop()
                    reorderShift.y += (placedIndex - index) * headers.view.rowHeight
                    reorderSpring.start()
                }
                placedIndex = index
            }
            function shownY() {
                return placedIndex * headers.view.rowHeight + reorderShift.y + (header.item ? header.item.dragShown() : 0)
            }
            function arriveFrom(shown) {
                if (headers.reduceMotion)
                    return
                reorderSpring.stop()
                reorderShift.y = shown - y
                reorderSpring.start()
            }
            transform: Translate { id: reorderShift; objectName: "headerReorderShift" }
            SpringAnimation {
                id: reorderSpring
                objectName: "headerReorderSpring"
                target: reorderShift
                property: "y"
                to: 0
                spring: EditorStyle.interactiveSpring
                damping: EditorStyle.interactiveDamping
                epsilon: 0.05
            }

            Loader {
                id: header
                anchors.fill: parent
                // By the row it was placed at: a header on its way out stays built until it is gone.
                active: headers.view.gutterRowWindow.hasRows && headerRow.placedIndex >= headers.view.gutterRowWindow.firstRow
                        && headerRow.placedIndex <= headers.view.gutterRowWindow.lastRow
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

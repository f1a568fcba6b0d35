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
            objectName: "headerRow" + index
            // A dragged header, and one springing back, draws above its neighbours.
            z: builtHeader && (builtHeader.dragOffset !== 0 || builtHeader.isReturning) ? 1 : 0
            // The header itself, once built, inside its fade.
            readonly property Item builtHeader: header.item ? header.item.headerItem : null

            // A header that changes rows (the tracks reordered) glides from its old row to the new
            // one, with its lane.
            RowReorderGlide {
                id: reorder
                index: headerRow.index
                rowHeight: headers.view.rowHeight
                reduceMotion: headers.reduceMotion
                shiftName: "headerReorderShift"
                springName: "headerReorderSpring"
            }
            transform: reorder.shift
            // The dragged header is drawn where the pointer put it.
            function shownY() { return reorder.shownY() + (builtHeader ? builtHeader.dragShown() : 0) }
            function arriveFrom(shown) { reorder.arriveFrom(shown) }
            // By the row it was placed at: a header on its way out stays built until it is gone. A
            // row outside those built is not drawn either, so each frame's scene holds the rows in
            // view, not one per track.
            readonly property bool built: headers.view.gutterRowWindow.hasRows
                                          && reorder.placedIndex >= headers.view.gutterRowWindow.firstRow
                                          && reorder.placedIndex <= headers.view.gutterRowWindow.lastRow
            visible: built

            Loader {
                id: header
                anchors.fill: parent
                active: headerRow.built
                // It fades in as it is built, unless the GPU overlay draws the clips.
                sourceComponent: MaterializeFade {
                    objectName: "trackHeaderFade"
                    readonly property alias headerItem: trackHeader
                    isEnabled: !headers.view.gpuWaveforms
                    TrackHeaderRow {
                        id: trackHeader
                        anchors.fill: parent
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
}

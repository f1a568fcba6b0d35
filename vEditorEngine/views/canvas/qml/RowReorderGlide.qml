import QtQuick
import VEditor

// A row's glide when the tracks are reordered: from where it was drawn to its new row, sprung;
// at once with reduced motion. The row takes `shift` as its transform. The spring writes only to
// the shift, so a row rebuilt while it runs is left alone.
QtObject {
    id: glide
    required property int index
    required property real rowHeight
    property bool reduceMotion: false
    property string shiftName
    property string springName
    // The row it was last placed at; a row on its way out reads index -1 and keeps its place.
    property int placedIndex: -1

    readonly property Translate shift: Translate { objectName: glide.shiftName }
    readonly property SpringAnimation spring: SpringAnimation {
        objectName: glide.springName
        target: glide.shift
        property: "y"
        to: 0
        spring: EditorStyle.interactiveSpring
        damping: EditorStyle.interactiveDamping
        epsilon: 0.05
    }

    Component.onCompleted: placedIndex = index
    onIndexChanged: {
        if (index < 0)
            return
        if (placedIndex >= 0)
            glideBy((placedIndex - index) * rowHeight)
        placedIndex = index
    }
    // Where the row is drawn, from the top of the first row.
    function shownY() { return placedIndex * rowHeight + shift.y }
    // A row built anew for a track whose row was drawn at `shown` starts there.
    function arriveFrom(shown) { glideBy(shown - placedIndex * rowHeight - shift.y) }
    function glideBy(distance) {
        if (reduceMotion)
            return
        spring.stop()
        shift.y += distance
        spring.start()
    }
}

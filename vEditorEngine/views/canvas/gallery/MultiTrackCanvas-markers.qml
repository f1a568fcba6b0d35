import QtQuick
import VEditor

// Three markers in the ruler: "Verse" at 2 s, one without a name at 6.5 s and "Chorus" at 9 s.
Rectangle {
    implicitWidth: 1200
    implicitHeight: 360
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 2
        Component.onCompleted: {
            addMarker(2, "Verse")
            addMarker(6.5, "")
            addMarker(9, "Chorus")
        }
    }
    MultiTrackCanvas {
        anchors.fill: parent
        engine: preview.engine
    }
}

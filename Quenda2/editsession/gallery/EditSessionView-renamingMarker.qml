import QtQuick
import Quenda.UI
import Quenda.EditSession

// The editor page after a double-click on the "Verse" marker in the ruler: the rename field over
// the page on the marker's name.
Rectangle {
    implicitWidth: 1000
    implicitHeight: 560
    color: Theme.windowBackground
    UiEnvironment.reduceMotion: true

    EditSessionPreview {
        id: preview
        trackCount: 4
    }
    EditSessionView {
        anchors.fill: parent
        model: preview.model
        engine: preview.engine
        reduceMotion: true
    }
    Component.onCompleted: {
        preview.addMarker(12, "Intro")
        preview.model.noteMarkerRename(preview.addMarker(4, "Verse"))
    }
}

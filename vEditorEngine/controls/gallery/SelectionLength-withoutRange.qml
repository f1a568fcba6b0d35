import QtQuick
import VEditor

// The selection-length readout without a range: the position alone.
Rectangle {
    implicitWidth: 420
    implicitHeight: readout.implicitHeight + 40
    color: EditorInk.canvas

    EditorControlsPreview {
        id: preview
        trackCount: 1
        position: 2

    }
    TimecodeReadout {
        id: readout
        anchors.centerIn: parent
        engine: preview.engine
        reduceMotion: true
    }
}

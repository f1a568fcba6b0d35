import QtQuick
import Quenda.UI
import Quenda.Export

// The prints list in the "collapsed" scene of its preview data.
Rectangle {
    implicitWidth: 1180
    implicitHeight: 620
    color: Theme.windowBackground

    PrintsListPreview {
        id: preview
        scene: "collapsed"
    }
    PrintsListView {
        anchors.fill: parent
        model: preview.model
    }
}

import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Notifications

// Its content at the content's own height up to `maxHeight`, scrolling beyond it with its
// indicator shown; 1 point tall until the content is measured.
Item {
    id: root

    property alias maxHeight: capModel.maxHeight
    default property alias content: column.data
    readonly property alias contentHeight: capModel.contentHeight

    // Back to the top, and measured again.
    function reset() {
        flick.contentY = 0
    }

    implicitHeight: capModel.frameHeight
    height: capModel.frameHeight

    HeightCappedScrollModel {
        id: capModel
        contentHeight: column.implicitHeight
    }

    Flickable {
        id: flick
        objectName: "cappedScroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: capModel.showsIndicators
        T.ScrollBar.vertical: QuendaScrollBar {
            objectName: "cappedScrollIndicator"
            policy: capModel.showsIndicators ? T.ScrollBar.AsNeeded : T.ScrollBar.AlwaysOff
        }

        Column {
            id: column
            width: flick.width
        }
    }
}

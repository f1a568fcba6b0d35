import QtQuick
import QtQuick.Templates as T
import Quenda.UI

// The small round "xmark" button of a recent session card.
T.Button {
    id: remove

    property string accessibleLabel: ""

    objectName: "recentRemoveButton"
    padding: 5
    implicitWidth: 28
    implicitHeight: 28
    hoverEnabled: true
    background: null
    Accessible.name: accessibleLabel
    // The templates' attached tooltip: the style's one is made on its first show.
    T.ToolTip.visible: hovered
    T.ToolTip.text: "Remove from Recents"
    T.ToolTip.delay: Theme.toolTipDelay
    Keys.onReturnPressed: remove.clicked()
    Keys.onEnterPressed: remove.clicked()
    FocusRing {
        shown: remove.visualFocus
        radius: width / 2
    }

    contentItem: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        radius: 9
        color: Theme.barMaterial
        border.width: 1
        border.color: Theme.withOpacity(Theme.textSecondary, 0.25)
        Text {
            anchors.centerIn: parent
            font.family: Theme.iconFontFamily
            font.pixelSize: 10
            font.bold: true
            color: Theme.textSecondary
            text: Theme.symbol("xmark")
            textFormat: Text.PlainText
        }
    }
    ClickableCursor {}
}

import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Settings

// The save panel's path bar: a button to the enclosing folder, then one crumb per folder from the
// root to the one shown, each going there when clicked.
Row {
    id: bar
    required property SavePanelModel model

    spacing: 4

    ToolbarIconButton {
        objectName: "savePanelUpButton"
        anchors.verticalCenter: parent.verticalCenter
        symbol: "arrow.up"
        accessibleName: "Enclosing Folder"
        toolTipText: "Enclosing Folder"
        isEnabled: bar.model.crumbs.length > 1
        onClicked: bar.model.goUp()
    }

    ListView {
        id: crumbs
        objectName: "savePanelCrumbs"
        anchors.verticalCenter: parent.verticalCenter
        width: bar.width - x
        height: Theme.bodyFontSize + 12
        orientation: ListView.Horizontal
        clip: true
        spacing: 2
        boundsBehavior: Flickable.StopAtBounds
        model: bar.model.crumbs
        onCountChanged: positionViewAtEnd()

        delegate: Row {
            id: crumb
            required property var modelData
            required property int index
            height: crumbs.height
            spacing: 2

            Text {
                visible: crumb.index > 0
                anchors.verticalCenter: parent.verticalCenter
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.bodyFontSize
                color: Theme.textSecondary
                text: Theme.symbol("chevron.right")
                textFormat: Text.PlainText
            }
            Rectangle {
                objectName: "savePanelCrumb"
                readonly property string fileName: crumb.modelData.name
                readonly property bool isLast: crumb.index === crumbs.count - 1
                anchors.verticalCenter: parent.verticalCenter
                width: crumbLabel.implicitWidth + 12
                height: crumbs.height
                radius: 4
                color: crumbMouse.containsMouse ? Theme.quaternaryFill : "transparent"

                Text {
                    id: crumbLabel
                    anchors.centerIn: parent
                    font: Theme.bodyFont
                    color: parent.isLast ? Theme.textPrimary : Theme.textSecondary
                    text: crumb.modelData.name
                    textFormat: Text.PlainText
                }
                MouseArea {
                    id: crumbMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: bar.model.enterFolder(crumb.modelData.path)
                }
            }
        }
    }
}

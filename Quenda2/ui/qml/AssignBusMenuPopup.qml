import QtQuick
import Quenda.UI
import QtQuick.Controls

// The pull-down of "Assign Bus": "Clear Routing", a separator and the route choices of its model.
Menu {
    id: busMenu
    objectName: "assignBusMenu"

    required property AssignBusMenuModel viewModel

    background: Rectangle {
        implicitWidth: 180
        color: Theme.controlBackground
        border.color: Theme.separator
        radius: 6
    }

    MenuItem {
        id: clearItem
        objectName: "clearRoutingItem"
        indicator: null
        arrow: null
        text: busMenu.viewModel.clearTitle
        onTriggered: busMenu.viewModel.clearRouting()
        background: Rectangle {
            implicitHeight: 24
            radius: 4
            color: clearItem.highlighted ? Theme.withOpacity(Theme.controlAccent, 0.8) : "transparent"
        }
        contentItem: Row {
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Theme.symbol(busMenu.viewModel.clearSymbol)
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.bodyFontSize
                color: Theme.textPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: clearItem.text
                textFormat: Text.PlainText
                font: clearItem.font
                color: Theme.textPrimary
            }
        }
    }
    MenuSeparator {}

    Instantiator {
        model: busMenu.viewModel
        delegate: MenuItem {
            id: routeItem
            required property int index
            required property string title
            objectName: "routeItem"
            indicator: null
            arrow: null
            text: title
            onTriggered: busMenu.viewModel.assign(index)
            contentItem: Text {
                text: routeItem.text
                textFormat: Text.PlainText
                font: routeItem.font
                color: Theme.textPrimary
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitHeight: 24
                radius: 4
                color: routeItem.highlighted ? Theme.withOpacity(Theme.controlAccent, 0.8) : "transparent"
            }
        }
        onObjectAdded: (index, object) => busMenu.insertItem(index + 2, object)
        onObjectRemoved: (index, object) => busMenu.removeItem(object)
    }
}

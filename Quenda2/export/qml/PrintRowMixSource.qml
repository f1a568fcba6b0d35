import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The mix-source cell of a print row: wide, the status slot and a menu cell with the current
// source; compact, one icon (the warning when there is one). Both open the same menu of the
// session's routes; disabled while the routes are being read.
Item {
    id: cell

    required property PrintsListViewModel viewModel
    property string printId
    property bool routesLoading: false
    property string warning
    property string help
    property string label
    property var optionLabels: []
    property var optionHelps: []
    property int selectedIndex: -1
    property bool showsNoRoutesEntry: false

    readonly property bool wide: viewModel.showsSourceMenu

    implicitWidth: wide ? 12 + 6 + 160 : 22
    implicitHeight: 22
    width: implicitWidth
    height: implicitHeight
    enabled: !routesLoading
    opacity: routesLoading ? 0.5 : 1

    Row {
        visible: cell.wide
        spacing: 6
        height: parent.height

        Item {
            width: 12
            height: 22
            PrintRowWarningIcon {
                anchors.centerIn: parent
                visible: cell.warning.length > 0
                warning: cell.warning
            }
        }
        PlainMenuChrome {
            objectName: "mixSourceMenuCell"
            anchors.verticalCenter: parent.verticalCenter
            width: 160
            menu: sourceMenu
            contentItem: Row {
                spacing: 4
                Text {
                    width: 160 - 4 - chevron.implicitWidth
                    anchors.verticalCenter: parent.verticalCenter
                    text: cell.routesLoading ? "Reading routes…" : cell.label
                    elide: Text.ElideMiddle
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subheadlineFontSize
                    color: cell.selectedIndex < 0 || cell.label === "No mapped output" ? Theme.textSecondary : Theme.textPrimary
                }
                Text {
                    id: chevron
                    anchors.verticalCenter: parent.verticalCenter
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 12
                    color: Theme.textSecondary
                    text: Theme.symbol("chevron.up.chevron.down")
                }
            }
        }
    }

    PlainMenuChrome {
        objectName: "mixSourceCompactButton"
        anchors.verticalCenter: parent.verticalCenter
        visible: !cell.wide
        menu: sourceMenu
        ToolTip.text: cell.warning.length > 0 ? cell.warning : cell.help
        ToolTip.visible: hovered
        ToolTip.delay: Theme.toolTipDelay
        contentItem: Item {
            implicitWidth: 22
            implicitHeight: 22
            PrintRowWarningIcon {
                anchors.centerIn: parent
                visible: cell.warning.length > 0
                warning: cell.warning
            }
            Text {
                anchors.centerIn: parent
                visible: cell.warning.length === 0
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.caption2FontSize + 4
                color: Theme.textSecondary
                text: Theme.symbol("arrow.triangle.branch")
            }
        }
    }

    Menu {
        id: sourceMenu
        objectName: "mixSourceMenu"

        MenuItem {
            text: "Reading routes…"
            enabled: false
            visible: cell.routesLoading
            height: visible ? implicitHeight : 0
        }
        MenuItem {
            text: "No routes available"
            enabled: false
            visible: !cell.routesLoading && cell.showsNoRoutesEntry
            height: visible ? implicitHeight : 0
        }
        Instantiator {
            model: !cell.routesLoading && !cell.showsNoRoutesEntry ? cell.optionLabels : []
            delegate: MenuItem {
                required property int index
                required property string modelData
                text: modelData
                checkable: true
                checked: index === cell.selectedIndex
                onTriggered: cell.viewModel.chooseMixSource(cell.printId, index)
            }
            onObjectAdded: (index, object) => sourceMenu.insertItem(index + 2, object)
            onObjectRemoved: (index, object) => sourceMenu.removeItem(object)
        }
    }
}

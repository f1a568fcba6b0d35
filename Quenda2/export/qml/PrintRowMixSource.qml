import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The mix-source cell of a print row: wide, the status slot (the warning when there is one) and
// a menu cell of the options with the current source; compact, one icon (the warning, else the
// branch) opening a menu of the same options. It shimmers and cannot be opened while the routes
// are being read.
LoadingShimmer {
    id: cell

    required property PrintsListViewModel listModel
    // The row the cell belongs to (it draws the menu cell's fill among its own shapes).
    required property Item printRow
    property string printId
    property bool routesLoading: false
    property string warning
    property string help
    property string label
    property var optionLabels: []
    property var optionHelps: []
    property var menuHelps: []
    property int selectedIndex: -1
    property int emptyIndex: -1
    property bool showsNoRoutesEntry: false

    readonly property bool wide: listModel.showsSourceMenu
    // The menu cell's items are the options' positions; the current source may be none of them.
    readonly property var optionIndices: optionLabels.map((label, index) => index)

    objectName: "mixSourceCell"
    active: routesLoading
    enabled: !routesLoading

    LoadingShimmerPlaceholder {
        shimmer: cell
        width: cell.wide ? 12 + 6 + 160 : 22
        height: cell.wide ? Math.max(22, menuCell.implicitHeight) : 22

        Row {
            objectName: "mixSourceWide"
            // Either presentation arrives and leaves scaled from 0.9 about its centre with a fade.
            opacity: cell.wide ? 1 : 0
            scale: cell.wide ? 1 : 0.9
            visible: opacity > 0
            Behavior on opacity { enabled: !cell.listModel.reduceMotion; NumberAnimation { duration: Theme.quickSpring.settlingDuration; easing.type: Easing.OutCubic } }
            Behavior on scale { enabled: !cell.listModel.reduceMotion; NumberAnimation { duration: Theme.quickSpring.settlingDuration; easing.type: Easing.OutCubic } }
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
            MenuCellView {
                id: menuCell
                objectName: "mixSourceMenuCell"
                anchors.verticalCenter: parent.verticalCenter
                width: 160
                items: cell.optionIndices
                selection: cell.selectedIndex
                itemTitle: (index) => index >= 0 && index < cell.optionLabels.length ? cell.optionLabels[index] : cell.label
                isUnset: (index) => index >= 0 && index === cell.emptyIndex
                itemHelp: (index) => index >= 0 && index < cell.menuHelps.length ? cell.menuHelps[index] : ""
                isLoading: cell.routesLoading
                loadingLabel: "Reading routes…"
                emptyLabel: "No routes available"
                onSelectionWritten: (index) => cell.listModel.chooseMixSource(cell.printId, index)
                // Tab reaches it, ringed; Space or Return opens the menu (the cell's own keys).
                focusPolicy: Qt.TabFocus
                drawsFill: false
                PrintRowShape {
                    control: menuCell
                    printRow: cell.printRow
                    radius: menuCell.viewModel.cornerRadius
                    color: menuCell.viewModel.fill
                    border.width: menuCell.viewModel.borderWidth
                    border.color: menuCell.viewModel.borderColor
                    antialiasing: true
                }
            }
        }

        PlainMenuChrome {
            objectName: "mixSourceCompactButton"
            anchors.verticalCenter: parent.verticalCenter
            opacity: cell.wide ? 0 : 1
            scale: cell.wide ? 0.9 : 1
            visible: opacity > 0
            Behavior on opacity { enabled: !cell.listModel.reduceMotion; NumberAnimation { duration: Theme.quickSpring.settlingDuration; easing.type: Easing.OutCubic } }
            Behavior on scale { enabled: !cell.listModel.reduceMotion; NumberAnimation { duration: Theme.quickSpring.settlingDuration; easing.type: Easing.OutCubic } }
            menu: compactMenu
            // Tab reaches it, ringed; Space or Return opens the menu, before the list's Space
            // command and the bar's Return.
            focusPolicy: Qt.TabFocus
            Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
            Keys.onReturnPressed: (event) => { clicked(); event.accepted = true }
            Keys.onEnterPressed: (event) => { clicked(); event.accepted = true }
            FocusRing {
                shown: parent.visualFocus
                radius: 8
            }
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
                    textFormat: Text.PlainText
                }
            }
        }
    }

    Menu {
        id: compactMenu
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
                ToolTip.text: index < cell.optionHelps.length ? cell.optionHelps[index] : ""
                ToolTip.visible: hovered
                ToolTip.delay: Theme.toolTipDelay
                onTriggered: cell.listModel.chooseMixSource(cell.printId, index)
            }
            onObjectAdded: (index, object) => compactMenu.insertItem(index + 2, object)
            onObjectRemoved: (index, object) => compactMenu.removeItem(object)
        }
    }
}

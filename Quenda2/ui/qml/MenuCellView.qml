import QtQml
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI

// A pop-up choice drawn as a flat rounded cell showing the current choice; the whole cell opens
// a menu of all choices. The screen owns the choice: bind `selection` and write back the value
// of `selectionWritten`.
PlainMenuChrome {
    id: cell

    property var items: []
    property var selection
    property var itemTitle
    property bool isLoading: false
    property string loadingLabel: "Loading…"
    property string emptyLabel: "No options"
    property var isUnset
    property var isDisabled
    property var itemHelp
    property var itemIcon
    // An item's template image (a URL, empty for none), shown in place of its icon.
    property var itemImage
    // False where the caller draws the cell's fill itself (from `viewModel`'s fill, border and
    // corner radius), as a list drawing all its rows' shapes in one layer beneath their texts.
    property bool drawsFill: true
    readonly property MenuCellModel viewModel: cellModel

    signal selectionWritten(var item)

    MenuCellModel {
        id: cellModel
        items: cell.items
        selection: cell.selection
        itemTitle: cell.itemTitle
        isLoading: cell.isLoading
        loadingLabel: cell.loadingLabel
        emptyLabel: cell.emptyLabel
        isUnset: cell.isUnset
        isDisabled: cell.isDisabled
        itemHelp: cell.itemHelp
        itemIcon: cell.itemIcon
        itemImage: cell.itemImage
        onSelectionWritten: (item) => cell.selectionWritten(item)
    }

    menu: cellMenu
    Layout.fillWidth: true

    // A screen that puts the cell in its tab order sets focusPolicy (Qt.TabFocus); then Space,
    // Return and Enter open the menu, before the screen's own shortcuts for those keys.
    Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
    Keys.onReturnPressed: (event) => { cell.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { cell.clicked(); event.accepted = true }

    FocusRing {
        shown: cell.visualFocus
        radius: cellModel.cornerRadius + gap + border.width
    }

    ToolTip.visible: cell.hovered && cellModel.cellHelp !== ""
    ToolTip.text: cellModel.cellHelp
    Accessible.name: cellModel.cellTitle

    contentItem: Item {
        objectName: "menuCell"
        implicitWidth: cellRow.implicitWidth + 2 * cellModel.horizontalPadding
        implicitHeight: cellRow.implicitHeight + 2 * cellModel.verticalPadding

        Rectangle {
            objectName: "menuCellFill"
            anchors.fill: parent
            visible: cell.drawsFill
            radius: cellModel.cornerRadius
            color: cellModel.fill
            border.width: cellModel.borderWidth
            border.color: cellModel.borderColor
            antialiasing: true
        }

        RowLayout {
            id: cellRow
            anchors.fill: parent
            anchors.leftMargin: cellModel.horizontalPadding
            anchors.rightMargin: cellModel.horizontalPadding
            anchors.topMargin: cellModel.verticalPadding
            anchors.bottomMargin: cellModel.verticalPadding
            spacing: cellModel.spacing

            Image {
                objectName: "menuCellImage"
                visible: cellModel.cellImage !== ""
                // Drawn for this cell and colour: nothing to share through the image cache.
                cache: false
                source: cellModel.tintedImage(cellModel.cellImage, Theme.textSecondary)
                width: sourceSize.width / cellModel.imageScale
                height: sourceSize.height / cellModel.imageScale
                Layout.preferredWidth: width
                Layout.preferredHeight: height
                Layout.alignment: Qt.AlignVCenter
            }

            Text {
                objectName: "menuCellIcon"
                visible: cellModel.showsIcons && cellModel.cellIcon !== "" && cellModel.cellImage === ""
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.bodyFontSize
                color: Theme.textSecondary
                text: visible ? Theme.symbol(cellModel.cellIcon) : ""
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignVCenter
            }

            Text {
                objectName: "menuCellTitle"
                text: cellModel.cellTitle
                textFormat: Text.PlainText
                font: Theme.bodyFont
                color: cellModel.cellTitleColor
                elide: Text.ElideMiddle
                maximumLineCount: 1
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.alignment: Qt.AlignVCenter
            }

            Text {
                objectName: "menuCellChevron"
                font.family: Theme.iconFontFamily
                font.pixelSize: Theme.caption2FontSize
                color: Theme.textSecondary
                text: Theme.symbol("chevron.up.chevron.down")
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
            }
        }
    }

    Menu {
        id: cellMenu
        objectName: "menuCellMenu"

        background: Rectangle {
            implicitWidth: Math.max(cell.width, 160)
            color: Theme.controlBackground
            border.color: Theme.separator
            radius: 6
        }

        Instantiator {
            model: cellModel
            delegate: MenuItem {
                id: entry
                objectName: "menuCellEntry" + index
                enabled: model.enabled
                hoverEnabled: true
                indicator: null
                arrow: null
                onTriggered: cellModel.choose(index)

                ToolTip.visible: entry.hovered && model.help !== ""
                ToolTip.text: model.help

                contentItem: Row {
                    spacing: 6
                    opacity: entry.enabled ? 1 : 0.4

                    Text {
                        objectName: "menuCellCheckmark" + index
                        width: 14
                        font.family: Theme.iconFontFamily
                        font.pixelSize: Theme.bodyFontSize
                        color: Theme.textPrimary
                        text: Theme.symbol("checkmark")
                        textFormat: Text.PlainText
                        visible: !model.isPlaceholder
                        opacity: model.checked ? 1 : 0
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Image {
                        objectName: "menuCellEntryImage" + index
                        visible: model.image !== ""
                        cache: false
                        source: cellModel.tintedImage(model.image, Theme.textPrimary)
                        width: sourceSize.width / cellModel.imageScale
                        height: sourceSize.height / cellModel.imageScale
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "menuCellEntryIcon" + index
                        visible: model.isToggle && model.icon !== "" && model.image === ""
                        font.family: Theme.iconFontFamily
                        font.pixelSize: Theme.bodyFontSize
                        color: Theme.textPrimary
                        text: visible ? Theme.symbol(model.icon) : ""
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: model.title
                        textFormat: Text.PlainText
                        font: Theme.bodyFont
                        color: Theme.textPrimary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }

                background: Rectangle {
                    implicitHeight: 24
                    radius: 4
                    color: entry.highlighted ? Theme.withOpacity(Theme.controlAccent, 0.8) : "transparent"
                }
            }
            onObjectAdded: (index, object) => cellMenu.insertItem(index, object)
            onObjectRemoved: (index, object) => cellMenu.removeItem(object)
        }
    }
}

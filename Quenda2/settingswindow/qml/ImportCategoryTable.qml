import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Settings
import Quenda.Pickers

// The import categories in matching order: colour, name, elements, destination by the placement
// mode and strip silence per row; a context menu moves and removes rows, the bar adds and removes.
ColumnLayout {
    id: table
    required property ImportSettingsPaneModel model
    property ColourPalette colourPalette: null
    property var selection: []
    // The scrolling view the table sits in, if any: only the rows inside its visible part are made.
    property Flickable viewport: null

    Layout.fillWidth: true
    spacing: 2

    // The columns' minimum, ideal and maximum widths, which the header and every row take alike so
    // that each cell stands under its header: spare width goes to Destination, and to Category up
    // to its maximum; Elements never grows past its ideal width and Strip Silence never changes.
    readonly property var columns: ({
        category: { title: "Category", minimum: 150, preferred: 190, maximum: 200, fills: true },
        elements: { title: "Elements", minimum: 60, preferred: 68, maximum: 84, fills: false },
        destination: { title: "Destination", minimum: 120, preferred: 150, maximum: Infinity, fills: true },
        stripSilence: { title: "Strip Silence", minimum: 72, preferred: 72, maximum: 72, fills: false }
    })

    function toggle(id) {
        const at = selection.indexOf(id)
        const next = selection.slice()
        if (at >= 0)
            next.splice(at, 1)
        else
            next.push(id)
        selection = next
    }
    function removeIds(ids) {
        if (!table.model.canRemove(ids))
            return
        table.model.remove(ids)
        table.selection = table.selection.filter(id => ids.indexOf(id) < 0)
    }

    Rectangle {
        id: frame
        Layout.fillWidth: true
        implicitHeight: table.model.tableHeight
        // A clicked row gives the table the keys: Delete or Backspace removes the selection
        // (nothing when that would remove every row). The keys of a row's own controls stay theirs.
        Keys.onPressed: event => {
            if ((event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace)
                    && event.modifiers === Qt.NoModifier && frame.Window.activeFocusItem === frame) {
                table.removeIds(table.selection)
                event.accepted = true
            }
        }
        radius: 10
        color: "transparent"
        border.color: Theme.separator
        clip: true
        ToolTip.visible: tableHover.hovered
        ToolTip.delay: Theme.toolTipDelay
        ToolTip.text: "Instruments are matched against these categories from top to bottom: an instrument goes to the first category that claims it. Right-click a category to move it."
        HoverHandler {
            id: tableHover
        }
        // Space under the rows (a row's own handler opens the row's menu).
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: eventPoint => {
                const at = rowList.mapFromItem(parent, eventPoint.position)
                if (rowList.contains(at) && rowList.indexAt(at.x, at.y + rowList.contentY) >= 0)
                    return
                emptyMenuLoader.active = true
                emptyMenuLoader.item.popup()
            }
        }
        // Made at the first right click only, like the rows' menus.
        Loader {
            id: emptyMenuLoader
            active: false
            sourceComponent: SettingsMenu {
                objectName: "importEmptyMenu"
                SettingsMenuItem {
                    objectName: "importAddCategoryItem"
                    text: "Add Category"
                    onTriggered: table.model.addCategory()
                }
            }
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 1
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                spacing: 8
                Repeater {
                    model: [table.columns.category, table.columns.elements, table.columns.destination, table.columns.stripSilence]
                    Text {
                        required property var modelData
                        objectName: "importColumnHeader_" + modelData.title
                        text: modelData.title
                        textFormat: Text.PlainText
                        font: Theme.subheadlineFont
                        color: Theme.textSecondary
                        elide: Text.ElideRight
                        Layout.minimumWidth: modelData.minimum
                        Layout.preferredWidth: modelData.preferred
                        Layout.maximumWidth: modelData.maximum
                        Layout.fillWidth: modelData.fills
                    }
                }
            }
            ListView {
                id: rowList
                objectName: "importCategoryList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                // As tall as its rows: the pane scrolls, and takes the wheel over the rows too.
                interactive: false
                // No rows made ahead of the scrolling: each row is made as it comes into view.
                cacheBuffer: 0
                model: table.model.rows
                // The list is as tall as all its rows, which the pane scrolls: it makes only the
                // rows the pane shows (and its cache buffer around them), not every row.
                readonly property real shownTop: {
                    if (!table.viewport)
                        return 0
                    const watched = [table.viewport.contentY, table.viewport.height, table.viewport.contentHeight, y, height]
                    return rowList.mapFromItem(table.viewport.contentItem, 0, table.viewport.contentY).y
                }
                displayMarginBeginning: table.viewport ? Math.min(0, -shownTop) : 0
                displayMarginEnd: table.viewport ? Math.min(0, shownTop + table.viewport.height - height) : 0
                delegate: Rectangle {
                    id: rowItem
                    required property string categoryID
                    required property string name
                    required property var argb
                    required property int elementCount
                    required property string elementsHelp
                    required property var routeValue
                    required property var routeOptions
                    required property string templateTrack
                    required property string trackPreset
                    required property bool stripSilence
                    required property int index
                    readonly property bool selected: table.selection.indexOf(categoryID) >= 0
                    objectName: "importCategoryRow_" + index
                    width: ListView.view.width
                    height: 36
                    color: selected ? Theme.quaternaryFill : "transparent"
                    TapHandler {
                        onTapped: {
                            table.toggle(rowItem.categoryID)
                            frame.forceActiveFocus(Qt.MouseFocusReason)
                        }
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: {
                            const multiple = rowItem.selected && table.selection.length > 1
                            rowMenuLoader.active = true
                            rowMenuLoader.item.ids = multiple ? table.selection.slice() : [rowItem.categoryID]
                            rowMenuLoader.item.popup()
                        }
                    }
                    // Made at the first right click only: every row would otherwise make one.
                    Loader {
                        id: rowMenuLoader
                        active: false
                        sourceComponent: rowMenuComponent
                    }
                    Component {
                        id: rowMenuComponent
                        SettingsMenu {
                            id: rowMenu
                            objectName: "importCategoryMenu"
                            property var ids: []
                            readonly property bool single: ids.length === 1
                            SettingsMenuItem {
                                objectName: "moveUpItem"
                                text: "Move Up"
                                visible: rowMenu.single
                                height: visible ? implicitHeight : 0
                                enabled: table.model.canMove(rowItem.categoryID, true)
                                onTriggered: table.model.move(rowItem.categoryID, true)
                            }
                            SettingsMenuItem {
                                objectName: "moveDownItem"
                                text: "Move Down"
                                visible: rowMenu.single
                                height: visible ? implicitHeight : 0
                                enabled: table.model.canMove(rowItem.categoryID, false)
                                onTriggered: table.model.move(rowItem.categoryID, false)
                            }
                            MenuSeparator {
                                visible: rowMenu.single
                                height: visible ? implicitHeight : 0
                            }
                            SettingsMenuItem {
                                objectName: "removeCategoryItem"
                                text: "Remove Category"
                                enabled: table.model.canRemove(rowMenu.ids)
                                onTriggered: table.removeIds(rowMenu.ids)
                            }
                        }
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 8
                        RowLayout {
                            objectName: "importCategoryCell"
                            // A nested layout fills by default: the column's own widths hold instead.
                            Layout.minimumWidth: table.columns.category.minimum
                            Layout.preferredWidth: table.columns.category.preferred
                            Layout.maximumWidth: table.columns.category.maximum
                            Layout.fillWidth: table.columns.category.fills
                            spacing: 8
                            ProToolsColorSwatchPicker {
                                objectName: "importCategorySwatch"
                                visible: table.model.destinationKind !== 2
                                Layout.preferredWidth: 34
                                Layout.preferredHeight: 22
                                argb: rowItem.argb
                                colourPalette: table.colourPalette
                                onChosen: value => table.model.setColor(rowItem.categoryID, value)
                            }
                            CategoryNameField {
                                objectName: "importCategoryNameField"
                                Layout.fillWidth: true
                                Accessible.name: "Name"
                                text: rowItem.name
                                onTextEdited: table.model.setName(rowItem.categoryID, text)
                            }
                        }
                        AbstractButton {
                            id: elementsCell
                            objectName: "elementsCell"
                            readonly property bool lit: hovered || (instrumentsLoader.item !== null && instrumentsLoader.item.visible)
                            Layout.minimumWidth: table.columns.elements.minimum
                            Layout.preferredWidth: table.columns.elements.preferred
                            Layout.maximumWidth: table.columns.elements.maximum
                            Layout.fillWidth: table.columns.elements.fills
                            Layout.preferredHeight: 22
                            hoverEnabled: true
                            Accessible.name: rowItem.elementCount + " elements"
                            ToolTip.visible: hovered
                            ToolTip.delay: Theme.toolTipDelay
                            ToolTip.text: rowItem.elementsHelp
                            onClicked: {
                                instrumentsLoader.active = true
                                instrumentsLoader.item.open()
                            }
                            background: Rectangle {
                                radius: 5
                                color: Theme.textPrimary
                                opacity: elementsCell.lit ? 0.07 : 0
                                Behavior on opacity {
                                    enabled: !elementsCell.UiEnvironment.reduceMotion
                                    NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
                                }
                            }
                            contentItem: RowLayout {
                                spacing: 3
                                Text {
                                    objectName: "elementsCount"
                                    leftPadding: 5
                                    text: rowItem.elementCount
                                    textFormat: Text.PlainText
                                    font.family: Theme.monospacedBodyFont.family
                                    font.pixelSize: Theme.bodyFontSize
                                    color: Theme.textPrimary
                                }
                                Text {
                                    objectName: "elementsChevron"
                                    text: Theme.symbol("chevron.down")
                                    textFormat: Text.PlainText
                                    font.family: Theme.iconFontFamily
                                    font.pixelSize: Theme.caption2FontSize
                                    color: Theme.textSecondary
                                    opacity: elementsCell.lit ? 1 : 0
                                    Behavior on opacity {
                                        enabled: !elementsCell.UiEnvironment.reduceMotion
                                        NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
                                    }
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                            }
                            // Made at the first opening only, like the row's menu.
                            Loader {
                                id: instrumentsLoader
                                active: false
                                sourceComponent: CategoryInstrumentsPopup {
                                    parent: elementsCell
                                    pane: table.model
                                    categoryID: rowItem.categoryID
                                }
                            }
                        }
                        Loader {
                            objectName: "importDestinationCell"
                            Layout.minimumWidth: table.columns.destination.minimum
                            Layout.preferredWidth: table.columns.destination.preferred
                            Layout.maximumWidth: table.columns.destination.maximum
                            Layout.fillWidth: table.columns.destination.fills
                            Layout.preferredHeight: 28
                            sourceComponent: table.model.destinationKind === 0 ? routeCell
                                           : table.model.destinationKind === 1 ? templateTrackCell : presetCell
                            Component {
                                id: routeCell
                                RouteDestinationPicker {
                                    objectName: "importRoutePicker"
                                    options: rowItem.routeOptions
                                    selection: rowItem.routeValue
                                    onPicked: route => table.model.setRouteValue(rowItem.categoryID, route)
                                }
                            }
                            Component {
                                id: templateTrackCell
                                TemplateTrackPicker {
                                    objectName: "importTemplateTrackPicker"
                                    tracks: table.model.templateTrackList
                                    storedName: rowItem.templateTrack
                                    onChosen: name => table.model.setTemplateTrack(rowItem.categoryID, name)
                                }
                            }
                            Component {
                                id: presetCell
                                TrackPresetPicker {
                                    objectName: "importTrackPresetPicker"
                                    presets: table.model.trackPresetList
                                    storedName: rowItem.trackPreset
                                    onChosen: name => table.model.setTrackPreset(rowItem.categoryID, name)
                                }
                            }
                        }
                        RowLayout {
                            objectName: "importStripSilenceCell"
                            Layout.minimumWidth: table.columns.stripSilence.minimum
                            Layout.preferredWidth: table.columns.stripSilence.preferred
                            Layout.maximumWidth: table.columns.stripSilence.maximum
                            Layout.fillWidth: table.columns.stripSilence.fills
                            spacing: 4
                            SettingsSwitch {
                                objectName: "importStripSwitch"
                                Accessible.name: "Strip silence"
                                checked: rowItem.stripSilence
                                ToolTip.visible: hovered
                                ToolTip.delay: Theme.toolTipDelay
                                ToolTip.text: "Trim leading and trailing silence from this category's tracks on import"
                                onToggled: table.model.setStripSilence(rowItem.categoryID, checked, table.selection)
                            }
                            SettingsSymbolButton {
                                id: stripSettingsButton
                                objectName: "stripSettingsButton"
                                visible: rowItem.stripSilence
                                symbol: "slider.horizontal.3"
                                Accessible.name: "Strip-silence settings"
                                ToolTip.visible: hovered
                                ToolTip.delay: Theme.toolTipDelay
                                ToolTip.text: "Strip-silence settings"
                                onClicked: {
                                    stripLoader.active = true
                                    stripLoader.item.open()
                                }
                                Loader {
                                    id: stripLoader
                                    active: false
                                    sourceComponent: CategoryStripSilencePopup {
                                        parent: stripSettingsButton
                                        pane: table.model
                                        categoryID: rowItem.categoryID
                                        selection: table.selection
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Row {
        Layout.leftMargin: 10
        spacing: 6
        ToolButton {
            objectName: "importAddCategoryButton"
            text: Theme.symbol("plus")
            font.family: Theme.iconFontFamily
            Accessible.name: "Add category"
            ToolTip.visible: hovered
            ToolTip.delay: Theme.toolTipDelay
            ToolTip.text: "Add a category"
            onClicked: table.model.addCategory()
        }
        ToolButton {
            objectName: "importRemoveCategoryButton"
            text: Theme.symbol("minus")
            font.family: Theme.iconFontFamily
            Accessible.name: "Remove category"
            enabled: (table.model.tableHeight, table.model.canRemove(table.selection))
            ToolTip.visible: hovered
            ToolTip.delay: Theme.toolTipDelay
            ToolTip.text: "Remove the selected category"
            onClicked: table.removeIds(table.selection)
        }
    }
}

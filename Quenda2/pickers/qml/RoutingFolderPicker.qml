import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Pickers

// Any number of routing folders by name: a button summarising the choice and a pop-over of
// toggle rows that stays open until dismissed. Each click hands the whole new selection to the
// host through selectionWritten.
Item {
    id: picker
    property var options: []
    property var selection: []
    // The pop-over, made at the first opening: a table holds a picker in every row.
    property Popup popover: null
    readonly property bool isPresented: popover !== null && popover.opened

    function open() {
        if (popover === null)
            popover = popoverComponent.createObject(picker)
        popover.open()
    }
    readonly property RoutingFolderPickerModel model: folderModel

    signal selectionWritten(var names)

    implicitWidth: 160
    implicitHeight: face.implicitHeight

    RoutingFolderPickerModel {
        id: folderModel
        options: picker.options
        selection: picker.selection
    }

    PickerFaceButton {
        id: face
        objectName: "folderPickerButton"
        anchors.fill: parent
        label: folderModel.summary
        chosen: folderModel.hasSelection
        Accessible.name: label
        onClicked: picker.isPresented ? picker.popover.close() : picker.open()
    }

    Component {
        id: popoverComponent
        PickerPopover {
            id: popover
            objectName: "folderPickerPopover"
            width: 260
            onClosed: folderModel.query = ""

            // Made while open only: a table holds a picker in every row.
            contentItem: Loader {
                active: popover.visible
                sourceComponent: folderList
            }
        }
    }

    Component {
        id: folderList
        ColumnLayout {
            spacing: 0
            Connections {
                target: picker.popover
                function onOpened() { search.field.forceActiveFocus() }
            }
            PickerSearchRow {
                id: search
                placeholder: "Search folders"
                text: folderModel.query
                onTextChanged: folderModel.query = text
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.separator
            }
            // One Tab stop: the arrow keys move between "None" (-1) and the folders, Return or
            // Space toggles the line they are on.
            ListView {
                id: list
                objectName: "folderPickerList"
                property int keyLine: -1
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(320, contentHeight)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                activeFocusOnTab: true
                keyNavigationEnabled: false
                // No current item: the list would give it the focus, and a focused row takes Space
                // as a click of its own.
                currentIndex: -1
                onCurrentIndexChanged: if (currentIndex !== -1) currentIndex = -1
                ScrollBar.vertical: ScrollBar {}
                model: folderModel.rows
                function step(by) {
                    keyLine = folderModel.steppedIndex(keyLine, by)
                    if (keyLine >= 0)
                        positionViewAtIndex(keyLine, ListView.Contain)
                    else
                        positionViewAtBeginning()
                }
                function toggleKeyLine() {
                    picker.selectionWritten(keyLine < 0 ? [] : folderModel.toggled(folderModel.rows[keyLine]))
                }
                onCountChanged: keyLine = Math.min(keyLine, count - 1)
                Connections {
                    target: search
                    function onTextChanged() { list.keyLine = -1 }
                }
                Keys.onUpPressed: list.step(-1)
                Keys.onDownPressed: list.step(1)
                Keys.onReturnPressed: list.toggleKeyLine()
                Keys.onEnterPressed: list.toggleKeyLine()
                Keys.onSpacePressed: list.toggleKeyLine()
                header: Column {
                    width: list.width
                    PickerRow {
                        objectName: "folderPickerNone"
                        width: parent.width
                        label: "None"
                        secondary: true
                        marked: !folderModel.hasSelection
                        current: list.activeFocus && list.keyLine === -1
                        onClicked: picker.selectionWritten([])
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.separator
                    }
                }
                footer: Item {
                    width: list.width
                    height: message.visible ? Math.max(120, message.implicitHeight) : 0
                    Text {
                        id: message
                        objectName: "folderPickerMessage"
                        visible: text.length > 0
                        width: parent.width
                        leftPadding: 10
                        rightPadding: 10
                        topPadding: 8
                        bottomPadding: 8
                        text: folderModel.message
                        textFormat: Text.PlainText
                        font: Theme.captionFont
                        color: Theme.textSecondary
                    }
                }
                delegate: PickerRow {
                    required property string modelData
                    required property int index
                    current: list.activeFocus && list.keyLine === index
                    objectName: "folderPickerRow_" + modelData
                    width: ListView.view.width
                    label: modelData
                    marked: (folderModel.selection, folderModel.isTicked(modelData))
                    onClicked: picker.selectionWritten(folderModel.toggled(modelData))
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenda.UI
import Quenda.Pickers

// One destination out of a list: a full-width button showing the choice, and below it a
// pop-over with a search field, "None" and the options under their headings. A choice is
// handed to the host through picked (undefined for None), which writes it; the pop-over closes.
// While the host still reads its routes, the pop-over says so in place of the list.
Item {
    id: picker
    property var options: []
    property var optionTags: ({})
    property var selection: undefined
    property int subject: RouteDestinationPickerModel.Route
    property bool loadingRoutes: false
    // Shown while the pointer rests on the button (and its pop-over is closed); none when empty.
    property string faceToolTip: ""
    // The pop-over, made at the first opening: a table holds a picker in every row.
    property Popup popover: null
    readonly property bool isPresented: popover !== null && popover.opened

    function open() {
        if (popover === null)
            popover = popoverComponent.createObject(picker)
        popover.open()
    }
    readonly property RouteDestinationPickerModel model: pickerModel

    signal picked(var route)

    implicitWidth: 160
    implicitHeight: face.implicitHeight

    function choose(route) {
        picker.picked(route)
        picker.popover.close()
    }

    RouteDestinationPickerModel {
        id: pickerModel
        options: picker.options
        optionTags: picker.optionTags
        selection: picker.selection
        subject: picker.subject
        loadingRoutes: picker.loadingRoutes
    }

    PickerFaceButton {
        id: face
        objectName: "routePickerButton"
        anchors.fill: parent
        label: pickerModel.buttonText
        tag: pickerModel.buttonTag
        chosen: pickerModel.hasSelection
        Accessible.name: label
        ToolTip.text: picker.faceToolTip
        ToolTip.visible: hovered && !picker.isPresented && picker.faceToolTip.length > 0
        ToolTip.delay: Theme.toolTipDelay
        onClicked: picker.isPresented ? picker.popover.close() : picker.open()
    }

    Component {
        id: popoverComponent
        PickerPopover {
            id: popover
            objectName: "routePickerPopover"
            width: 320
            onAboutToShow: pickerModel.query = ""
            onClosed: pickerModel.query = ""

            // Made while open only: a table holds a picker in every row.
            contentItem: Loader {
                active: popover.visible
                sourceComponent: routeList
            }
        }
    }

    Component {
        id: routeList
        ColumnLayout {
            spacing: 0
            Connections {
                target: picker.popover
                function onOpened() { search.field.forceActiveFocus() }
            }
            PickerSearchRow {
                id: search
                placeholder: pickerModel.placeholder
                text: pickerModel.query
                onTextChanged: pickerModel.query = text
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.separator
            }
            Text {
                objectName: "routePickerLoading"
                visible: pickerModel.loadingRoutes
                Layout.fillWidth: true
                leftPadding: 10
                rightPadding: 10
                topPadding: 8
                bottomPadding: 8
                text: pickerModel.message
                textFormat: Text.PlainText
                font: Theme.bodyFont
                color: Theme.textSecondary
            }
            // One Tab stop: the arrow keys move between "None" (-1) and the options, Return or
            // Space chooses the line they are on. A new list (a search) starts again at "None".
            ListView {
                id: list
                objectName: "routePickerList"
                property int keyLine: -1
                visible: !pickerModel.loadingRoutes
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(180, Math.min(420, contentHeight))
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                activeFocusOnTab: true
                keyNavigationEnabled: false
                // No current item: the list would give it the focus, and a focused row takes Space
                // as a click of its own.
                currentIndex: -1
                onCurrentIndexChanged: if (currentIndex !== -1) currentIndex = -1
                ScrollBar.vertical: ScrollBar {}
                model: pickerModel.entries
                function step(by) {
                    keyLine = pickerModel.steppedIndex(keyLine, by)
                    if (keyLine >= 0)
                        positionViewAtIndex(keyLine, ListView.Contain)
                    else
                        positionViewAtBeginning()
                }
                function chooseKeyLine() {
                    picker.choose(keyLine < 0 ? undefined : pickerModel.choiceAt(keyLine))
                }
                Connections {
                    target: pickerModel
                    function onListChanged() { list.keyLine = -1 }
                }
                Keys.onUpPressed: list.step(-1)
                Keys.onDownPressed: list.step(1)
                Keys.onReturnPressed: list.chooseKeyLine()
                Keys.onEnterPressed: list.chooseKeyLine()
                Keys.onSpacePressed: list.chooseKeyLine()
                header: Column {
                    width: list.width
                    PickerRow {
                        objectName: "routePickerNone"
                        width: parent.width
                        label: "None"
                        marked: pickerModel.noneMarked
                        current: list.activeFocus && list.keyLine === -1
                        onClicked: picker.choose(undefined)
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Theme.separator
                    }
                }
                footer: Item {
                    width: list.width
                    height: message.visible ? Math.max(0, message.implicitHeight) : 0
                    Text {
                        id: message
                        objectName: "routePickerMessage"
                        visible: text.length > 0
                        width: parent.width
                        leftPadding: 10
                        rightPadding: 10
                        topPadding: 8
                        bottomPadding: 8
                        text: pickerModel.message
                        textFormat: Text.PlainText
                        font: Theme.bodyFont
                        color: Theme.textSecondary
                    }
                }
                delegate: Loader {
                    id: line
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    sourceComponent: modelData.kind === "heading" ? headingLine : optionLine
                    Component {
                        id: headingLine
                        Text {
                            objectName: "routePickerHeading"
                            leftPadding: 10
                            rightPadding: 10
                            topPadding: 8
                            bottomPadding: 2
                            text: line.modelData.text
                            textFormat: Text.PlainText
                            font: Theme.captionFont
                            color: Theme.textSecondary
                        }
                    }
                    Component {
                        id: optionLine
                        PickerRow {
                            objectName: "routePickerOption_" + line.modelData.text
                            label: line.modelData.text
                            tag: line.modelData.tag
                            marked: line.modelData.marked
                            current: list.activeFocus && list.keyLine === line.index
                            onClicked: picker.choose(line.modelData.route)
                        }
                    }
                }
            }
        }
    }
}

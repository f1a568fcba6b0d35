import QtQuick
import QtQuick.Controls
import VEditor

// One track's header: the category strip, the name (double-click to rename), the category with its
// mono or stereo badge, mute and solo, and on tall rows the fader with its dB field. A click
// selects (Ctrl toggles, Shift extends), a vertical drag reorders, a right click opens the menu.
Item {
    id: header
    required property MultiTrackLayoutView view
    required property int row
    property string name
    property string categoryName
    property color categoryColor
    property color categoryTextColor
    property bool isSelected
    property bool isMuted
    property bool isSoloed
    property string faderText
    property real faderPosition
    property string channelBadge
    property string trackId
    property real dragOffset: 0
    readonly property bool isReturning: returnSpring.running
    readonly property bool isEditingName: trackId !== "" && view.renamingTrackId === trackId

    readonly property real rowHeight: view.rowHeight
    readonly property bool showsCategory: rowHeight >= 58
    readonly property bool showsFader: rowHeight >= 76

    objectName: "trackHeader" + row
    // Follows the pointer while dragged; put down, it springs back to its row. The spring writes
    // only to the shift, so a row rebuilt while it runs is left alone.
    transform: Translate { id: dragShift; objectName: "trackHeaderShift" }
    function dragShown() { return dragShift.y }
    SpringAnimation {
        id: returnSpring
        objectName: "trackHeaderReturn"
        target: dragShift
        property: "y"
        to: 0
        spring: EditorStyle.interactiveSpring
        damping: EditorStyle.interactiveDamping
        epsilon: 0.05
    }
    onDragOffsetChanged: {
        returnSpring.stop()
        if (dragOffset !== 0 || press.pressed)
            dragShift.y = dragOffset
        else
            returnSpring.start()
    }

    function beginRename() {
        header.view.beginRename(header.row)
    }
    function commitRename() {
        if (!header.isEditingName)
            return
        header.view.commitRename()
        header.view.forceActiveFocus()
    }
    // The field shows the draft and takes the focus when editing starts, also in a row rebuilt
    // while the edit goes on.
    function showEditing() {
        if (!header.isEditingName)
            return
        nameField.text = header.view.renameDraft
        nameField.forceActiveFocus()
    }

    onIsEditingNameChanged: showEditing()
    Component.onCompleted: showEditing()
    onIsSelectedChanged: if (!isSelected && isEditingName) commitRename()
    Connections {
        target: header.view
        function onRenameRequested(requested) { if (requested === header.row && !header.isEditingName) header.beginRename() }
    }

    Rectangle {
        anchors.fill: parent
        color: EditorInk.canvas
        Rectangle {
            anchors.fill: parent
            visible: header.isSelected
            color: header.categoryColor
            opacity: EditorInk.categoryWashOpacity
        }
        border.width: header.isSelected ? 2 : 0
        border.color: header.categoryColor
    }
    Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: EditorInk.separator }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: EditorInk.separator }

    MouseArea {
        id: press
        objectName: "trackHeaderPress" + header.row
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        property point pressedAt
        property bool startedRename: false
        // Pointer positions are read in the row's slot, which the drag does not move: read in the
        // header, that follows the pointer, a drag would measure almost nothing.
        function atSlot(mouse) { return mapToItem(header.parent, mouse.x, mouse.y) }
        onPressed: mouse => {
            pressedAt = atSlot(mouse)
            if (mouse.button === Qt.RightButton) {
                // The menu follows the selection and the host's categories as they are now.
                menu.items = header.view.headerMenu(header.row)
                menu.popup()
            }
        }
        onPositionChanged: mouse => {
            const at = atSlot(mouse)
            header.dragOffset = header.view.headerDragged(header.row, at.x - pressedAt.x, at.y - pressedAt.y)
        }
        onReleased: mouse => {
            if (mouse.button !== Qt.LeftButton)
                return
            const dy = atSlot(mouse).y - pressedAt.y
            header.dragOffset = 0
            if (startedRename) {
                // The double click's release leaves the focus with the name field.
                startedRename = false
                return
            }
            header.view.headerReleased(header.row, dy, mouse.modifiers)
        }
        onCanceled: {
            header.dragOffset = 0
            header.view.headerDragCancelled()
        }
        // A double click on the name renames the track in place.
        onDoubleClicked: mouse => {
            const onName = mapToItem(nameLabel, mouse.x, mouse.y)
            if (nameLabel.visible && nameLabel.contains(onName)) {
                startedRename = true
                header.beginRename()
            }
        }
    }

    Rectangle {
        objectName: "categoryStrip"
        x: 4
        y: Math.min(Math.max(header.rowHeight / 7, 3), 14)
        width: 3
        height: header.height - 2 * y
        radius: 1.5
        color: header.categoryColor
    }

    Column {
        x: 14
        y: 8
        width: header.width - x - 8
        spacing: Math.min(Math.max((header.rowHeight - 58) / 2.5, 4), 16)

        Row {
            width: parent.width
            spacing: 6
            Item {
                width: parent.width - picker.width - 6
                height: nameLabel.height + (header.showsCategory ? categoryRow.height + 2 : 0)
                clip: true
                Text {
                    id: nameLabel
                    objectName: "trackName"
                    visible: !header.isEditingName
                    width: parent.width
                    text: header.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: EditorStyle.primary
                    font.family: EditorStyle.textFontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                TextField {
                    id: nameField
                    objectName: "trackNameField"
                    visible: header.isEditingName
                    width: parent.width
                    height: nameLabel.height + 4
                    padding: 0
                    placeholderText: "Track name"
                    font: nameLabel.font
                    color: EditorStyle.primary
                    background: null
                    onTextEdited: header.view.renameDraft = text
                    onAccepted: header.commitRename()
                    onActiveFocusChanged: if (!activeFocus && header.isEditingName) header.commitRename()
                    Keys.onEscapePressed: {
                        header.view.cancelRename()
                        header.view.forceActiveFocus()
                    }
                }
                Row {
                    id: categoryRow
                    visible: header.showsCategory
                    y: nameLabel.height + 2
                    spacing: 4
                    Text {
                        objectName: "trackCategory"
                        text: header.categoryName
                        textFormat: Text.PlainText
                        color: header.categoryTextColor
                        font.family: EditorStyle.textFontFamily
                        font.pixelSize: 10
                    }
                    ChannelBadge {
                        visible: header.channelBadge !== ""
                        isStereo: header.channelBadge === "Stereo"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            MuteSoloPicker {
                id: picker
                objectName: "trackMuteSolo"
                // The first header's mute, solo and fader are what the guided tour points at.
                EditorControlFrame.name: header.row === 0 ? "trackHeaderMuteSolo" : ""
                selection: header.isMuted ? MuteSoloPickerModel.Mute
                         : header.isSoloed ? MuteSoloPickerModel.Solo : MuteSoloPickerModel.None
                onMuteClicked: header.view.toggleMute(header.row)
                onSoloClicked: header.view.toggleSolo(header.row)
            }
        }

        Row {
            visible: header.showsFader
            width: parent.width
            spacing: 4
            Slider {
                id: fader
                objectName: "trackFader"
                EditorControlFrame.name: header.row === 0 ? "trackHeaderVolume" : ""
                width: parent.width - dbField.width - dbLabel.width - 8
                height: 16
                from: 0
                to: 1
                value: header.faderPosition
                onMoved: header.view.setFaderPosition(header.row, value)
                onPressedChanged: if (pressed && dbField.activeFocus) header.view.forceActiveFocus()
                // A mini fader in the row's height: a thin groove filled with the category's ink up
                // to a small knob, rather than the style's full-size handle.
                background: Rectangle {
                    x: fader.leftPadding
                    y: fader.topPadding + (fader.availableHeight - height) / 2
                    width: fader.availableWidth
                    height: 3
                    radius: 1.5
                    color: EditorStyle.whiteAt(0.16)
                    Rectangle {
                        objectName: "trackFaderFill"
                        width: fader.handle.x - fader.leftPadding + fader.handle.width / 2
                        height: parent.height
                        radius: parent.radius
                        color: header.categoryColor
                    }
                }
                handle: Rectangle {
                    objectName: "trackFaderKnob"
                    x: fader.leftPadding + fader.visualPosition * (fader.availableWidth - width)
                    y: fader.topPadding + (fader.availableHeight - height) / 2
                    width: 11
                    height: 11
                    radius: 5.5
                    color: fader.pressed ? Qt.darker("white", 1.1) : "white"
                    border.width: fader.visualFocus ? 2 : 0
                    border.color: EditorStyle.accent
                }
            }
            TextField {
                id: dbField
                objectName: "trackDbField"
                width: 34
                height: 16
                padding: 0
                horizontalAlignment: TextInput.AlignRight
                font.family: EditorStyle.monospacedFontFamily
                font.pixelSize: 10
                color: EditorStyle.secondary
                background: null
                text: header.faderText
                function commit() {
                    const result = header.view.commitFaderText(header.row, text)
                    text = result.text
                    if (!result.keepsFocus)
                        header.view.forceActiveFocus()
                }
                onAccepted: commit()
                onActiveFocusChanged: {
                    if (activeFocus)
                        text = header.faderText
                    else if (text !== header.faderText)
                        commit()
                }
                Keys.onEscapePressed: {
                    text = header.faderText
                    header.view.forceActiveFocus()
                }
            }
            Text {
                id: dbLabel
                text: "dB"
                color: EditorStyle.secondary
                font.pixelSize: 10
                MouseArea {
                    anchors.fill: parent
                    onDoubleClicked: header.view.resetFader(header.row)
                }
            }
        }
    }

    // Its entries are made by the right click that opens it: made with every row (and again with
    // every change of the document), a menu's items and their images cost the main thread far more
    // than the rows themselves.
    CanvasMenu {
        id: menu
        objectName: "trackHeaderMenu" + header.row
        title: header.name
        onChosen: (command, argument) => header.view.runHeaderMenu(header.row, command, argument)
    }
}

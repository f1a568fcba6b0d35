import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Quenda.UI
import Quenda.Export

// The dashed row at the foot of the prints list that starts a new custom print, with the info
// button 5 pt after its title that opens the note on the global print shortcuts. A click
// anywhere in the outline but on the info button creates. Tab reaches the row, then its info
// button, each ringed while it has the focus (a click takes none); Space or Return acts.
Item {
    id: row

    readonly property CreateCustomPrintRowModel viewModel: rowModel
    // The hover fades in and out unless motion is reduced.
    property bool animatesHover: !UiEnvironment.reduceMotion

    signal create()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 18
    activeFocusOnTab: true
    // Before the bar's Return (Print settings) and the list's Space command.
    Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
    Accessible.role: Accessible.Button
    Accessible.name: rowModel.title

    Keys.onSpacePressed: (event) => { rowModel.create(); event.accepted = true }
    Keys.onReturnPressed: (event) => { rowModel.create(); event.accepted = true }
    Keys.onEnterPressed: (event) => { rowModel.create(); event.accepted = true }

    // Inside the outline: the list's section clips what lies outside the row.
    FocusRing {
        shown: row.activeFocus
        gap: -3
        radius: 5
    }

    CreateCustomPrintRowModel {
        id: rowModel
        onCreateRequested: row.create()
    }

    Rectangle {
        objectName: "createRowFill"
        anchors.fill: parent
        radius: 7
        color: rowModel.fillColor
        Behavior on color {
            enabled: row.animatesHover
            ColorAnimation { duration: 150; easing.type: Easing.OutQuad }
        }
    }

    // The dashed outline (3 pt drawn, 5 pt left out), inside the bounds.
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: rowModel.outlineColor
            strokeWidth: 1
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [3, 5]
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            // A rounded rectangle of radius 7, half a point in so the 1 pt stroke stays inside.
            startX: 7.5; startY: 0.5
            PathLine { x: row.width - 7.5; y: 0.5 }
            PathArc { x: row.width - 0.5; y: 7.5; radiusX: 7; radiusY: 7 }
            PathLine { x: row.width - 0.5; y: row.height - 7.5 }
            PathArc { x: row.width - 7.5; y: row.height - 0.5; radiusX: 7; radiusY: 7 }
            PathLine { x: 7.5; y: row.height - 0.5 }
            PathArc { x: 0.5; y: row.height - 7.5; radiusX: 7; radiusY: 7 }
            PathLine { x: 0.5; y: 7.5 }
            PathArc { x: 7.5; y: 0.5; radiusX: 7; radiusY: 7 }
        }
    }

    MouseArea {
        objectName: "createButton"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onContainsMouseChanged: rowModel.isHover = containsMouse
        onClicked: rowModel.create()
    }

    Row {
        id: label
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        Text {
            width: 22
            anchors.verticalCenter: parent.verticalCenter
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.subheadlineFontSize + 4
            color: titleText.color
            text: Theme.symbol("plus.circle")
            textFormat: Text.PlainText
        }
        Text {
            id: titleText
            objectName: "createTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: rowModel.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineFontSize
            font.weight: Font.Medium
            color: rowModel.titleColor
            Behavior on color {
                enabled: row.animatesHover
                ColorAnimation { duration: 150; easing.type: Easing.OutQuad }
            }
            // The title's right edge in the row, where the info button follows.
            onXChanged: row.measureLabelEnd()
            onWidthChanged: row.measureLabelEnd()
        }
    }
    function measureLabelEnd() {
        rowModel.labelEnd = label.x + titleText.x + titleText.width
    }
    Component.onCompleted: measureLabelEnd()

    Item {
        id: infoButton
        objectName: "infoButton"
        x: rowModel.infoButtonX
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        opacity: rowModel.infoButtonOpacity
        activeFocusOnTab: true
        Keys.onShortcutOverride: (event) => event.accepted = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter].includes(event.key)
        Keys.onSpacePressed: (event) => { rowModel.toggleShortcutsNote(); event.accepted = true }
        Keys.onReturnPressed: (event) => { rowModel.toggleShortcutsNote(); event.accepted = true }
        Keys.onEnterPressed: (event) => { rowModel.toggleShortcutsNote(); event.accepted = true }
        Accessible.role: Accessible.Button
        Accessible.name: rowModel.infoHelp
        ToolTip.text: rowModel.infoHelp
        ToolTip.visible: infoHover.hovered && !note.visible
        ToolTip.delay: Theme.toolTipDelay
        OnboardingAnchor.name: "exportCreatePrintInfo"

        Text {
            anchors.centerIn: parent
            font.family: Theme.iconFontFamily
            font.pixelSize: Theme.subheadlineFontSize + 3
            color: rowModel.infoColor
            text: Theme.symbol("info.circle")
            textFormat: Text.PlainText
        }
        FocusRing {
            shown: infoButton.activeFocus
            radius: width / 2
        }
        HoverHandler { id: infoHover }
        // The hit area is the circle inside the 20 × 20 frame.
        MouseArea {
            anchors.fill: parent
            containmentMask: rowModel
            cursorShape: Qt.PointingHandCursor
            onClicked: rowModel.toggleShortcutsNote()
        }

        Popup {
            id: note
            objectName: "shortcutsNotePopup"
            y: infoButton.height + 6
            x: (infoButton.width - width) / 2
            padding: 0
            visible: rowModel.showsShortcutsNote
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            onClosed: rowModel.showsShortcutsNote = false
            background: Rectangle {
                radius: 8
                color: Theme.dialogBackground
                border.width: 1
                border.color: Theme.separator
            }
            contentItem: PrintShortcutsNote {}
        }
    }
}

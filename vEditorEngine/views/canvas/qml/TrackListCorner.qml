import QtQuick
import QtQuick.Controls
import VEditor

// The corner above the headers: "Tracks" with the count, the add button when the host offers
// one, and the list's menu.
Rectangle {
    id: corner
    required property MultiTrackLayoutView view
    objectName: "trackListCorner"
    color: EditorInk.canvas

    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: EditorInk.separator }
    Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: EditorInk.separator }

    Row {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Accessible.name: corner.view.trackListLabel
        Text {
            text: "Tracks"
            color: EditorStyle.secondary
            font.family: EditorStyle.textFontFamily
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "trackListCount"
            text: corner.view.trackCount
            textFormat: Text.PlainText
            color: EditorStyle.primaryAt(0.35)
            font.family: EditorStyle.monospacedFontFamily
            font.pixelSize: 12
        }
    }

    Text {
        objectName: "trackListAdd"
        visible: corner.view.offersAddTrack
        anchors.right: options.left
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: EditorStyle.symbol("plus")
        textFormat: Text.PlainText
        font.family: EditorStyle.iconFontFamily
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: EditorStyle.secondary
        Accessible.name: "Add Audio Files"
        ToolTip.visible: addArea.containsMouse
        ToolTip.text: "Add Audio Files"
        ToolTip.delay: 700
        MouseArea {
            id: addArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: corner.view.addTrackRequested()
        }
    }

    Text {
        id: options
        objectName: "trackListOptions"
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: EditorStyle.symbol("ellipsis")
        textFormat: Text.PlainText
        font.family: EditorStyle.iconFontFamily
        font.pixelSize: 14
        color: EditorStyle.secondary
        Accessible.name: "Track list options"
        MouseArea {
            anchors.fill: parent
            onClicked: {
                // Read afresh: what the host offers can change while the document does not.
                listMenu.items = corner.view.trackListMenu
                listMenu.popup()
            }
        }
    }

    // Filled by the click that opens it, not bound to the document, which changes far more often
    // than the menu opens.
    CanvasMenu {
        id: listMenu
        objectName: "trackListMenu"
        onChosen: command => corner.view.runTrackListMenu(command)
    }
}

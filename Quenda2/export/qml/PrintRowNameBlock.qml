import QtQuick
import QtQuick.Controls
import Quenda.UI
import Quenda.Export

// The name column of a print row: the name (a double-click renames it in place) and, under it,
// the tracks pill that opens the row's tracks panel.
Column {
    id: block

    // The row this belongs to (its model roles are read from it).
    required property Item row
    readonly property PrintsListViewModel viewModel: row.viewModel
    readonly property bool isRenaming: viewModel.renamingPrintID === row.printId

    spacing: 2
    width: Math.min(190, Math.max(viewModel.pinsName ? 190 : 120, nameText.implicitWidth, pill.implicitWidth))

    Item {
        width: parent.width
        height: Math.max(nameText.implicitHeight, block.isRenaming ? nameField.implicitHeight : 0)
        Text {
            id: nameText
            objectName: "printName"
            width: parent.width
            visible: !block.isRenaming
            text: block.row.displayName
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            maximumLineCount: 1
            font: Theme.headlineFont
            color: Theme.textPrimary
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: (mouse) => block.viewModel.select(block.row.printId, (mouse.modifiers & Qt.ShiftModifier) !== 0)
                onDoubleClicked: block.viewModel.beginRename(block.row.printId)
            }
        }
        TextField {
            id: nameField
            objectName: "printNameField"
            width: parent.width
            visible: block.isRenaming
            placeholderText: block.row.displayName
            maximumLength: block.viewModel.maxNameLength
            font: Theme.headlineFont
            padding: 2
            onVisibleChanged: if (visible) { text = block.row.storedName; forceActiveFocus(); selectAll() }
            Keys.onReturnPressed: block.viewModel.commitRename(block.row.printId, text)
            Keys.onEnterPressed: block.viewModel.commitRename(block.row.printId, text)
            Keys.onEscapePressed: block.viewModel.cancelRename()
            onActiveFocusChanged: if (!activeFocus && visible) block.viewModel.commitRename(block.row.printId, text)
        }
    }
    PrintRowTracksPill {
        id: pill
        printRow: block.row
        countText: block.row.trackCountText
        expanded: block.row.isTracksExpanded
        enabled: block.row.hasTracks
        reduceMotion: block.viewModel.reduceMotion
        onClicked: block.viewModel.toggleTracks(block.row.printId)
    }
}

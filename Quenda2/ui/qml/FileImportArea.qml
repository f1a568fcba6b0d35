import QtQuick
import Quenda.UI

// Turns its content into a place where files are picked with the open panel (a click anywhere
// on it, transparent parts too), dropped, or both, by `mode`; `imported` receives only the files
// whose type is allowed. With mode DropOnly and `onDropped` it is the plain file-drop area that
// also reports the drop location.
//     FileImportArea { allowedContentTypes: ["audio/*"]; allowsMultipleSelection: true
//                      onImported: (urls) => model.add(urls); DropZoneLabel {} }
Item {
    id: root

    property int mode: FileImportModel.Automatic
    property var allowedContentTypes: []
    property bool allowsMultipleSelection: false
    // Null for the shared open panel; a test gives its own.
    property FileImportPicker picker: null
    readonly property bool isTargeted: importModel.isTargeted
    readonly property FileImportModel viewModel: importModel
    default property alias content: holder.data

    signal imported(var urls)
    signal dropped(var urls, point location)

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    FileImportModel {
        id: importModel
        mode: root.mode
        allowedContentTypes: root.allowedContentTypes
        allowsMultipleSelection: root.allowsMultipleSelection
        picker: root.picker
        onImported: (urls) => root.imported(urls)
        onDropped: (urls, location) => root.dropped(urls, location)
    }

    // Beneath the content: its own controls keep their clicks.
    MouseArea {
        objectName: "fileImportClickArea"
        anchors.fill: parent
        enabled: importModel.opensPickerOnClick
        onClicked: importModel.click()
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    DropArea {
        objectName: "fileImportDropArea"
        anchors.fill: parent
        enabled: importModel.acceptsDrops
        onEntered: (drag) => importModel.setDragHovering(true, drag.hasUrls)
        onExited: importModel.setDragHovering(false)
        onDropped: (drop) => {
            if (importModel.drop(drop.urls, Qt.point(drop.x, drop.y)))
                drop.accept(Qt.CopyAction)
            else
                drop.accepted = false
        }
    }
}

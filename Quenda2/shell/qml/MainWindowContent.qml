import QtQuick
import Quenda.UI
import Quenda.Shell

// The main window's content area: the root scene, laid out at the frozen size while the window
// flies to the dashboard (centred, clipped by the still small window) and at the area's size
// otherwise. The scene is the file `sceneSource` given `viewModel: rootScene`, or `scene`.
Item {
    id: content

    required property QtObject rootScene
    // Handed to the scene as its `contentModel` when it takes one.
    property QtObject contentModel: null
    property url sceneSource
    property Component scene: null
    property size frozenContentSize: Qt.size(0, 0)
    readonly property bool isFrozen: frozenContentSize.width > 0 && frozenContentSize.height > 0
    readonly property alias sceneItem: sceneLoader.item

    clip: true

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    Loader {
        id: sceneLoader
        objectName: "rootSceneLoader"
        anchors.centerIn: parent
        width: content.isFrozen ? content.frozenContentSize.width : content.width
        height: content.isFrozen ? content.frozenContentSize.height : content.height
        sourceComponent: content.scene
        onLoaded: {
            if (content.scene !== null && item.hasOwnProperty("viewModel"))
                item.viewModel = content.rootScene
            if (item.hasOwnProperty("contentModel"))
                item.contentModel = Qt.binding(() => content.contentModel)
        }
    }

    Component.onCompleted: {
        if (content.scene === null && content.sceneSource.toString().length > 0)
            sceneLoader.setSource(content.sceneSource, { "viewModel": content.rootScene })
    }
}

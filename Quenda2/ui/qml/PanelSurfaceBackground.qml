import QtQuick
import Quenda.UI

// The flat grey surface behind a screen or a settings pane in the panel chrome; the content goes
// inside and is laid over it.
//     PanelSurfaceBackground { surface: PanelSurfaceBackgroundModel.Settings; SettingsPane {} }
Item {
    id: root

    property int surface: PanelSurfaceBackgroundModel.Screen
    property int colorScheme: PanelSurfaceBackgroundModel.Dark
    readonly property PanelSurfaceBackgroundModel viewModel: surfaceModel
    default property alias content: contentArea.data

    implicitWidth: contentArea.childrenRect.x + contentArea.childrenRect.width
    implicitHeight: contentArea.childrenRect.y + contentArea.childrenRect.height

    PanelSurfaceBackgroundModel {
        id: surfaceModel
        surface: root.surface
        colorScheme: root.colorScheme
    }

    Rectangle {
        objectName: "panelSurfaceFill"
        anchors.fill: parent
        color: surfaceModel.color
    }

    Item {
        id: contentArea
        anchors.fill: parent
    }
}

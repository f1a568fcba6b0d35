import QtQuick
import Quenda.UI

// The backdrop of a main-window screen, put around its outermost view: the window background, or
// the screen's panel surface when the window shows its content in the panel chrome.
//     ScreenBackdrop { anchors.fill: parent; DashboardContent {} }
Item {
    id: root

    property int colorScheme: PanelSurfaceBackgroundModel.Dark
    readonly property ScreenBackdropModel viewModel: backdropModel
    default property alias content: contentArea.data

    implicitWidth: contentArea.childrenRect.x + contentArea.childrenRect.width
    implicitHeight: contentArea.childrenRect.y + contentArea.childrenRect.height

    ScreenBackdropModel {
        id: backdropModel
        usesPanelChrome: root.UiEnvironment.usesPanelChrome
        colorScheme: root.colorScheme
    }

    PanelSurfaceBackground {
        objectName: "screenPanelSurface"
        anchors.fill: parent
        visible: backdropModel.showsPanelSurface
        surface: PanelSurfaceBackgroundModel.Screen
        colorScheme: root.colorScheme
    }

    Rectangle {
        objectName: "screenWindowBackground"
        anchors.fill: parent
        visible: !backdropModel.showsPanelSurface
        color: backdropModel.color
    }

    Item {
        id: contentArea
        anchors.fill: parent
    }
}

import QtQuick
import Quenda.UI

// A toolbar button with an icon only (the title is its spoken name) that its owner shows and
// hides through `isVisible`. Hidden, it keeps its place in the toolbar but is not drawn, is
// disabled, takes no clicks, shows no tooltip and is left out of the accessibility tree.
//     GlassToolbarButtonItem { title: "Add"; systemImage: "plus"; help: "Add a route"; isVisible: pane.canAdd; onAction: pane.add() }
Item {
    id: item

    property string title
    property string systemImage
    property string help
    property bool isVisible: true
    readonly property GlassToolbarButtonItemModel viewModel: itemModel

    signal action()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight
    enabled: itemModel.isEnabled
    Accessible.ignored: !itemModel.isAccessible

    GlassToolbarButtonItemModel {
        id: itemModel
        title: item.title
        help: item.help
        isVisible: item.isVisible
    }

    ToolbarIconButton {
        id: button
        objectName: "glassToolbarButton"
        anchors.fill: parent
        visible: itemModel.isShown
        symbol: item.systemImage
        title: itemModel.title
        accessibleName: itemModel.accessibleName
        toolTipText: itemModel.toolTip
        isEnabled: itemModel.isEnabled
        onClicked: item.action()
    }
}

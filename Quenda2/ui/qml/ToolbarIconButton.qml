import QtQuick
import Quenda.UI
import QtQuick.Templates as T

// A button of the toolbar in the system's borderless look: its symbol only, or its title only when
// `showsTitle`. The tooltip shows on hover also while the button is disabled. The button never
// takes the keyboard focus, so a text field being edited keeps it.
Item {
    id: root

    property string symbol
    property string title
    property string toolTipText
    property string accessibleName: title
    property bool showsTitle: false
    property bool isEnabled: true
    readonly property bool isHovered: hover.hovered

    signal clicked()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    T.Button {
        id: button
        objectName: "toolbarButton"
        anchors.fill: parent
        enabled: root.isEnabled
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        text: root.title
        padding: 4
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        onClicked: root.clicked()

        Accessible.name: root.accessibleName

        contentItem: Text {
            objectName: "toolbarButtonLabel"
            text: root.showsTitle ? root.title : Theme.symbol(root.symbol)
            textFormat: Text.PlainText
            font.family: root.showsTitle ? Theme.fontFamily : Theme.iconFontFamily
            font.pixelSize: root.showsTitle ? Theme.bodyFontSize : Theme.title3FontSize
            color: !button.enabled ? Theme.textTertiary : button.down ? Theme.textSecondary : Theme.textPrimary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Item {}
    }

    HoverHandler {
        id: hover
    }

    // The templates' attached tooltip makes the style's one on its first show, so a toolbar does not
    // load Quick Controls for a tooltip nobody has asked for yet. The application's tooltip delay.
    T.ToolTip.visible: hover.hovered && root.toolTipText.length > 0
    T.ToolTip.text: root.toolTipText
    T.ToolTip.delay: Theme.toolTipDelay
}

import QtQuick
import Quenda.UI

// A horizontal rule interrupted in its middle by a short text (shown verbatim), separating two
// alternative ways of doing one thing. The two rules share the width the text leaves free.
Item {
    id: root

    property string text
    property color color: Theme.textPrimary
    // The space between each rule and the text: the platform's default stack spacing.
    readonly property real spacing: 8
    readonly property real ruleOpacity: 0.3

    implicitWidth: label.implicitWidth + 2 * spacing
    implicitHeight: label.implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Rectangle {
        objectName: "leadingRule"
        anchors.left: parent.left
        anchors.right: label.left
        anchors.rightMargin: root.spacing
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Theme.withOpacity(root.color, root.ruleOpacity)
    }

    Text {
        id: label
        objectName: "label"
        // Not snapped to whole pixels, so both rules get the same share.
        x: (root.width - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.footnoteFontSize
        font.weight: Font.Light
        Accessible.ignored: true
    }

    Rectangle {
        objectName: "trailingRule"
        anchors.left: label.right
        anchors.leftMargin: root.spacing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Theme.withOpacity(root.color, root.ruleOpacity)
    }
}

import QtQuick
import QtQuick.Templates as T
import Quenda.UI

// A checkbox with its label in the secondary footnote type, leading-aligned.
T.CheckBox {
    id: control

    hoverEnabled: false
    spacing: 6
    padding: 0
    implicitWidth: implicitIndicatorWidth + spacing + implicitContentWidth
    implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight)

    indicator: Rectangle {
        objectName: "indicator"
        x: 0
        y: (control.height - height) / 2
        implicitWidth: 14
        implicitHeight: 14
        radius: 3
        color: control.checked ? Theme.ember : Theme.textFieldBackground
        border.width: control.checked ? 0 : 1
        border.color: Theme.textFieldBorder
        FocusRing {
            shown: control.visualFocus
            radius: 5
        }
        Text {
            anchors.centerIn: parent
            visible: control.checked
            text: Theme.symbol("checkmark")
            textFormat: Text.PlainText
            color: "white"
            font.family: Theme.iconFontFamily
            font.pixelSize: 12
        }
    }
    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignVCenter
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.footnoteFontSize
    }
}

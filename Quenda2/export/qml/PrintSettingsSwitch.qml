import QtQuick
import QtQuick.Templates as T
import Quenda.UI
import Quenda.Export

// A labelled switch taking its row's width, the label at the leading edge and wrapping to at
// most two lines, the switch at the trailing edge. `toggled` reports the new state; the shown
// state is the bound `checked`. Tab reaches it, the focus ring rings its track while it has the
// focus, and Space flips it.
T.Switch {
    id: control

    property real fontSize: Theme.bodyFontSize
    property color labelColor: Theme.textPrimary

    implicitWidth: labelText.implicitWidth + 8 + track.width
    implicitHeight: Math.max(labelText.implicitHeight, track.height)
    padding: 0
    spacing: 8
    Accessible.name: text

    indicator: Rectangle {
        id: track
        x: control.width - width
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 18
        radius: height / 2
        color: control.checked ? Theme.controlAccent : Theme.quaternaryFill
        border.color: Theme.separator

        FocusRing {
            shown: control.visualFocus
            radius: track.radius + gap + border.width
        }

        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: 7
            color: Theme.textPrimary
        }
    }

    contentItem: Text {
        id: labelText
        width: control.width - track.width - control.spacing
        rightPadding: track.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: control.fontSize
        color: control.labelColor
        verticalAlignment: Text.AlignVCenter
    }
}

import QtQuick
import QtQuick.Controls
import VEditor

// The tempo field, the time signature and tempo detection (bars-and-beats mode only).
ControlSegment {
    id: segment

    required property MultiTrackControlBarModel bar

    spacing: 4

    TextField {
        id: tempoField
        objectName: "tempoField"
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 24
        padding: 0
        text: segment.bar.tempoText
        horizontalAlignment: TextInput.AlignRight
        font.family: EditorStyle.textFontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: EditorStyle.primary
        background: Item {}
        Accessible.name: "Tempo"
        Accessible.description: segment.bar.tempoAccessibilityValue
        ToolTip.text: "Tempo"
        ToolTip.visible: hovered
        ToolTip.delay: 700
        onEditingFinished: {
            segment.bar.commitTempo(text)
            text = Qt.binding(() => segment.bar.tempoText)
        }
    }
    Text {
        objectName: "bpmLabel"
        anchors.verticalCenter: parent.verticalCenter
        visible: segment.bar.showsBpmLabel
        text: "BPM"
        font.family: EditorStyle.textFontFamily
        font.pixelSize: 10
        color: EditorStyle.secondary
    }
    BarMenuButton {
        objectName: "signatureMenu"
        anchors.verticalCenter: parent.verticalCenter
        text: segment.bar.signatureLabel
        tooltip: "Time signature"
        accessibleValue: segment.bar.signatureLabel
        menuWidth: 52
        rows: segment.bar.signatureRows
        onChosen: row => segment.bar.chooseSignature(row)
    }
    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: 26
        height: 24
        BusyIndicator {
            objectName: "detectingIndicator"
            anchors.centerIn: parent
            width: 16
            height: 16
            visible: segment.bar.isDetectingTempo
            running: visible
            Accessible.name: "Detecting Tempo"
            ToolTip.text: segment.bar.detectTooltip
            ToolTip.visible: detectingHover.hovered
            HoverHandler { id: detectingHover }
        }
        BarIconButton {
            reduceMotion: segment.bar.reduceMotion
            objectName: "detectTempoButton"
            anchors.fill: parent
            visible: !segment.bar.isDetectingTempo
            symbol: "wand.and.stars"
            tooltip: segment.bar.detectTooltip
            accessibleName: "Detect Tempo"
            isSecondary: true
            enabled: segment.bar.detectEnabled
            onClicked: segment.bar.detectTempo()
        }
    }
}

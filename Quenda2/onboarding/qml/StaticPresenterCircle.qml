import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects as Effects
import Quenda.UI
import Quenda.Onboarding

// The presenter's clip in a circle of `size` points, with mute while it plays and replay once it
// has ended; the placeholder when the clip is missing.
Item {
    id: root

    property string videoName
    property real size: 62
    readonly property PresenterBubbleStaticModel model: bubble

    width: size
    height: size

    PresenterBubbleStaticModel {
        id: bubble
        videoName: root.videoName
        size: root.size
    }

    // The whole bubble's shadow, behind the circle.
    SurfaceFill {
        objectName: "bubbleShadow"
        kind: SurfaceKinds.Circle
        color: "black"
        hasShadow: true
        shadowColor: Qt.rgba(0, 0, 0, 0.35)
        shadowRadius: 10
        shadowY: 4
    }

    Rectangle {
        id: circleShape
        anchors.fill: parent
        radius: width / 2
        visible: false
    }

    Rectangle {
        id: circle
        anchors.fill: parent
        radius: width / 2
        clip: true
        // A clip is rectangular whatever the radius: the circle's own shape crops the clip.
        layer.enabled: true
        layer.effect: Effects.OpacityMask { maskSource: circleShape }
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.16, 0.17, 0.21, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.09, 0.10, 0.13, 1) }
        }

        Loader {
            anchors.fill: parent
            active: bubble.hasVideo
            sourceComponent: PresenterVideoView {
                url: bubble.videoUrl
                muted: bubble.muted
                restartToken: bubble.replayToken
                onEnded: bubble.clipEnded()
            }
        }

        // Without the clip: the application's mark at 62 % of the circle.
        Text {
            visible: !bubble.hasVideo
            anchors.centerIn: parent
            text: Theme.symbol("waveform")
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: root.size * 0.62
            color: Theme.ember
        }

        Rectangle {
            objectName: "replayButton"
            anchors.fill: parent
            visible: bubble.hasVideo && bubble.ended
            color: Qt.rgba(0, 0, 0, 0.45)
            Text {
                anchors.centerIn: parent
                text: Theme.symbol("arrow.counterclockwise")
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: 18
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: bubble.replay()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
    }

    Rectangle {
        objectName: "muteButton"
        visible: bubble.showsMute
        anchors.top: parent.top
        anchors.right: parent.right
        width: muteGlyph.implicitWidth + 10
        height: width
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.55)
        Accessible.role: Accessible.Button
        Accessible.name: bubble.muteAccessibleName
        readonly property string toolTip: bubble.muteHelp
        ToolTip.text: toolTip
        ToolTip.visible: muteArea.containsMouse
        ToolTip.delay: Theme.toolTipDelay
        Text {
            id: muteGlyph
            anchors.centerIn: parent
            text: Theme.symbol(bubble.muteSymbol)
            textFormat: Text.PlainText
            font.family: Theme.iconFontFamily
            font.pixelSize: bubble.muteSymbolSize
            color: "white"
        }
        MouseArea {
            id: muteArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: bubble.toggleMute()
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as Effects
import Quenda.UI
import Quenda.Onboarding

// The presenter window's content: the clip in its card or disc, its placeholder, or the lens.
Item {
    id: root

    required property PresenterPanelContentModel content
    property bool showsLens: false
    property PresenterLensRenderer lensRenderer: null
    property matrix4x4 lensTransform
    // False in the gallery: the card's controls over a still card, without a player.
    property bool playsClips: true

    Item {
        id: lensView
        visible: root.showsLens && root.lensRenderer !== null
        width: root.height * 0.61
        height: width
        anchors.centerIn: parent
        transform: Matrix4x4 { matrix: root.lensTransform }

        Loader {
            anchors.fill: parent
            active: lensView.visible
            sourceComponent: PresenterLens { renderer: root.lensRenderer }
        }
    }

    Item {
        id: bubble
        visible: !root.showsLens && root.content.showsBubble
        anchors.centerIn: parent
        width: root.content.full ? root.width : Math.min(root.width, root.height)
        height: root.content.full ? root.height : width

        // The bubble's drop shadow, below the card: the window clips what falls outside it.
        SurfaceFill {
            objectName: "bubbleShadow"
            kind: root.content.full ? SurfaceKinds.RoundedRect : SurfaceKinds.Circle
            cornerRadius: root.content.cornerRadius
            color: "black"
            hasShadow: true
            shadowColor: Qt.rgba(0, 0, 0, 0.5)
            shadowRadius: root.content.shadowRadius
            shadowY: 5
        }

        // The card's shape, for its mask.
        Rectangle {
            id: cardShape
            anchors.fill: parent
            radius: card.radius
            visible: false
        }

        Rectangle {
            id: card
            anchors.fill: parent
            radius: root.content.full ? root.content.cornerRadius : width / 2
            color: "black"
            clip: true
            // A clip is rectangular whatever the radius: the card's own shape crops the clip, its
            // placeholder and the replay overlay, to the rounded card or the disc.
            layer.enabled: true
            layer.effect: Effects.OpacityMask { maskSource: cardShape }

            Loader {
                anchors.fill: parent
                active: root.content.showsClip && root.playsClips
                sourceComponent: PresenterVideoView {
                    url: root.content.videoUrl
                    muted: root.content.muted
                    restartToken: root.content.replayToken
                    onEnded: root.content.clipEnded()
                    onTime: seconds => root.content.clipTime(seconds)
                    onProgress: fraction => root.content.clipProgress(fraction)
                }
            }

            Loader {
                anchors.fill: parent
                active: !root.content.showsClip && bubble.visible
                sourceComponent: PresenterPlaceholder { label: root.content.label }
            }

            Rectangle {
                objectName: "replayOverlay"
                anchors.fill: parent
                visible: root.content.showsReplayOverlay
                color: Qt.rgba(0, 0, 0, 0.45)
                Text {
                    anchors.centerIn: parent
                    text: Theme.symbol("arrow.counterclockwise")
                    textFormat: Text.PlainText
                    font.family: Theme.iconFontFamily
                    font.pixelSize: root.content.replaySymbolSize
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.content.replay()
                }
            }
        }

        // The progress outline, running clockwise from the top centre.
        Shape {
            anchors.fill: parent
            visible: root.content.showsOutline
            ShapePath {
                strokeColor: Qt.rgba(1, 0.42, 0.239, 0.22)
                strokeWidth: 2.5
                fillColor: "transparent"
                capStyle: ShapePath.FlatCap
                PathSvg { path: root.content.outlineTrack }
            }
            ShapePath {
                strokeColor: Qt.rgba(1, 0.42, 0.239, 1)
                strokeWidth: 2.5
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathSvg { path: root.content.outlineProgress }
            }
        }

        // The hairline edge, inside the card's outline.
        Rectangle {
            anchors.fill: parent
            radius: card.radius
            color: "transparent"
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.07)
        }

        Rectangle {
            objectName: "muteButton"
            visible: root.content.showsMute
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 6
            width: 22
            height: 22
            radius: 11
            color: Qt.rgba(0, 0, 0, 0.55)
            Accessible.role: Accessible.Button
            Accessible.name: root.content.muteHelp
            readonly property string toolTip: root.content.muteHelp
            ToolTip.text: toolTip
            ToolTip.visible: muteArea.containsMouse
            ToolTip.delay: Theme.toolTipDelay
            Text {
                anchors.centerIn: parent
                text: Theme.symbol(root.content.muteSymbol)
                textFormat: Text.PlainText
                font.family: Theme.iconFontFamily
                font.pixelSize: 9
                color: "white"
            }
            MouseArea {
                id: muteArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.content.toggleMute()
            }
        }
    }
}

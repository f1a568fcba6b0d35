import QtQuick
import Quenda.UI
import Quenda.Onboarding

// A step's spotlight in its still pose: the veil at 0.58 with a hole over a cluster of two
// buttons, the lit ring, the first zone active and the pointer resting at the cutout's corner.
Rectangle {
    implicitWidth: 520
    implicitHeight: 300
    color: Theme.windowBackground

    Row {
        x: 110; y: 120
        spacing: 20
        Repeater {
            model: ["Play", "Stop"]
            Rectangle {
                required property string modelData
                width: 130; height: 40; radius: 8
                color: Theme.quaternaryFill
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: parent.modelData; color: Theme.textPrimary }
            }
        }
    }

    readonly property var highlight: OnboardingGeometry.highlight("vizCenterCluster", Qt.rect(100, 110, 300, 60), 6,
        [{ id: "play", rect: Qt.rect(110, 120, 130, 40), cornerRadius: 8 },
         { id: "stop", rect: Qt.rect(260, 120, 130, 40), cornerRadius: 8 }])

    OnboardingSpotlightVeil {
        anchors.fill: parent
        opacity: 0.58
        cutouts: [parent.highlight.cutout]
    }

    OnboardingAppCursor {
        anchors.fill: parent
        stepID: "gallery-spotlight"
        reduceMotion: true
        highlight: parent.highlight
    }
}

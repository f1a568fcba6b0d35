import QtQuick
import QtQuick.Layouts
import Quenda.UI

// The "Or" rule and the round web sign-in button: present while `shown`, arriving from below
// with a fade (a fade alone with reduced motion).
ColumnLayout {
    id: section

    property bool shown: false
    property string orText
    property string buttonName
    // Off in the gallery, which shows the section at rest.
    property bool animated: true
    signal activated()

    spacing: 17
    visible: shown
    opacity: shown ? 1 : 0
    transform: Translate { y: section.shown || section.UiEnvironment.reduceMotion ? 0 : 12 }
    Behavior on opacity {
        enabled: section.animated
        SpringAnimation {
            spring: Theme.entranceSpring.spring
            damping: Theme.entranceSpring.damping
            mass: Theme.entranceSpring.mass
            epsilon: 0.005
        }
    }

    TextDivider {
        Layout.fillWidth: true
        text: section.orText
        color: Theme.textSecondary
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 8
        GoogleSignInButton {
            objectName: "webSignInButton"
            text: section.buttonName
            onClicked: section.activated()
        }
    }
}

import QtQuick
import Quenda.UI
import Quenda.Import

// The session-settings page, sample "gathering", side by side and in a narrow window.
Rectangle {
    property var gallerySizes: [[1100, 760], [640, 900]]
    color: Theme.windowBackground
    // The cards that come with the page's sample spring into place over its first frames: drawn
    // settled, as a person sees them a moment later.
    UiEnvironment.reduceMotion: true

    ImportSessionPage {
        anchors.fill: parent
        screenPage: preview.screenPage
    }
    ImportScreenPagePreview {
        id: preview
        sample: "gathering"
    }
}

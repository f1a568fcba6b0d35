import QtQuick
import Quenda.UI
import Quenda.Import

// The session-settings page with no session open, Pro Tools not running and no template: the
// "Open a Pro Tools session" alert over it.
Rectangle {
    property var gallerySizes: [[1100, 760]]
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
        sample: "noSource"
    }
}

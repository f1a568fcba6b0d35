import QtQuick
import Quenda.UI

// Two warnings and an action button at the trailing edge.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 460
    implicitHeight: banner.implicitHeight + 32

    InlineWarningBanner {
        id: banner
        x: 16
        y: 16
        width: parent.width - 32
        messages: ["3 prints have no mix source.", "The session's sample rate differs from the template's."]
        action: InlineWarningAction {
            title: "Review"
            help: "Show the prints that need attention"
        }
    }
}

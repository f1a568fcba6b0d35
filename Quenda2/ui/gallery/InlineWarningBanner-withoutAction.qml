import QtQuick
import Quenda.UI

// Warnings only, one long enough to wrap; the tinted box and its border stay.
Rectangle {
    color: Theme.windowBackground
    implicitWidth: 360
    implicitHeight: banner.implicitHeight + 32

    InlineWarningBanner {
        id: banner
        x: 16
        y: 16
        width: parent.width - 32
        messages: ["1 print is missing its output folder.",
                   "Stems of the print \"Dialogue\" will be rendered offline because the session uses more voices than are free."]
    }
}

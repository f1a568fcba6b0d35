import QtQuick
import QtQuick.Layouts
import Quenda.UI

// The line between two workflow columns: vertical when they stand side by side.
Rectangle {
    property bool vertical: true

    Accessible.ignored: true
    color: Theme.withOpacity(Theme.textPrimary, 0.13)
    Layout.fillHeight: vertical
    Layout.fillWidth: !vertical
    Layout.preferredWidth: vertical ? 1 : -1
    Layout.preferredHeight: vertical ? -1 : 1
    Layout.leftMargin: vertical ? 2 : 0
    Layout.rightMargin: vertical ? 2 : 0
    Layout.topMargin: vertical ? 0 : 2
    Layout.bottomMargin: vertical ? 0 : 2
}

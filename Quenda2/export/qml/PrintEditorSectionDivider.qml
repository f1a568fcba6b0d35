import QtQuick
import Quenda.UI
import Quenda.Export

// A hairline between the sheet's parts, horizontal unless `vertical`.
Rectangle {
    property bool vertical: false

    color: Theme.separator
    implicitWidth: vertical ? 1 : 0
    implicitHeight: vertical ? 0 : 1
}

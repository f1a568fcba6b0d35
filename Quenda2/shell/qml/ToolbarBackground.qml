import QtQuick
import Quenda.UI

// The background of the window's top bar: the window background itself, so the bar and the
// content read as one surface with no band or separator between them.
Rectangle {
    color: Theme.windowBackground
    implicitHeight: 28
}

import QtQuick
import Quenda.UI
import Quenda.Export

// A hairline between two rows of a card.
Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: Theme.separator
}
